// The patcher dialog's looks: background, status line, progress bar, the shaped button, and
// dragging the window by any point of it.
#include <vector>

#include "framework/dc.h"
#include "launcher/check_rules.h"
#include "launcher/launcher_resource.h"
#include "launcher/patcher_dlg.h"

namespace launcher {

namespace {

// OnInitDialog sizes the window to the same 400 by 100.
constexpr int kWidth = 400;
constexpr int kHeight = 100;
// The bar area spans x 31 to 364, exactly kBarWidth (333) pixels.
constexpr int kBarWidth = 333;
// OnInitDialog places the button here; WM_DRAWITEM shifts the background by these amounts so that
// the button shows the part of the background lying beneath it.
constexpr int kButtonLeft = 176;
constexpr int kButtonTop = 73;
constexpr RECT kStatusArea{28, 28, 360, 40};
constexpr RECT kBarArea{31, 45, 364, 53};

// A null bitmap draws nothing; equal sizes are copied directly and others are stretched, which is
// how the 1-pixel-wide progress bitmap fills any bar width.
void DrawBitmap(HDC target, HBITMAP bitmap, int x, int y, int width, int height, int sourceWidth, int sourceHeight)
{
    if (!bitmap) return;
    fw::UniqueMemoryDc source = fw::CreateMemoryDc(target);
    fw::SelectedObject selected(source.get(), bitmap);
    if (width == sourceWidth && height == sourceHeight)
        BitBlt(target, x, y, width, height, source.get(), 0, 0, SRCCOPY);
    else
        StretchBlt(target, x, y, width, height, source.get(), 0, 0, sourceWidth, sourceHeight, SRCCOPY);
}

// The region of a bitmap without its pure green pixels, in rows of runs.
HRGN RegionWithoutGreen(HBITMAP bitmap)
{
    BITMAP info{};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return nullptr;
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = info.bmWidth;
    header.bmiHeader.biHeight = -info.bmHeight;  // top row first
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<std::size_t>(info.bmWidth) * info.bmHeight);
    fw::WindowDc screen(nullptr);
    if (!GetDIBits(screen.get(), bitmap, 0, info.bmHeight, pixels.data(), &header, DIB_RGB_COLORS)) return nullptr;

    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (int y = 0; y < info.bmHeight; ++y) {
        // Each row is split into runs of non-green pixels, one rectangle each; e.g. a row green,
        // green, red, red, red, green adds the rectangle from x 2 to 5, and a bitmap with no runs
        // gives an empty region.
        for (int x = 0; x < info.bmWidth;) {
            // In a 32-bit BI_RGB layout, each DWORD reads 0x00RRGGBB, so masking the low 24 bits
            // and comparing with 0x00FF00 matches pure green only.
            const auto isGreen = [&](int at) { return (pixels[static_cast<std::size_t>(y) * info.bmWidth + at] & 0xFFFFFF) == 0x00FF00; };
            if (isGreen(x)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < info.bmWidth && !isGreen(x)) ++x;
            fw::UniqueRegion run(CreateRectRgn(start, y, x, y + 1));
            CombineRgn(region, region, run.get(), RGN_OR);
        }
    }
    // The caller owns the returned region; nullptr comes back when the bitmap is missing or its
    // pixels cannot be read.
    return region;
}

}  // namespace

void CPatcherDlg::SetStatus(const std::string& text)
{
    // The text is kept for Paint as well as set into the status control, and only the status area
    // is invalidated, without erasing.
    m_status = text;
    SetDlgItemTextA(Hwnd(), IDC_PATCHER_STATUS, text.c_str());
    InvalidateRect(Hwnd(), &kStatusArea, FALSE);
}

void CPatcherDlg::EnableButton(bool enable)
{
    EnableWindow(GetItem(IDOK), enable ? TRUE : FALSE);
}

