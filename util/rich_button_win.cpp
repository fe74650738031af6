// CRichButton: subclassing, hover tracking and the owner drawing of the face.
#include "util/rich_button.h"

#include <algorithm>
#include <string>

#include "framework/dc.h"

std::vector<CRichButton::WndButton> CRichButton::m_arRichButton;

namespace {

constexpr COLORREF kDisabledFace = RGB(245, 244, 234);
constexpr COLORREF kDisabledOutline = RGB(201, 199, 186);
constexpr COLORREF kDisabledText = RGB(161, 161, 146);
constexpr COLORREF kPressedFace = RGB(227, 226, 218);
constexpr COLORREF kNormalFace = RGB(245, 245, 245);
constexpr COLORREF kHoverFrame = RGB(255, 208, 162);
constexpr COLORREF kFocusFrame = RGB(148, 179, 232);
constexpr int kCorner = 3;
constexpr int kIconSize = 16;
constexpr int kIconGap = 19;  // from the icon's left edge to the text

void Fill(HDC dc, const RECT& rect, COLORREF colour) noexcept
{
    fw::UniqueBrush brush(CreateSolidBrush(colour));
    FillRect(dc, &rect, brush.get());
}

// A hollow shape drawn with the DC's pen, or with a solid pen of the given width and colour.
void RoundOutline(HDC dc, const RECT& rect) noexcept
{
    fw::SelectedObject hollow(dc, GetStockObject(NULL_BRUSH));
    RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, kCorner, kCorner);
}

void Frame(HDC dc, const RECT& rect, int width, COLORREF colour, bool rounded) noexcept
{
    fw::UniquePen pen(CreatePen(PS_SOLID, width, colour));
    fw::SelectedObject selected(dc, pen.get());
    fw::SelectedObject hollow(dc, GetStockObject(NULL_BRUSH));
    if (rounded)
        RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, kCorner, kCorner);
    else
        Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
}

// The lowest quarter, line by line from the bottom up, darker towards the edge.
void ShadeLowerQuarter(HDC dc, const RECT& rect) noexcept
{
    const int quarter = (rect.bottom - rect.top) / 4;
    if (quarter <= 0) return;  // too low to shade (and the step would divide by zero)
    // For example, a button 40 high has a quarter of 10 and a step of 2. The bottom line is grey
    // 220 and each line up is 2 lighter, up to 238. Above 25 lines per quarter the step is 0 and
    // every line is 220. The double modulo maps the negative start into 0..255.
    const int step = 25 / quarter;
    for (int i = 0; i < quarter; ++i) {
        const int grey = (((step * i - 36) % 256) + 256) % 256;
        fw::UniquePen pen(CreatePen(PS_SOLID, 1, RGB(grey, grey, grey)));
        fw::SelectedObject selected(dc, pen.get());
        const int y = rect.bottom - 1 - i;
        MoveToEx(dc, rect.left, y, nullptr);
        LineTo(dc, rect.right, y);
    }
}

}  // namespace

CRichButton::~CRichButton() { Detach(); }

bool CRichButton::SetButtonIcon(int iconId, HINSTANCE instance)
{
    // GetModuleHandleA(nullptr) is the process's executable, so icons from any other module need
    // their instance passed in.
    if (!instance) instance = GetModuleHandleA(nullptr);
    fw::UniqueIcon icon(static_cast<HICON>(
        LoadImageA(instance, MAKEINTRESOURCEA(iconId), IMAGE_ICON, kIconSize, kIconSize, LR_DEFAULTCOLOR)));
    if (!icon) return false;
    // The list is created with the first icon. Later icons are appended after it, and DrawItem
    // draws image 0.
    if (!m_imageList) m_imageList = fw::ImageList::Create(kIconSize, kIconSize, ILC_COLOR8 | ILC_MASK, 1, 5);
    if (!m_imageList || m_imageList.AddIcon(icon.get()) < 0) return false;
    m_hasIcon = true;
    if (m_hwnd) InvalidateRect(m_hwnd, nullptr, TRUE);
    return true;
}

BOOL CRichButton::Attach(HWND button) noexcept
{
    // Refused for an object already bound, a dead window, or a window another object already
    // holds.
    if (m_hwnd || !IsWindow(button) || Find(button)) return FALSE;
    try {
        // Registered before the window is touched, so a failed allocation leaves the button
        // unchanged. RichWindowProc finds this object only through this entry.
        m_arRichButton.push_back({button, this});
    } catch (...) {
        return FALSE;
    }
    m_hwnd = button;
    m_oldStyle = GetWindowLongPtrA(button, GWL_STYLE);
    // Keeps the low byte of the old style, adds the owner-draw type and redraws, so the button's
    // drawing goes to the parent as WM_DRAWITEM.
    SendMessageA(button, BM_SETSTYLE, static_cast<WPARAM>((m_oldStyle & 0xFF) | BS_OWNERDRAW), TRUE);
    m_oldProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CRichButton::RichWindowProc)));
    m_createdHere = false;
    return TRUE;
}

void CRichButton::Detach() noexcept
{
    if (!m_hwnd) return;
    // The window may already be destroyed, in which case only the registry entry and the fields
    // are cleared.
    if (IsWindow(m_hwnd)) {
        // Stops the hover polling so no timer message arrives after the original procedure is
        // restored.
        KillTimer(m_hwnd, kHoverTimer);
        if (m_oldProc) SetWindowLongPtrA(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_oldProc));
    }
    std::erase_if(m_arRichButton, [this](const WndButton& entry) { return entry.button == this; });
    m_hwnd = nullptr;
    m_oldProc = nullptr;
    m_hover = false;
}

