// The main dialog's part in the sign-in: the caption the sign-in dialog asks for, the switch
// to "signed in", and the log-off and exit that end the program.
#include "container/container_dlg.h"

#include <shellapi.h>

#include "container/container_resource.h"
#include "framework/cp949.h"
#include "framework/control.h"

bool CContainerDlg::ExecuteSignInCommand(CKSMPParser& message)
{
    const std::string& command = message.GetCommand();
    if (command == "setcaption") {
        fw::SetWindowString(Hwnd(), message.GetString("caption"));
        return true;
    }
    if (command == "login_success") {
        // A second success (a repeated or late sign-in) must not start everything again.
        if (m_signedIn) return true;
        CKSMPParser hide("CONTAINER_DLG", "CLIENT_LSIN", "show_login_dlg");
        hide.SetString("show", "false");
        Execute(&hide, 1);
        m_signedIn = true;
        SetTrayIcon(IDI_TRAY_SIGNED_IN, "Kelvara (" + GetGlobalString("USER_ID") + ")");
        return true;
    }
    if (command == "logoff") {
        SetGlobalInt("Restart", 1);
        SetGlobalString("RestartMsg", message.GetString("MSG"));
        PostMessageA(Hwnd(), WM_CLOSE, 0, 0);
        return true;
    }
    if (command == "exit") {
        PostMessageA(Hwnd(), WM_CLOSE, 0, 0);
        return true;
    }
    return false;
}

void CContainerDlg::SetTrayIcon(int iconId, const std::string& tip)
{
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = Hwnd();
    data.uID = kTrayIconId;
    data.uFlags = NIF_ICON | NIF_TIP;
    data.hIcon = static_cast<HICON>(
        LoadImageA(fw::Window::ModuleInstance(), MAKEINTRESOURCEA(iconId), IMAGE_ICON, 16, 16, LR_SHARED));
    lstrcpynA(data.szTip, tip.c_str(), sizeof data.szTip);
    m_trayIconId = iconId;
    m_trayTip = tip;
    Shell_NotifyIconA(NIM_MODIFY, &data);
}
