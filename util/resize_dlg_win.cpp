// CResizeDlg: layout records and their application on every size change.
#include "util/resize_dlg.h"

#include "util/rich_button.h"

// Until this runs the sizes stay -1, so OnSize ignores size messages and OnGetMinMaxInfo leaves
// the system's minimum alone. After it runs, the window size is the smallest the user can drag the
// dialog to.
void CResizeDlg::InitResize() noexcept
{
    RECT client{}, window{};
    GetClientRect(Hwnd(), &client);
    GetWindowRect(Hwnd(), &window);
    m_clientWidth = client.right - client.left;
    m_clientHeight = client.bottom - client.top;
    m_windowWidth = window.right - window.left;
    m_windowHeight = window.bottom - window.top;
}

bool CResizeDlg::Add(HWND control, Kind kind, int xRate, int yRate)
{
    RECT rect{};
    if (!control || !GetWindowRect(control, &rect)) return false;
    // GetWindowRect gives screen coordinates, and mapping both corners into the dialog's client
    // area gives the coordinates SetWindowPos takes for a child. The base is where the control is
    // when it is registered, so register controls while the dialog still has the size InitResize
    // records.
    MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT*>(&rect), 2);
    if (kind == kMove)
        m_layouts.push_back({control, kind, rect.left, rect.top, xRate, yRate});
    else
        m_layouts.push_back({control, kind, rect.right - rect.left, rect.bottom - rect.top, xRate, yRate});
    return true;
}

bool CResizeDlg::MoveXYRate(int controlId, int xRate, int yRate) { return Add(GetItem(controlId), kMove, xRate, yRate); }
bool CResizeDlg::MoveXYRate(HWND control, int xRate, int yRate) { return Add(control, kMove, xRate, yRate); }
bool CResizeDlg::SizeXYRate(int controlId, int xRate, int yRate) { return Add(GetItem(controlId), kSize, xRate, yRate); }
bool CResizeDlg::SizeXYRate(HWND control, int xRate, int yRate) { return Add(control, kSize, xRate, yRate); }

bool CResizeDlg::OnInitDialog()
{
    DoDataExchange();
    // Posted rather than called, so InitResize runs only after initialisation has returned and the
    // dialog has its first real size.
    PostMessageA(Hwnd(), kPostInitMessage, 0, 0);
    return false;
}

BOOL CResizeDlg::OnPostInitDlg()
{
    InitResize();
    return TRUE;
}

void CResizeDlg::OnSize(UINT, int cx, int cy)
{
    std::lock_guard lock(m_resizing);
    // Sizes before the first record of the base size (during creation) have nothing to follow.
    if (m_clientWidth < 0) return;
    const int dx = cx - m_clientWidth;
    const int dy = cy - m_clientHeight;
    for (const Layout& layout : m_layouts) {
        // For example, a width grown by 200 with an x rate of 50 puts x at baseX + 100. Any
        // fraction is truncated towards zero.
        const int x = static_cast<int>(dx * layout.xRate * 0.01 + layout.baseX);
        const int y = static_cast<int>(dy * layout.yRate * 0.01 + layout.baseY);
        // x and y are passed as both position and size. SWP_NOSIZE makes a move ignore them as a
        // size, and SWP_NOMOVE makes a size ignore them as a position, so for a size they are the
        // new width and height.
        const UINT keep = layout.kind == kMove ? SWP_NOSIZE : SWP_NOMOVE;
        SetWindowPos(layout.control, nullptr, x, y, x, y,
                     keep | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    // Controls repositioned with SWP_NOREDRAW are repainted together here, once per size message.
    RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CResizeDlg::OnGetMinMaxInfo(MINMAXINFO& info) noexcept
{
    if (m_windowWidth >= 0) {
        info.ptMinTrackSize.x = m_windowWidth;
        info.ptMinTrackSize.y = m_windowHeight;
    }
}

INT_PTR CResizeDlg::DialogProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return FALSE;
    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam));
        return FALSE;
    case kPostInitMessage:
        return OnPostInitDlg();
    case WM_DRAWITEM:
        // The owner-drawn rich buttons of the dialog draw themselves.
        return CRichButton::ReflectDrawItem(lParam) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}
