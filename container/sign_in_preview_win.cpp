// SignInPreview.exe: the sign-in dialog with the registration dialog over it, over a real option
// manager and the user's stores, for a look at both on screen. A development aid, not a
// deliverable; nothing is sent until a button is pressed.
#include <winsock2.h>
#include <windows.h>

#include "container/login_dlg.h"
#include "container/option_manager.h"
#include "container/regist_dlg.h"
#include "framework/app.h"

namespace {

// Stands in for the main dialog: takes the captions and the rest without acting on them.
class PreviewHost : public CKSMPCommandHandler {
public:
    PreviewHost() { SetHandlerName("CONTAINER_DLG"); }
    int OnExecute(CKSMPParser* message) override
    {
        if (message->GetCommand() == "exit") PostQuitMessage(0);
        return 1;
    }
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    WSADATA sockets{};
    if (WSAStartup(MAKEWORD(1, 1), &sockets) != 0) return 1;
    fw::App::InitCommonControls();
    PreviewHost host;
    HWND owner = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "Kelvara", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 nullptr, nullptr);
    COptionManager manager;
    manager.Create(owner);
    CKSMPParser load("CONTAINER_DLG", "OPTION_MANAGER", "load_option");
    load.SetString("config_type", "USER_SETTING_OPTION_INFO");
    host.Execute(&load, 1);
    {
        CLoginDlg login;
        login.Create(owner);
        CKSMPParser show("CONTAINER_DLG", "CLIENT_LSIN", "show_login_dlg");
        show.SetString("show", "true");
        host.Execute(&show, 1);
        SetWindowPos(login.Hwnd(), nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        CRegistDlg regist;
        regist.DoModal(login.Hwnd());
        fw::App::RunMessages();
    }
    manager.Destroy();
    DestroyWindow(owner);
    WSACleanup();
    return 0;
}
