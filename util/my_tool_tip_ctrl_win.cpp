// CMyToolTipCtrl: the tooltip messages behind each operation.
#include "util/my_tool_tip_ctrl.h"

#include <string>

#include "framework/window.h"

namespace {
// TTDT_RESHOW to TTDT_INITIAL are 1 to 3; TTDT_AUTOMATIC (0) and larger values are refused.
bool ValidDelay(DWORD which) { return which >= TTDT_RESHOW && which <= TTDT_INITIAL; }
}  // namespace

bool CMyToolTipCtrl::Create(HWND parent, DWORD style)
{
    // Only the new tooltip's handle is taken over; a null handle gives false.
    m_hwnd = fw::ToolTip::Create(parent, style).Hwnd();
    return m_hwnd != nullptr;
}

TOOLINFOA CMyToolTipCtrl::Info(HWND owner, UINT_PTR id, UINT flags) const noexcept
{
    // The oldest layout, which every common-controls version accepts.
    TOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V1_SIZE;
    info.uFlags = flags;
    info.hwnd = owner;
    info.uId = id;
    return info;
}

void CMyToolTipCtrl::MakeTopmost() noexcept
{
    // Once topmost it stays so (the tip raises itself when it shows): each further tool would
    // otherwise cost a change of the window stack.
    if (GetWindowLongPtrA(m_hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) return;
    SetWindowPos(m_hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

BOOL CMyToolTipCtrl::AddWindowTool(HWND window, std::string_view text)
{
    // A string_view need not end in NUL, so the copy gives lpszText a terminated string that lives
    // through the send.
    std::string terminated(text);
    // With TTF_IDISHWND the id is the tool window's handle and the owner is the tooltip's parent;
    // TTF_SUBCLASS lets the tooltip see the tool's mouse messages itself, so no relaying is
    // needed.
    TOOLINFOA info = Info(GetParent(m_hwnd), reinterpret_cast<UINT_PTR>(window), TTF_IDISHWND | TTF_SUBCLASS);
    info.lpszText = terminated.data();
    const BOOL added = static_cast<BOOL>(Send(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
    // Runs whether or not the add succeeded.
    MakeTopmost();
    return added;
}

BOOL CMyToolTipCtrl::AddRectTool(HWND window, std::string_view text, const RECT& rect, UINT id)
{
    std::string terminated(text);
    // Here the owner is the window itself, the caller's id names the rectangle, and rect is in
    // that window's client coordinates.
    TOOLINFOA info = Info(window, id, TTF_SUBCLASS);
    info.rect = rect;
    info.hinst = fw::Window::ModuleInstance();
    info.lpszText = terminated.data();
    const BOOL added = static_cast<BOOL>(Send(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
    MakeTopmost();
    return added;
}

void CMyToolTipCtrl::DelWindowTool(HWND window, std::string_view) noexcept
{
    // Rebuilds the same owner and id pair that AddWindowTool used, which is how the tooltip finds
    // the tool; the text argument plays no part.
    TOOLINFOA info = Info(GetParent(m_hwnd), reinterpret_cast<UINT_PTR>(window), TTF_IDISHWND);
    Send(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void CMyToolTipCtrl::DelRectTool(HWND window, UINT id) noexcept
{
    TOOLINFOA info = Info(window, id, 0);
    Send(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

COLORREF CMyToolTipCtrl::SetBkColor(COLORREF colour) noexcept
{
    // The previous colour is read before the change, since the set message returns none.
    const COLORREF previous = GetBkColor();
    Send(TTM_SETTIPBKCOLOR, colour);
    return previous;
}

COLORREF CMyToolTipCtrl::SetTextColor(COLORREF colour) noexcept
{
    const COLORREF previous = GetTextColor();
    Send(TTM_SETTIPTEXTCOLOR, colour);
    return previous;
}

COLORREF CMyToolTipCtrl::GetBkColor() const noexcept { return static_cast<COLORREF>(Send(TTM_GETTIPBKCOLOR)); }
COLORREF CMyToolTipCtrl::GetTextColor() const noexcept { return static_cast<COLORREF>(Send(TTM_GETTIPTEXTCOLOR)); }

int CMyToolTipCtrl::SetDelayTime(DWORD which, int milliseconds) noexcept
{
    if (!ValidDelay(which)) return -1;
    // An invalid which has already returned -1, so previous is a real delay.
    const int previous = GetDelayTime(which);
    // Only the low 16 bits of the time reach the control: 70000 ms arrives as 4464.
    Send(TTM_SETDELAYTIME, which, MAKELPARAM(milliseconds & 0xFFFF, 0));
    return previous;
}

int CMyToolTipCtrl::GetDelayTime(DWORD which) const noexcept
{
    if (!ValidDelay(which)) return -1;
    return static_cast<int>(Send(TTM_GETDELAYTIME, which));
}

RECT CMyToolTipCtrl::SetMargin(const RECT& margin) noexcept
{
    const RECT previous = GetMargin();
    Send(TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(&margin));
    return previous;
}

RECT CMyToolTipCtrl::GetMargin() const noexcept
{
    RECT margin{};
    Send(TTM_GETMARGIN, 0, reinterpret_cast<LPARAM>(&margin));
    return margin;
}

// The control answers with the width that was set before.
int CMyToolTipCtrl::SetMaxTipWidth(int width) noexcept { return static_cast<int>(Send(TTM_SETMAXTIPWIDTH, 0, width)); }
int CMyToolTipCtrl::GetMaxTipWidth() const noexcept { return static_cast<int>(Send(TTM_GETMAXTIPWIDTH)); }

void CMyToolTipCtrl::TrackActivate(BOOL activate, TOOLINFOA& info) noexcept
{
    // A zero cbSize is filled in, so a caller may pass a TOOLINFOA with only hwnd and uId set; a
    // nonzero size is left as given.
    if (!info.cbSize) info.cbSize = TTTOOLINFOA_V1_SIZE;
    Send(TTM_TRACKACTIVATE, activate, reinterpret_cast<LPARAM>(&info));
}

void CMyToolTipCtrl::TrackPosition(POINT point) noexcept { TrackPosition(point.x, point.y); }
// Each coordinate is packed into 16 bits: x = -10 becomes 0xFFF6 in the low word and leaves y in
// the high word untouched.
void CMyToolTipCtrl::TrackPosition(int x, int y) noexcept { Send(TTM_TRACKPOSITION, 0, MAKELPARAM(x & 0xFFFF, y & 0xFFFF)); }
