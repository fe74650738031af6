// The main dialog's tray icon and its two popup menus: clicks on the icon, the icon coming back
// after a shell restart, the system and favourites menus built from command lists, and the
// helpers that give an open popup menu the keyboard or close it.
#include "container/container_dlg.h"

#include <shellapi.h>

#include "container/container_resource.h"
#include "container/menu_command_list.h"
#include "container/window_edges.h"
#include "framework/menu.h"

namespace {

// Started on a button-down for one double-click time; a double-click kills it first, so only a
// lone click lets it fire and open the menu.
constexpr UINT_PTR kSingleClickTimer = 1000;
// The shell hears of a new icon or tip once the windows are painted: the call crosses to the
// shell's process, and nothing on screen waits for it.
constexpr UINT_PTR kTrayUpdateTimer = 1001;

// Each menu item gets its own parser on the heap; the pointer is handed to AddMenuCommand with the
// item.
CKSMPParser* Command(const char* nameTo, const char* command)
{
    return new CKSMPParser("CONTAINER_DLG", nameTo, command);
}

// The open popup menu window ("#32768") of this process, or null.
HWND OwnPopupMenu()
{
    // The callback's context: this process's id in, the first matching menu window out.
    struct Search {
        DWORD process;
        HWND found;
    } search{GetCurrentProcessId(), nullptr};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            char name[16] = {};
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->process && IsWindowVisible(window) && GetClassNameA(window, name, sizeof name) &&
                lstrcmpA(name, "#32768") == 0)
                s->found = window;
            // Returning FALSE ends the enumeration at the first match.
            return s->found ? FALSE : TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

// Builds the whole icon record from m_trayIconId and m_trayTip and returns whether the shell
// accepted it. The callback message is included only when asked, as AddTrayIcon does for NIM_ADD.
bool CContainerDlg::NotifyTray(DWORD action, bool withMessage)
{
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = Hwnd();
    data.uID = kTrayIconId;
    data.uFlags = NIF_ICON | NIF_TIP | (withMessage ? NIF_MESSAGE : 0);
    data.uCallbackMessage = WM_TRAYICON_NOTIFY;
    data.hIcon = static_cast<HICON>(
        LoadImageA(fw::Window::ModuleInstance(), MAKEINTRESOURCEA(m_trayIconId), IMAGE_ICON, 16, 16, LR_SHARED));
    const std::string tip = CutTrayTip(m_trayTip);
    // lstrcpynA stops at the tip buffer's size, terminator included, so a long tip is cut rather
    // than overrunning.
    lstrcpynA(data.szTip, tip.c_str(), sizeof data.szTip);
    return Shell_NotifyIconA(action, &data) != FALSE;
}

bool CContainerDlg::AddTrayIcon()
{
    // An icon id of zero falls back to IDI_TRAY, so the first add always names an icon.
    if (!m_trayIconId) m_trayIconId = IDI_TRAY;
    return NotifyTray(NIM_ADD, true);
}

void CContainerDlg::SetTrayIcon(int iconId, const std::string& tip)
{
    m_trayIconId = iconId;
    m_trayTip = CutTrayTip(tip);
    // Only records the icon and tip and arms the timer; OnTimer sends them. A second call before
    // the timer fires resets the same timer id, so only the last icon and tip reach the shell.
    SetTimer(Hwnd(), kTrayUpdateTimer, USER_TIMER_MINIMUM, nullptr);
}

void CContainerDlg::DeleteTrayIcon()
{
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = Hwnd();
    data.uID = kTrayIconId;
    Shell_NotifyIconA(NIM_DELETE, &data);
}

// A restarted shell has lost every icon: the icon is added again with its callback message, then
// KELVARA_COMP is told to reconnect as well.
void CContainerDlg::OnTaskbarCreated()
{
    AddTrayIcon();
    CKSMPParser reconnect("CONTAINER_DLG", "KELVARA_COMP", "ReconnectToShell");
    Execute(&reconnect, 1);
}

void CContainerDlg::OnTrayNotify(WPARAM id, LPARAM event)
{
    if (id != kTrayIconId) return;
    switch (event) {
    case WM_LBUTTONDOWN:
        if (!m_menuShowing) SetTimer(Hwnd(), kSingleClickTimer, GetDoubleClickTime(), nullptr);
        break;
    case WM_LBUTTONDBLCLK:
        KillTimer(Hwnd(), kSingleClickTimer);
        // A hidden window is shown first, then SW_RESTORE brings it back from a minimized state.
        if (!IsWindowVisible(Hwnd())) {
            ShowWindow(Hwnd(), SW_SHOW);
            ShowWindow(Hwnd(), SW_RESTORE);
        }
        BringToForeground(Hwnd());
        break;
    case WM_RBUTTONUP:
        KillTimer(Hwnd(), kSingleClickTimer);
        // A right click opens the menu at once at the cursor and cancels a pending single click.
        if (!m_menuShowing) ShowSystemMenu(MenuPoint(-1, -1));
        break;
    default:
        break;
    }
}

// Other timer ids return false, so the caller can pass them on.
bool CContainerDlg::OnTimer(UINT_PTR id)
{
    if (id == kTrayUpdateTimer) {
        KillTimer(Hwnd(), kTrayUpdateTimer);
        NotifyTray(NIM_MODIFY, false);
        return true;
    }
    if (id != kSingleClickTimer) return false;
    KillTimer(Hwnd(), kSingleClickTimer);
    // Checked again on firing, because a menu may have opened since the click started the timer.
    if (!m_menuShowing) ShowSystemMenu(MenuPoint(-1, -1));
    return true;
}

POINT CContainerDlg::MenuPoint(int x, int y)
{
    POINT point{x, y};
    // -1 in either coordinate means "at the cursor": (-1, 200) uses the cursor position for both.
    if (x == -1 || y == -1) GetCursorPos(&point);
    return point;
}

void CContainerDlg::FillFavorites(CMenuCommandList& list, HMENU menu)
{
    // Each component with a window fills the menu synchronously through SendMessage, adding its
    // items to the same list so a chosen id maps back to its command.
    for (const ComponentInfo& info : m_components)
        if (info.window)
            SendMessageA(static_cast<HWND>(info.window), WM_FILL_FAVORITE_MENU, reinterpret_cast<WPARAM>(&list),
                         reinterpret_cast<LPARAM>(menu));
}

void CContainerDlg::ShowSystemMenu(POINT at)
{
    // Track blocks until the menu closes, so this flag stays set for the whole menu loop and keeps
    // tray clicks from opening a second menu.
    m_menuShowing = true;
    CMenuCommandList list;
    fw::Menu menu = fw::Menu::CreatePopup();
    HMENU popup = menu.Get();
    if (m_signedIn) {
        AddMenuCommand(list, popup, "새 즐겨찾기 추가 (Ctrl-N)", Command("KELVARA_COMP", "addurl"));
        fw::Menu favorites = fw::Menu::CreatePopup();
        FillFavorites(list, favorites.Get());
        menu.AppendSubmenu(std::move(favorites), "즐겨찾기 리스트");
        menu.AppendSeparator();
        AddMenuCommand(list, popup, "회원정보 변경", Command("CONTAINER_DLG", "modify_userinfo"));
        AddMenuCommand(list, popup, "환경설정 (Ctrl-O)", Command("CONTAINER_DLG", "show_option"));
        menu.AppendSeparator();
    }
    AddMenuCommand(list, popup, "Kelvara에 대하여... (&I)", Command("CONTAINER_DLG", "AboutDlg"));
    AddMenuCommand(list, popup, "Kelvara 홈페이지", Command("CONTAINER_DLG", "go_kelvara_homepage"));
    menu.AppendSeparator();
    AddMenuCommand(list, popup, "열기 (&O)", Command("CONTAINER_DLG", "open"));
    AddMenuCommand(list, popup, "로그아웃 (&L)", Command("CONTAINER_DLG", "logoff"),
                   m_signedIn ? MF_STRING : MF_STRING | MF_GRAYED);
    AddMenuCommand(list, popup, "종료 (&C)", Command("CONTAINER_DLG", "EXIT"));
    RunMenu(menu, list, at);
    m_menuShowing = false;
}

void CContainerDlg::ShowFavoriteMenu(POINT at)
{
    CMenuCommandList list;
    fw::Menu menu = fw::Menu::CreatePopup();
    AddMenuCommand(list, menu.Get(), "새 즐겨찾기 추가 (Ctrl-N)", Command("KELVARA_COMP", "addurl"));
    menu.AppendSeparator();
    FillFavorites(list, menu.Get());
    RunMenu(menu, list, at);
}

void CContainerDlg::RunMenu(const fw::Menu& menu, CMenuCommandList& list, POINT at)
{
    // Posted, not sent: the message is handled inside the menu's own loop, once the popup window
    // exists for OnMenuFocus to find.
    PostMessageA(Hwnd(), WM_MENU_FOCUS, 0, 0);
    // An id the list does not know, such as the zero of a dismissed menu, runs nothing.
    if (CKSMPParser* chosen = list.At(menu.Track(Hwnd(), at))) Execute(chosen, 1);
}

void CContainerDlg::OnMenuFocus()
{
    HWND menu = OwnPopupMenu();
    if (!menu) return;
    // A zero thread id, with no foreground window, skips the attach.
    const DWORD menuThread = GetWindowThreadProcessId(menu, nullptr);
    const DWORD foregroundThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    // The menu gets the keyboard and closes on a click elsewhere only when it shares the input
    // of the window in front.
    if (foregroundThread && foregroundThread != menuThread) {
        AttachThreadInput(foregroundThread, menuThread, TRUE);
        AttachThreadInput(foregroundThread, menuThread, FALSE);
    }
}

void CContainerDlg::ClosePopupMenu()
{
    // Ends the menu's loop cleanly; destroying its window under the loop would leave the loop
    // tracking a window that is gone.
    if (OwnPopupMenu()) EndMenu();
}

void CContainerDlg::BringToForeground(HWND window)
{
    // Windows may refuse SetForegroundWindow from a thread that does not share input with the
    // foreground window; the short attach lends that input for the one call.
    const DWORD target = GetWindowThreadProcessId(window, nullptr);
    const DWORD foreground = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    if (!foreground || foreground == target) {
        SetForegroundWindow(window);
        return;
    }
    AttachThreadInput(foreground, target, TRUE);
    SetForegroundWindow(window);
    AttachThreadInput(foreground, target, FALSE);
}
