// The commands the main dialog serves as "CONTAINER_DLG" for the menus and the components:
// window state, the menus at a point, the about box, the options and the service's pages.
#include <memory>

#include "container/about_dlg.h"
#include "container/container_dlg.h"
#include "container/container_resource.h"
#include "container/option_dlg.h"
#include "container/sign_in_rules.h"
#include "container/web_page.h"
#include "framework/control.h"
#include "framework/cp949.h"

namespace {

bool Is(const CKSMPParser& message, const char* command) { return fw::EqualsNoCase(message.GetCommand(), command); }

}  // namespace

int CContainerDlg::OnExecute(CKSMPParser* message)
{
    if (!message) return 0;
    CKSMPParser& m = *message;
    if (Is(m, "apply_option")) {
        m.SetReturnString(ApplyUserOptions() ? "success" : "fail");
        return 1;
    }
    if (Is(m, "login_success")) {
        // A second success (a repeated or late sign-in) must not start everything again.
        if (m_signedIn) return 1;
        const int started = StartComponents();
        if (started < 0) return started;
        m_signedIn = true;
        SetTrayIcon(IDI_TRAY_SIGNED_IN, "Kelvara (" + GetGlobalString("USER_ID") + ")");
        return 1;
    }
    if (Is(m, "get_com_info")) {
        GetComponentInfo(m);
        return 1;
    }
    if (Is(m, "set_com_info")) {
        SetComponentInfo(m);
        return 1;
    }
    if (Is(m, "setcaption")) {
        fw::SetWindowString(Hwnd(), m.GetString("caption"));
        return 1;
    }
    if (Is(m, "show_option")) {
        COptionDlg options;
        options.DoModal(Hwnd());
        return 1;
    }
    if (Is(m, "always_on_top")) {
        m_alwaysOnTop = !m_alwaysOnTop;
        CKSMPParser store("CONTAINER_DLG", "option_manager", "set_opt_data");
        store.SetInt("AlwaysOnTop", m_alwaysOnTop ? 1 : 0);
        Execute(&store, 1);
        store.Reset();
        store.SetHeader("CONTAINER_DLG", "option_manager", "apply_option");
        Execute(&store, 1);
        return 1;
    }
    if (Is(m, "hide_program")) {
        ShowWindow(Hwnd(), SW_MINIMIZE);
        ShowWindow(Hwnd(), SW_HIDE);
        return 1;
    }
    if (Is(m, "open")) {
        ShowWindow(Hwnd(), SW_SHOW);
        ShowWindow(Hwnd(), SW_RESTORE);
        BringToForeground(Hwnd());
        return 1;
    }
    if (Is(m, "logoff")) {
        CloseComponents(true, m.GetString("MSG"));
        return 1;
    }
    if (Is(m, "exit")) {
        CloseComponents(false, {});
        return 1;
    }
    if (Is(m, "TaskbarControl")) {
        // The taskbar takes a button change only from a hidden window. Hidden and shown in place:
        // the window keeps the activation, which a plain hide would hand to another window and
        // the show take back, and its background is erased with the next paint.
        SetWindowPos(Hwnd(), nullptr, 0, 0, 0, 0, kInPlace | SWP_HIDEWINDOW);
        LONG_PTR ex = GetWindowLongPtrA(Hwnd(), GWL_EXSTYLE);
        ex = m.GetInt("Show") != 0 ? (ex & ~WS_EX_TOOLWINDOW) | WS_EX_APPWINDOW
                                   : (ex & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW;
        SetWindowLongPtrA(Hwnd(), GWL_EXSTYLE, ex);
        SetWindowPos(Hwnd(), nullptr, 0, 0, 0, 0, kInPlace | SWP_SHOWWINDOW);
        return 1;
    }
    if (Is(m, "ShowSystemMenu")) {
        ShowSystemMenu(MenuPoint(m.GetInt("PointX"), m.GetInt("PointY")));
        return 1;
    }
    if (Is(m, "ShowFavorityMenu")) {
        ShowFavoriteMenu(MenuPoint(m.GetInt("PointX"), m.GetInt("PointY")));
        return 1;
    }
    if (Is(m, "AboutDlg")) {
        CAboutDlg about;
        about.DoModal(Hwnd());
        return 1;
    }
    if (Is(m, "modify_userinfo")) {
        OpenWebPage(Hwnd(), std::string(signin::kHomePage) + "/html/login/login.jsp?app_id=" + GetGlobalString("USER_ID"));
        return 1;
    }
    if (Is(m, "go_kelvara_homepage")) {
        OpenWebPage(Hwnd(), signin::kHomePage);
        return 1;
    }
    return 0;
}