void CPatcherDlg::ShowProgress(std::uint64_t done, std::uint64_t total)
{
    // ShowProgress(0, 0) hides the bar, since Paint draws it only while the total is above 0.
    m_done = done;
    m_total = total;
    InvalidateRect(Hwnd(), &kBarArea, FALSE);
    // One waiting message of this window per block keeps it painted and movable.
    MSG message;
    // Only messages for this window are taken, at most one per block, and the call never waits for
    // one.
    if (PeekMessageA(&message, Hwnd(), 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void CPatcherDlg::ShapeButton()
{
    const HWND button = GetItem(IDOK);
    // A missing button bitmap or unreadable pixels leave the button rectangular.
    if (HRGN region = RegionWithoutGreen(m_button.get())) {
        if (!SetWindowRgn(button, region, TRUE)) DeleteObject(region);  // the window owns it once set
    }
}

void CPatcherDlg::Paint(HDC target)
{
    // Everything is drawn into an off-screen bitmap first and copied out in one BitBlt, so the
    // text and the bar never appear over a half-drawn background.
    fw::UniqueMemoryDc buffer = fw::CreateMemoryDc(target);
    fw::UniqueBitmap surface(CreateCompatibleBitmap(target, kWidth, kHeight));
    fw::SelectedObject selected(buffer.get(), surface.get());
    const RECT all{0, 0, kWidth, kHeight};
    // White shows wherever no background bitmap was loaded.
    FillRect(buffer.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawBitmap(buffer.get(), m_background.get(), 0, 0, kWidth, kHeight, kWidth, kHeight);
    if (m_total > 0) {
        const int width = ProgressWidth(m_done, m_total, kBarWidth);
        // The bar is drawn at y 46, 7 pixels high, inside kBarArea, stretched from the 1 by 7
        // progress bitmap.
        if (width > 0) DrawBitmap(buffer.get(), m_progress.get(), 31, 46, width, 7, 1, 7);
    }
    SetBkMode(buffer.get(), TRANSPARENT);
    SetTextColor(buffer.get(), RGB(232, 238, 248));
    fw::SelectedObject font(buffer.get(), m_font.get());
    TextOutA(buffer.get(), kStatusArea.left, kStatusArea.top, m_status.c_str(), static_cast<int>(m_status.size()));
    BitBlt(target, 0, 0, kWidth, kHeight, buffer.get(), 0, 0, SRCCOPY);
}

INT_PTR CPatcherDlg::DialogProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kRunCheckMessage:
        RunCheck();
        return TRUE;
    case kRunAnswerMessage:
        RunAnswer();
        return TRUE;
    case WM_ERASEBKGND:
        // Returning 1 skips the erase; Paint covers the whole window itself.
        return SetResult(1);
    case WM_PAINT: {
        fw::PaintDc dc(Hwnd());
        if (dc) Paint(dc.get());
        return TRUE;
    }
    case WM_NCHITTEST: {
        // Any point of the window drags it, as its caption would.
        const LRESULT hit = DefWindowProcA(Hwnd(), message, wParam, lParam);
        // Only client points become caption points, so any other hit code keeps the default
        // answer.
        return SetResult(hit == HTCLIENT ? HTCAPTION : hit);
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Other owner-drawn items are left to default handling.
        if (item->CtlID != IDOK) return FALSE;
        // The pressed face is used only when its bitmap was loaded; otherwise the normal face
        // stays.
        const HBITMAP face = (item->itemState & ODS_SELECTED) && m_buttonDown ? m_buttonDown.get() : m_button.get();
        // The window's shape already cuts the green corners away; where a system does not clip
        // a child to its shape, the background shows through them as well.
        DrawBitmap(item->hDC, m_background.get(), -kButtonLeft, -kButtonTop, kWidth, kHeight, kWidth, kHeight);
        if (face) {
            fw::UniqueMemoryDc source = fw::CreateMemoryDc(item->hDC);
            fw::SelectedObject selected(source.get(), face);
            TransparentBlt(item->hDC, 0, 0, 45, 20, source.get(), 0, 0, 45, 20, RGB(0, 255, 0));
        }
        if (item->itemState & ODS_DISABLED) {
            // A disabled button is shown dimmed over its face.
            fw::UniqueMemoryDc shade = fw::CreateMemoryDc(item->hDC);
            fw::UniqueBitmap grey(CreateCompatibleBitmap(item->hDC, 45, 20));
            fw::SelectedObject selected(shade.get(), grey.get());
            const RECT area{0, 0, 45, 20};
            FillRect(shade.get(), &area, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
            BLENDFUNCTION blend{AC_SRC_OVER, 0, 110, 0};
            // A constant alpha of 110 out of 255 lays the grey over the face at about 43 percent.
            AlphaBlend(item->hDC, 0, 0, 45, 20, shade.get(), 0, 0, 45, 20, blend);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

}  // namespace launcher
