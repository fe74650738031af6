// TrayPreview.exe: the main dialog with its tray icon for a look on screen (tests/container/tray_screenshots.sh).
// "before": not signed in; "after": signed in as the demo user with test components a and b
// (their favourites fill the menu); then the system menu opens at the tray corner, or with
// "about" the about box. The user's stores are those named by KELVARA_USERDATA. Not installed.
#include <windows.h>

#include <cstring>
#include <fstream>

#include "container/container_dlg.h"
#include "framework/app.h"
#include "tests/support/message_pump_win.h"

namespace {

class PreviewSignIn : public CKSMPCommandHandler {
public:
    PreviewSignIn() { SetHandlerName("PREVIEW"); }
    int OnExecute(CKSMPParser*) override { return 1; }
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR line, int)
{
    fw::App::InitCommonControls();
    const bool after = strstr(line, "after") != nullptr;
    const bool about = strstr(line, "about") != nullptr;
    if (after) {
        char folder[MAX_PATH] = {};
        GetEnvironmentVariableA("KELVARA_USERDATA", folder, MAX_PATH);
        CreateDirectoryA(folder, nullptr);
        std::ofstream(std::string(folder) + "\\INSTALLED_COMPONENT_INFO.ini")
            << "[Info]\nComponent count=2\n"
               "[Component0]\nVersion=1.0\nName=a\nFile=test_component_a.dll\nDesc=\nDefault show=true\nAbsPos=TOP,0\nEnable hide=false\n"
               "[Component1]\nVersion=1.0\nName=b\nFile=test_component_b.dll\nDesc=\nDefault show=true\nAbsPos=\nEnable hide=true\n";
    }
    PreviewSignIn bus;
    CKSMPCommandHandler::SetGlobalString("USER_ID", "demo@kelvara.test");
    CContainerDlg dialog;
    dialog.Create();
    // Lets the dialog show its sign-in dialog first, as at a real start.
    wintest::PumpFor(std::chrono::seconds(1));
    if (after) {
        CKSMPParser success("PREVIEW", "CONTAINER_DLG", "login_success");
        bus.Execute(&success, 1);
    }
    CKSMPParser show("PREVIEW", "CONTAINER_DLG", about ? "AboutDlg" : "ShowSystemMenu");
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    show.SetInt("PointX", work.right - 260);
    show.SetInt("PointY", work.bottom - 330);
    bus.Execute(&show, 1);
    DestroyWindow(dialog.Hwnd());
    return 0;
}
