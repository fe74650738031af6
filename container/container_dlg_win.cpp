// The main dialog: initialisation, its window messages and the shutdown order.
#include "container/container_dlg.h"

#include <shellapi.h>

#include <cstring>

#include "common/global_info.h"
#include "common/hook_class.h"
#include "container/container_resource.h"
#include "container/dialog_colors.h"
#include "container/window_edges.h"
#include "framework/message_box.h"
#include "util/utility_lib.h"

namespace {

// Enter and Escape go to the focused control instead of the dialog's default and cancel
// processing, so neither key closes the container. The modal loop asks this filter first.
LRESULT CALLBACK KeyFilter(int code, WPARAM wParam, LPARAM lParam) noexcept
{
    // Only messages from dialog modal loops are examined, and only for windows whose root carries
    // the property set in OnInitDialog, so other dialogs keep their usual Enter and Escape
    // handling. Returning 1 tells the loop the message was already handled.
    if (code == MSGF_DIALOGBOX) {
        MSG* msg = reinterpret_cast<MSG*>(lParam);
        if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
            HWND root = GetAncestor(msg->hwnd, GA_ROOT);
            if (root && GetPropA(root, "KelvaraContainer")) {
                TranslateMessage(msg);
                DispatchMessageA(msg);
                return 1;
            }
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

CContainerDlg::CContainerDlg() : fw::Dialog(IDD_CONTAINER)
{
    m_appIcon = LoadIconA(fw::Window::ModuleInstance(), MAKEINTRESOURCEA(IDI_APPLICATION_ICON));
    // The registered id is 0 on failure, which DialogProc checks before comparing.
    m_taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
}

CContainerDlg::~CContainerDlg()
{
    if (m_keyFilter) UnhookWindowsHookEx(m_keyFilter);
}

bool CContainerDlg::OnInitDialog()
{
    HWND hwnd = Hwnd();
    char handle[24];
    // The handle is written as decimal text into the key's default value; OnDestroy and the
    // failure path below remove the key again.
    wsprintfA(handle, "%d", static_cast<int>(reinterpret_cast<INT_PTR>(hwnd)));
    CUtilityLib::WriteRegistry(HKEY_CURRENT_USER, kAppHandlesKey, nullptr, handle);
    AddTrayIcon();
    SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_appIcon));
    SendMessageA(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_appIcon));
    SetWindowLongPtrA(hwnd, GWL_STYLE, GetWindowLongPtrA(hwnd, GWL_STYLE) | WS_SYSMENU);
    // Tool window without an app-window style: no taskbar button, and the TaskbarControl command
    // swaps these two bits later.
    SetWindowLongPtrA(hwnd, GWL_EXSTYLE, (GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
    SetPropA(hwnd, "KelvaraContainer", reinterpret_cast<HANDLE>(1));
    // Hook for this thread only, released in the destructor.
    m_keyFilter = SetWindowsHookExA(WH_MSGFILTER, &KeyFilter, nullptr, GetCurrentThreadId());
    SetHandlerName("CONTAINER_DLG");

    // A zero-sized window in the middle of the screen: the container shows only its tray icon.
    MoveWindow(hwnd, 0, 0, 0, 0, FALSE);
    // SWP_NOSIZE keeps the zero size from the previous call while the window is moved to the
    // middle of the primary screen.
    SetWindowPos(hwnd, nullptr, GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    m_optionManager.Create(hwnd);
    if (!LoadContainerDefaults()) {
        fw::ShowMessage(hwnd, "기본 환경설정 초기화에 실패했습니다.", "에러", MB_OK | MB_ICONERROR);
        // The record and the tray icon would outlive the process otherwise.
        DeleteTrayIcon();
        CUtilityLib::DeleteRegistryKey(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion", "AppHandles");
        // ExitProcess runs neither OnDestroy nor destructors, hence the manual cleanup just above.
        ExitProcess(0);
    }
    if (!ApplyUserOptions()) {
        fw::ShowMessage(hwnd, "사용자 환경설정 초기화에 실패했습니다.", "에러", MB_OK | MB_ICONERROR);
        // The sign-in dialog and the hook are never created on this path, so no sign-in follows
        // and the container keeps only its tray icon.
        return true;
    }
    m_loginDlg = std::make_unique<CLoginDlg>();
    m_loginDlg->Create(hwnd);
    m_signedIn = false;
    // Posted rather than handled here, so the sign-in dialog appears only once initialisation has
    // returned and the message loop is running.
    PostMessageA(hwnd, WM_SHOW_LOGIN, 0, 0);
    CHookClass::StartHook(hwnd);
    return true;
}

bool CContainerDlg::OnCommand(int id, int, HWND control)
{
    // IDOK and IDCANCEL without a control come from the keyboard: they must not end the dialog.
    return (id == IDOK || id == IDCANCEL) && control == nullptr;
}

INT_PTR CContainerDlg::DialogProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Checked before the switch, because a registered id is not a constant; the zero guard stops a
    // failed registration from matching message 0.
    if (message == m_taskbarCreated && m_taskbarCreated != 0) {
        OnTaskbarCreated();
        return TRUE;
    }
    if (INT_PTR brush = ContainerDialogColors(message, wParam)) return brush;
    switch (message) {
    case WM_CLOSE:
        // Every close path ends here, including the WM_CLOSE posts from CloseComponents and the
        // case below.
        EndDialog(IDCANCEL);
        return TRUE;
    case WM_DESTROY:
        OnDestroy();
        return FALSE;
    case WM_COMPONENT_CLOSED:
        // Closing a secondary component leaves the container open; it closes only once the main
        // component's window is gone or there are no components.
        if (m_components.empty() || !IsWindow(static_cast<HWND>(m_components.front().window)))
            PostMessageA(Hwnd(), WM_CLOSE, 0, 0);
        return TRUE;
    case WM_COMPONENT_RESIZED:
        // Width is packed in the low word and height in the high word: wParam 0x00C80140 is 320 by
        // 200. lParam is the component's window.
        OnComponentResized(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_TRAYICON_NOTIFY:
        OnTrayNotify(wParam, lParam);
        return TRUE;
    case WM_TIMER:
        return OnTimer(wParam) ? TRUE : FALSE;
    case WM_MENU_FOCUS:
        OnMenuFocus();
        return TRUE;
    case WM_CLOSE_POPUP_MENU:
        ClosePopupMenu();
        return TRUE;
    case WM_SHOW_FAVORITE_MENU:
        ShowFavoriteMenu(MenuPoint(-1, -1));
        return TRUE;
    case WM_TASKBAR_RBUTTON:
        ShowSystemMenu(MenuPoint(-1, -1));
        return TRUE;
    case WM_WINDOWPOSCHANGING:
        OnWindowPosChanging(*reinterpret_cast<WINDOWPOS*>(lParam));
        // FALSE leaves default processing to use the snapped coordinates written into pos.
        return FALSE;
    case WM_SHOW_LOGIN: {
        CKSMPParser show("CONTAINER_DLG", "CLIENT_LSIN", "show_login_dlg");
        show.SetString("show", "true");
        Execute(&show, 1);
        return TRUE;
    }
    case WM_MOVE: {
        RECT frame{};
        GetWindowRect(Hwnd(), &frame);
        // A window wholly left of and above the origin is being hidden away, not placed.
        const bool away = frame.right < 0 && frame.bottom < 0;
        // Example: a 200 by 100 frame at (-500, -400) has right -300 and bottom -300, so it is not
        // recorded. The recorded position is what OnDestroy saves.
        if (!away && !IsIconic(Hwnd()) && !IsZoomed(Hwnd())) m_lastMovedPos = {frame.left, frame.top};
        return FALSE;
    }
    case WM_ERASEBKGND:
        EraseBackground(reinterpret_cast<HDC>(wParam));
        return SetResult(1);
    default:
        return FALSE;
    }
}

void CContainerDlg::EraseBackground(HDC dc)
{
    RECT client;
    GetClientRect(Hwnd(), &client);
    fw::UniqueBrush brush(CreateSolidBrush(RGB(228, 228, 228)));
    // Only what the last erase did not cover: the panels paint the rest themselves.
    if (client.right > m_lastErased.right) {
        RECT right{m_lastErased.right, 0, client.right, client.bottom};
        FillRect(dc, &right, brush.get());
    }
    if (client.bottom > m_lastErased.bottom) {
        RECT bottom{0, m_lastErased.bottom, client.right, client.bottom};
        FillRect(dc, &bottom, brush.get());
    }
    m_lastErased = client;
}

void CContainerDlg::OnWindowPosChanging(WINDOWPOS& pos)
{
    // Size-only changes pass unchanged; each axis is snapped using the client size and the work
    // area's far edge.
    if (pos.flags & SWP_NOMOVE) return;
    RECT client{}, work{};
    GetClientRect(Hwnd(), &client);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    pos.x = SnapToEdge(pos.x, client.right, work.right);
    pos.y = SnapToEdge(pos.y, client.bottom, work.bottom);
}

void CContainerDlg::OnDestroy()
{
    // Done before the sign-in check, so both happen even without a sign-in.
    CHookClass::StopHook();
    CUtilityLib::DeleteRegistryKey(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion", "AppHandles");
    // Only a signed-in session saves position and component settings, so the hidden pre-sign-in
    // window's position is never stored.
    if (m_signedIn) {
        CKSMPParser save("CONTAINER_DLG", "OPTION_MANAGER", "save_option");
        save.SetInt("x", m_lastMovedPos.x);
        save.SetInt("y", m_lastMovedPos.y);
        Execute(&save, 1);
        if (save.GetReturnString() == "fail") {
            fw::ShowMessage(Hwnd(), "환경설정 저장 실패!", "에러", MB_OK | MB_ICONERROR);
            // The rest of the shutdown is skipped, but the icon must not outlive its window.
            DeleteTrayIcon();
            return;
        }
        SaveComponentSettings();
    }
    m_loginDlg.reset();
    DeleteTrayIcon();
    RemovePropA(Hwnd(), "KelvaraContainer");
}
