// OptionPreview.exe: the settings dialog over a real option manager and the user's stores, for
// a look at it on screen. A development aid, not a deliverable.
#include <windows.h>

#include "container/option_dlg.h"
#include "container/option_manager.h"
#include "framework/app.h"

namespace {

// Answers the option manager's "apply_option" as the main dialog would, without applying.
class PreviewHost : public CKSMPCommandHandler {
public:
    PreviewHost() { SetHandlerName("CONTAINER_DLG"); }
    int OnExecute(CKSMPParser* message) override
    {
        message->SetReturnString("success");
        return 1;
    }
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    fw::App::InitCommonControls();
    PreviewHost host;
    HWND owner = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "Kelvara", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 nullptr, nullptr);
    COptionManager manager;
    manager.Create(owner);
    CKSMPParser load("CONTAINER_DLG", "OPTION_MANAGER", "load_option");
    load.SetString("config_type", "USER_SETTING_OPTION_INFO");
    host.Execute(&load, 1);
    COptionDlg dialog;
    const INT_PTR code = dialog.DoModal(owner);
    manager.Destroy();
    DestroyWindow(owner);
    return static_cast<int>(code);
}
