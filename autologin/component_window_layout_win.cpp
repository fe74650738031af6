// The component window's two layouts (open panel, collapsed bar) with their draw scripts and
// tooltips, painting, the mouse on buttons, grips and the top strip, and the size changes.
#include "autologin/component_window.h"

#include "autologin/component_window_resource.h"
#include "common/global_info.h"
#include "container/container_dlg.h"
#include "framework/dc.h"

namespace {

using autologin::Grip;
using autologin::PanelSize;

// The settings store where the open panel's width and height are kept.
constexpr const char* kSettingsStore = "USER_SETTING_KELVARACOMP_INFO";
// The scripts name the pictures' module by its file name.
constexpr const char* kModule = "KelvaraComp.dll";

// The work area's bottom, in screen coordinates, is the panel's height limit. If the call fills
// nothing, the bottom is 0 and ClampPanelSize gives the minimum height of 100.
int WorkAreaBottom()
{
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return work.bottom;
}

// The client rectangle starts at (0, 0), so its right and bottom edges are the width and height.
PanelSize ClientSizeOf(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

}  // namespace

// Clears all four scripts and the tips, then builds only the requested mode's layout. The
// container gets TaskbarControl only on a real mode change. m_laidOutSize lets OnSize recognise
// the size this layout asked for. The result packs the width in the low word and the height in the
// high word.
DWORD CKelvaraCompDlg::Layout(int mode, bool saveSize, bool notify)
{
    const bool changed = mode != m_mode;
    m_mode = mode;
    for (CFenDrawScriptor* scriptor : {&m_openButtons, &m_openBody, &m_closedButtons, &m_closedBar})
        scriptor->ResetScript();
    RemoveButtonTips();

    // The collapsed bar always has the fixed 160 by 22 size.
    PanelSize size{autologin::kCollapsedWidth, autologin::kCollapsedHeight};
    HWND status = GetItem(IDC_STATUS_TEXT);
    if (mode == kCollapsed) {
        LayOutCollapsed();
        m_grips = {};
        ShowWindow(status, SW_HIDE);
        ShowWindow(m_tree.Hwnd(), SW_HIDE);
    } else {
        size = LayOutOpen(saveSize);
        // The status text sits 25 px above the bottom, inset 3 px on each side, 14 px high.
        MoveWindow(status, 3, size.height - 25, size.width - 6, 14, TRUE);
        ShowWindow(status, SW_SHOW);
        // Otherwise the tree is placed when the container has given the window this size.
        if (ClientSizeOf(Hwnd()) == size) PlaceTree();
    }
    if (changed) {
        CKSMPParser taskbar("KELVARA_COMP", "CONTAINER_DLG", "TaskbarControl");
        taskbar.SetInt("Show", mode == kOpen ? 1 : 0);
        Execute(&taskbar, 1);
    }
    // Only the current mode's scripts are made ready; the other two stay empty until the next
    // Layout.
    Buttons().MakeReady(Hwnd());
    Body().MakeReady(Hwnd());
    InvalidateRect(Hwnd(), nullptr, TRUE);
    m_laidOutSize = size;
    if (notify) NotifySize(size);
    return MAKELONG(size.width, size.height);
}

void CKelvaraCompDlg::LayOutCollapsed()
{
    // The collapsed bar's coordinates are fixed. The three small buttons start at x 98, 115 and
    // 132, each 14 wide, so the last one ends at 146 inside the 160 px bar. Their tips use the
    // same rectangles.
    m_closedButtons.AddScript("BUTTON=ID(100),POS(3,3,25,22),DEPTH(0)");
    m_closedButtons.AddScript("BUTTON=ID(101),DATA(RESOURCE),RSCTYPE(GIFIMG),PUSHNAME(CLOSE_BTNFAVORITY_DOWN),"
                              "POS(98,4,14,14),RSCMODULE(%s)",
                              kModule);
    m_closedButtons.AddScript("BUTTON=ID(102),DATA(RESOURCE),RSCTYPE(GIFIMG),PUSHNAME(CLOSE_BTNRESTORE_DOWN),"
                              "POS(115,4,14,14),RSCMODULE(%s)",
                              kModule);
    m_closedButtons.AddScript("BUTTON=ID(103),DATA(RESOURCE),RSCTYPE(GIFIMG),PUSHNAME(CLOSE_BTNHIDE_DOWN),"
                              "POS(132,4,14,14),RSCMODULE(%s)",
                              kModule);
    AddButtonTip(101, "새 즐겨찾기 추가", 98, 4, 14, 14);
    AddButtonTip(102, "이전 크기로", 115, 4, 14, 14);
    AddButtonTip(103, "창 닫기", 132, 4, 14, 14);
    m_closedBar.AddScript("IMAGE=ID(200),DATA(RESOURCE),KEEPSIZE(T),NAME(CLOSE_MAIN),RSCTYPE(GIFIMG),"
                          "POS(0,0,%d,%d),RSCMODULE(%s)",
                          autologin::kCollapsedWidth, autologin::kCollapsedHeight, kModule);
}

PanelSize CKelvaraCompDlg::LayOutOpen(bool saveSize)
{
    PanelSize size;
    // A true saveSize takes the current client size, which is what the user dragged, and stores
    // it. Otherwise the stored size is read with the defaults and clamped to the limits and the
    // work area.
    if (saveSize) {
        size = ClientSizeOf(Hwnd());
        SaveOpenSize(size);
    } else {
        // A stored size from another screen or an edited store still gives a usable panel.
        size = autologin::ClampPanelSize(
            {theGlobal.GetPrivateInt("CompUserSize", "CX", autologin::kDefaultPanelWidth, kSettingsStore),
             theGlobal.GetPrivateInt("CompUserSize", "CY", autologin::kDefaultPanelHeight, kSettingsStore)},
            WorkAreaBottom());
    }
    const int w = size.width;
    const int h = size.height;
    // d is the width beyond 168, and it spreads the two lower buttons and the split bar. At w 200,
    // d is 32, addX 14, groupX 118 and the bar's x 104. At the minimum w 160, d is -8, giving 4,
    // 88 and 84. lowY is 46 above the bottom.
    const int d = w - 168;
    const int addX = 6 + d / 4;
    const int groupX = 94 + 3 * d / 4;
    const int lowY = h - 46;

    m_openButtons.AddScript("BUTTON=ID(300),POS(3,3,25,22),DEPTH(0)");
    // The three top buttons are measured from the right edge, at w-53, w-36 and w-19, 17 px apart.
    m_openButtons.AddScript("BUTTON=ID(301),DATA(RESOURCE),RSCTYPE(GIFIMG),PUSHNAME(OPEN_BTNFAVORITY_DOWN),"
                            "POS(%d,2,14,14),RSCMODULE(%s)",
                            w - 53, kModule);
    m_openButtons.AddScript("BUTTON=ID(302),DATA(RESOURCE),RSCTYPE(GIFIMG),PUSHNAME(OPEN_BTNCOLLAPSE_DOWN),"
                            "POS(%d,2,14,14),RSCMODULE(%s)",
                            w - 36, kModule);
    m_openButtons.AddScript("BUTTON=ID(303),DATA(RESOURCE),RSCTYPE(GIFIMG),PUSHNAME(OPEN_BTNHIDE_DOWN),"
                            "POS(%d,2,14,14),RSCMODULE(%s)",
                            w - 19, kModule);
    m_openButtons.AddScript("BUTTON=ID(304),DATA(RESOURCE),RSCTYPE(GIFIMG),PUSHNAME(OPEN_NEWFAVORITY_DOWN),"
                            "POS(%d,%d,81,18),RSCMODULE(%s)",
                            addX, lowY, kModule);
    m_openButtons.AddScript("BUTTON=ID(305),DATA(RESOURCE),RSCTYPE(GIFIMG),PUSHNAME(OPEN_NEWGROUP_DOWN),"
                            "POS(%d,%d,62,18),RSCMODULE(%s)",
                            groupX, lowY, kModule);
    AddButtonTip(301, "새 즐겨찾기 추가", w - 53, 2, 14, 14);
    AddButtonTip(302, "최소화", w - 36, 2, 14, 14);
    AddButtonTip(303, "창 닫기", w - 19, 2, 14, 14);
    AddButtonTip(304, "새 즐겨찾기 추가", addX, lowY, 81, 18);
    AddButtonTip(305, "새 그룹 만들기", groupX, lowY, 62, 18);

    m_openBody.AddScript("IMAGE=DATA(RESOURCE),KEEPSIZE(F),SPLITPOS(100,22),NAME(OPEN_FULLBODY),RSCTYPE(GIFIMG),"
                         "POS(0,0,%d,%d),RSCMODULE(%s)",
                         w, h, kModule);
    // The body repeats the two lower buttons at the same rectangles as ids 304 and 305.
    m_openBody.AddScript("BUTTON=DATA(RESOURCE),RSCTYPE(GIFIMG),NORMNAME(OPEN_NEWFAVORITY),"
                         "PUSHNAME(OPEN_NEWFAVORITY_DOWN),POS(%d,%d,81,18),RSCMODULE(%s)",
                         addX, lowY, kModule);
    m_openBody.AddScript("IMAGE=DATA(RESOURCE),RSCTYPE(GIFIMG),NAME(OPEN_MIDDLESPLITVBAR),POS(%d,%d,3,21),"
                         "RSCMODULE(%s)",
                         88 + d / 2, h - 49, kModule);
    m_openBody.AddScript("BUTTON=DATA(RESOURCE),RSCTYPE(GIFIMG),NORMNAME(OPEN_NEWGROUP),PUSHNAME(OPEN_NEWGROUP_DOWN),"
                         "POS(%d,%d,62,18),RSCMODULE(%s)",
                         groupX, lowY, kModule);
    // The grips are recomputed from the size just laid out; collapsed mode clears them in Layout.
    m_grips = autologin::GripsOf(size);
    return size;
}

// The tip is always recorded. It reaches the tooltip now only if the tooltip exists; otherwise
// EnsureToolTip adds it later. The x, y, width and height are turned into a RECT with right and
// bottom edges.
void CKelvaraCompDlg::AddButtonTip(int id, const char* text, int x, int y, int width, int height)
{
    const ButtonTip& tip = m_tips.emplace_back(ButtonTip{static_cast<UINT>(id), text, RECT{x, y, x + width, y + height}});
    if (m_toolTip.Hwnd()) m_toolTip.AddRectTool(Hwnd(), tip.text, tip.rect, tip.id);
}

void CKelvaraCompDlg::RemoveButtonTips()
{
    // The tooltip holds exactly these (EnsureToolTip adds them when it is made).
    if (m_toolTip.Hwnd())
        for (const ButtonTip& tip : m_tips) m_toolTip.DelRectTool(Hwnd(), tip.id);
    m_tips.clear();
}

void CKelvaraCompDlg::EnsureToolTip()
{
    // Does nothing once the tooltip exists. If Create fails, the next mouse move tries again.
    if (m_toolTip.Hwnd() || !m_toolTip.Create(Hwnd())) return;
    for (const ButtonTip& tip : m_tips) m_toolTip.AddRectTool(Hwnd(), tip.text, tip.rect, tip.id);
}

void CKelvaraCompDlg::NotifySize(PanelSize size)
{
    // The width and height go in the two halves of wParam and the panel's handle in lParam.
    // SendMessage returns only after the container has handled the request.
    SendMessageA(m_container, WM_COMPONENT_RESIZED, MAKEWPARAM(size.width, size.height),
                 reinterpret_cast<LPARAM>(Hwnd()));
}

void CKelvaraCompDlg::Paint()
{
    // The memory DC is filled white first, so anything the scripts leave undrawn shows white. If
    // the memory DC or bitmap cannot be made, the body and buttons are drawn straight to the
    // window.
    fw::PaintDc paint(Hwnd());
    if (!paint) return;
    const PanelSize size = ClientSizeOf(Hwnd());
    // Drawn off screen first: the body and the buttons over it reach the window in one copy.
    fw::UniqueMemoryDc memory = fw::CreateMemoryDc(paint.get());
    fw::UniqueBitmap bitmap(CreateCompatibleBitmap(paint.get(), size.width, size.height));
    if (!memory || !bitmap) {
        Body().Draw(paint.get(), 0, 0);
        Buttons().Draw(paint.get(), 0, 0);
        return;
    }
    fw::SelectedObject selected(memory.get(), bitmap.get());
    const RECT all{0, 0, size.width, size.height};
    FillRect(memory.get(), &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    Body().Draw(memory.get(), 0, 0);
    Buttons().Draw(memory.get(), 0, 0);
    BitBlt(paint.get(), 0, 0, size.width, size.height, memory.get(), 0, 0, SRCCOPY);
}

bool CKelvaraCompDlg::OnMouse(UINT message, POINT point)
{
    HWND hwnd = Hwnd();
    if (message == WM_MOUSEMOVE) EnsureToolTip();
    // While a grip is held, every mouse message is consumed here. The window is not resized
    // directly; the container is only asked through NotifySize, and only when the wanted size
    // differs from the current client size. Screen coordinates keep the delta right while the
    // client area changes under the mouse.
    if (m_dragGrip != Grip::kNone) {
        POINT screen = point;
        ClientToScreen(hwnd, &screen);
        if (message == WM_MOUSEMOVE) {
            const PanelSize wanted = autologin::DraggedSize(m_dragGrip, m_dragStartSize, screen.x - m_dragStart.x,
                                                            screen.y - m_dragStart.y, WorkAreaBottom());
            if (!(wanted == ClientSizeOf(hwnd))) NotifySize(wanted);
        } else if (message == WM_LBUTTONUP) {
            m_dragGrip = Grip::kNone;
            ReleaseCapture();
        }
        return true;
    }

    CFenDrawScriptor& buttons = Buttons();
    const bool inTopStrip = point.y < autologin::kTopStripHeight;
    switch (message) {
    case WM_MOUSEMOVE:
        if (buttons.MouseMoved(point) || buttons.ButtonInPt(point)) return true;
        // In open mode, a move over a grip is consumed instead of being passed to the container as
        // a caption move.
        if (m_mode == kOpen && m_grips.Hit(point.x, point.y) != Grip::kNone) return true;
        break;
    case WM_LBUTTONDOWN:
        if (m_mode == kOpen) {
            const Grip grip = m_grips.Hit(point.x, point.y);
            if (grip != Grip::kNone) {
                m_dragGrip = grip;
                // The press point is kept in screen coordinates, with the client size at the
                // press, as the base for DraggedSize.
                m_dragStart = point;
                ClientToScreen(hwnd, &m_dragStart);
                m_dragStartSize = ClientSizeOf(hwnd);
                SetCapture(hwnd);
                return true;
            }
        }
        if (buttons.MousePushed(point)) return true;
        break;
    case WM_LBUTTONUP:
        buttons.MouseReleased(point);
        return true;
    case WM_LBUTTONDBLCLK:
        // A double click in the top strip outside any button toggles the mode, but only while
        // m_pendingMode is -1. The click is consumed either way.
        if (inTopStrip && !buttons.ButtonInPt(point)) {
            if (m_pendingMode == -1) ToggleMode();
            return true;
        }
        return buttons.MousePushed(point);
    case WM_RBUTTONUP:
        // A right-button release in the top strip asks the container for the favourites menu. A
        // release anywhere else is still consumed.
        if (inTopStrip) TellContainerAt("ShowFavorityMenu");
        return true;
    default:
        return false;
    }
    // Nothing of the panel's own was hit: the container moves as if its caption were dragged.
    POINT screen = point;
    ClientToScreen(hwnd, &screen);
    const LPARAM where = MAKELPARAM(screen.x, screen.y);
    // Capture is released first so the container, sent WM_NCLBUTTONDOWN with HTCAPTION, can run
    // its move with the mouse.
    if (message == WM_LBUTTONDOWN) {
        ReleaseCapture();
        SendMessageA(m_container, WM_NCLBUTTONDOWN, HTCAPTION, where);
    } else {
        SendMessageA(m_container, WM_NCMOUSEMOVE, HTCAPTION, where);
    }
    return true;
}

bool CKelvaraCompDlg::OnSetCursor()
{
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(Hwnd(), &point);
    // During a drag, the held grip sets the cursor wherever the mouse is. Otherwise grips count
    // only in open mode, buttons show a hand, and everything else shows the arrow.
    const Grip grip = m_dragGrip != Grip::kNone ? m_dragGrip
                      : m_mode == kOpen         ? m_grips.Hit(point.x, point.y)
                                                : Grip::kNone;
    LPCSTR cursor = nullptr;
    if (grip == Grip::kCorner) cursor = IDC_SIZENWSE;
    else if (grip == Grip::kBottom) cursor = IDC_SIZENS;
    else if (grip == Grip::kRight) cursor = IDC_SIZEWE;
    else if (Buttons().ButtonInPt(point)) cursor = IDC_HAND;
    else cursor = IDC_ARROW;
    SetCursor(LoadCursorA(nullptr, cursor));
    return true;
}

void CKelvaraCompDlg::SaveOpenSize(PanelSize size)
{
    // Kept under the CompUserSize section as CX and CY, the keys LayOutOpen reads back.
    theGlobal.WritePrivateInt("CompUserSize", "CX", size.width, kSettingsStore);
    theGlobal.WritePrivateInt("CompUserSize", "CY", size.height, kSettingsStore);
}

void CKelvaraCompDlg::OnSize()
{
    // Size changes before the start are ignored.
    if (!m_started) return;
    // The size the scripts were just made for (the container giving the window the size its
    // layout asked for): the same scripts would be made again; the open panel's size is kept
    // and its tree placed, as a new layout would.
    if (ClientSizeOf(Hwnd()) == m_laidOutSize) {
        if (m_mode == kOpen) {
            SaveOpenSize(m_laidOutSize);
            PlaceTree();
        }
        return;
    }
    // Any other size is the container's, so it is stored and laid out with notify false, which
    // keeps it from being sent back as a request.
    Layout(m_mode, true, false);
}

void CKelvaraCompDlg::PlaceTree()
{
    const PanelSize size = ClientSizeOf(Hwnd());
    // The tree is inset 8 px from the left and 21 px from the top, 13 px narrower and 72 px
    // shorter than the client area. A 200 by 300 client gives a 187 by 228 tree at (8, 21).
    MoveWindow(m_tree.Hwnd(), 8, 21, size.width - 13, size.height - 72, TRUE);
    ShowWindow(m_tree.Hwnd(), SW_SHOW);
}

void CKelvaraCompDlg::OnDisplayChange()
{
    // Only the open panel is checked. When it is now taller than the work area's bottom, its
    // height is cut to that bottom, and the layout is redone, storing the new size and telling the
    // container.
    if (m_mode != kOpen) return;
    const int bottom = WorkAreaBottom();
    const PanelSize size = ClientSizeOf(Hwnd());
    if (size.height <= bottom) return;
    SetWindowPos(Hwnd(), nullptr, 0, 0, size.width, bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Layout(kOpen, true, true);
}

// saveSize is false, so opening the panel reads the stored size instead of the current 160 by 22
// bar.
void CKelvaraCompDlg::ToggleMode() { Layout(m_mode == kOpen ? kCollapsed : kOpen, false, true); }