CRichButton* CRichButton::Find(HWND hwnd) noexcept
{
    const auto it = std::find_if(m_arRichButton.begin(), m_arRichButton.end(),
                                 [hwnd](const WndButton& entry) { return entry.hwnd == hwnd; });
    return it == m_arRichButton.end() ? nullptr : it->button;
}

bool CRichButton::ReflectDrawItem(LPARAM drawItem) noexcept
{
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(drawItem);
    if (!item || item->CtlType != ODT_BUTTON) return false;
    CRichButton* button = Find(item->hwndItem);
    if (!button) return false;
    // Exceptions from a derived DrawItem are swallowed so none leaves this noexcept function, and
    // the item still counts as handled.
    try {
        button->DrawItem(*item);
    } catch (...) {
    }
    return true;
}

bool CRichButton::CursorInside() const noexcept
{
    POINT cursor{};
    RECT window{};
    // The cursor position and the window rectangle are both in screen coordinates, and any failed
    // call counts as outside.
    return GetCursorPos(&cursor) && GetWindowRect(m_hwnd, &window) && PtInRect(&window, cursor);
}

void CRichButton::OnMouseMove() noexcept
{
    const bool inside = CursorInside();
    if (inside != m_hover) {
        m_hover = inside;
        InvalidateRect(m_hwnd, nullptr, FALSE);
    }
    // No leave message is tracked. Instead the timer checks the cursor every 100 ms and clears the
    // hover once it has left, and each move restarts the timer.
    SetTimer(m_hwnd, kHoverTimer, kHoverInterval, nullptr);
}

void CRichButton::OnTimer(UINT_PTR id) noexcept
{
    if (id != kHoverTimer) return;
    const bool inside = CursorInside();
    if (inside != m_hover) {
        m_hover = inside;
        InvalidateRect(m_hwnd, nullptr, FALSE);
    }
    // The timer stops once the cursor is out, and the next mouse move starts it again.
    if (!inside) KillTimer(m_hwnd, kHoverTimer);
}

LRESULT CALLBACK CRichButton::RichWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (CRichButton* button = Find(hwnd)) return button->RichButtonProc(message, wParam, lParam);
    return 0;
}

LRESULT CRichButton::RichButtonProc(UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    // Copied first because Detach on WM_NCDESTROY clears m_oldProc and m_hwnd, while the original
    // procedure still has to receive that message.
    const WNDPROC previous = m_oldProc;
    const HWND hwnd = m_hwnd;
    if (message == WM_MOUSEMOVE) OnMouseMove();
    if (message == WM_TIMER) OnTimer(wParam);
    // The window is going: let go of it before the last message.
    if (message == WM_NCDESTROY) Detach();
    return CallWindowProcA(previous, hwnd, message, wParam, lParam);
}

void CRichButton::DrawItem(const DRAWITEMSTRUCT& item)
{
    HDC dc = item.hDC;
    const RECT rect = item.rcItem;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool focused = (item.itemState & ODS_FOCUS) != 0;

    // RestoreDC undoes the font, background mode and text colour selected below, returning the DC
    // to the parent as it was passed.
    const int savedDc = SaveDC(dc);
    if (HFONT font = reinterpret_cast<HFONT>(SendMessageA(item.hwndItem, WM_GETFONT, 0, 0))) SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, disabled ? kDisabledText : GetSysColor(COLOR_BTNTEXT));

    // Disabled takes precedence over pressed, and only the normal face gets the shaded lower
    // quarter.
    if (disabled) {
        Fill(dc, rect, kDisabledFace);
        Frame(dc, rect, 2, kDisabledOutline, true);
    } else if (pressed) {
        Fill(dc, rect, kPressedFace);
        RoundOutline(dc, rect);
    } else {
        Fill(dc, rect, kNormalFace);
        ShadeLowerQuarter(dc, rect);
        RoundOutline(dc, rect);
    }

    RECT inset = rect;
    InflateRect(&inset, -2, -2);
    if (!disabled && focused) {
        // A focused button gets a square frame inside the rounded face, in the hover colour while
        // the cursor is over it, plus the dotted focus rectangle.
        Frame(dc, inset, 2, m_hover ? kHoverFrame : kFocusFrame, false);
        DrawFocusRect(dc, &inset);
    } else if (!disabled && m_hover) {
        Frame(dc, inset, 2, kHoverFrame, false);
    }

    const std::string text = fw::GetWindowString(item.hwndItem);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (m_hasIcon && m_imageList) {
        SIZE extent{};
        if (!text.empty()) GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &extent);
        // Icon and text are centred as one block. In a button 100 wide with text 40 wide, the
        // block is 40 + 19 = 59, so the icon starts 20 from the left and the text at 39. With no
        // text, the icon alone is centred at 42.
        const int iconX = rect.left + (width - (text.empty() ? kIconSize : extent.cx + kIconGap)) / 2;
        const int iconY = rect.top + (height - kIconSize) / 2;
        ImageList_Draw(m_imageList.Get(), 0, dc, iconX, iconY, ILD_TRANSPARENT);
        if (!text.empty()) {
            // The text rectangle is exactly the text's extent, so DT_CENTER and DT_VCENTER leave
            // the text where it is.
            RECT textRect{iconX + kIconGap, rect.top + (height - extent.cy) / 2, 0, 0};
            textRect.right = textRect.left + extent.cx;
            textRect.bottom = textRect.top + extent.cy;
            DrawTextA(dc, text.data(), static_cast<int>(text.size()), &textRect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        }
    } else if (!text.empty()) {
        RECT textRect = rect;
        DrawTextA(dc, text.data(), static_cast<int>(text.size()), &textRect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    RestoreDC(dc, savedDc);
}
