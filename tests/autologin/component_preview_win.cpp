// ComponentPreview.exe: the container's main dialog signed in as the demo member of the stand-in
// service, hosting KelvaraComp.dll, for a look on screen (tests/autologin/component_screenshots.sh).
// "open": the panel with the member's tree; "collapsed": the collapsed bar; "favourites": the
// container's favourites menu opened by a right click on the panel's top strip. Not installed.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "container/container_dlg.h"
#include "framework/app.h"
#include "tests/autologin/data_mgr_fixture_win.h"
#include "tests/support/window_search_win.h"
#include "util/utility_lib.h"

namespace {

class PreviewBus : public CKSMPCommandHandler {
public:
    PreviewBus() { SetHandlerName("PREVIEW"); }
    int OnExecute(CKSMPParser*) override { return 1; }
};

void PumpFor(DWORD milliseconds)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < milliseconds;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(10);
    }
}

// Wine has no list of shell windows: the browser watcher says so in a box when the panel starts.
// It is answered as a user would, so the panel comes up.
DWORD WINAPI AnswerWatcherBox(LPVOID) noexcept
{
    if (HWND box = wintest::WaitForOwnWindow("#32770", "Kelvara", std::chrono::seconds(20)))
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    return 0;
}

// Opens the favourites menu's second pop-up (the empty group) once the menu is up.
DWORD WINAPI OpenEmptyGroup(LPVOID) noexcept
{
    HWND menu = wintest::WaitForOwnWindow("#32768", nullptr, std::chrono::seconds(20));
    if (!menu) return 0;
    for (const WPARAM key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT}) {
        PostMessageA(menu, WM_KEYDOWN, key, 0);
        Sleep(150);
    }
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR line, int)
{
    fw::App::InitCommonControls();
    WSADATA winsock{};
    WSAStartup(MAKEWORD(2, 2), &winsock);
    const bool collapsed = strstr(line, "collapsed") != nullptr;
    const bool favourites = strstr(line, "favourites") != nullptr;
    CUtilityLib::WriteRegistry(HKEY_CURRENT_USER, "Software\\Kelvara\\Kelvara", "FirstRun", 1);

    StandInService service;
    if (!service.Start()) return 1;
    service.Admin({"add-group", altest::kDemoUser, "빈 그룹"});
    service.Admin({"add-entry", altest::kDemoUser, "http://rnd.example.com", "--group", "포털", "--desc", "R&D 센터"});
    service.Admin({"add-entry", altest::kDemoUser, "ftp://files.example.com/pub", "--group", "포털", "--userid", "demo",
                   "--password", "p@ss", "--desc", "자료실"});
    service.Admin({"add-entry", altest::kDemoUser, "https://mail.example.com", "--group", "Default", "--userid", "demo",
                   "--password", "x", "--desc", "Mail"});
    altest::SyncSession sync(service.Port("sync"));
    PreviewBus bus;
    CKSMPCommandHandler::SetGlobalString("USER_ID", altest::kDemoUser);
    CContainerDlg dialog;
    dialog.Create();
    CloseHandle(CreateThread(nullptr, 0, &AnswerWatcherBox, nullptr, 0, nullptr));
    // After the dialog: the latest registration of the name answers the component's data manager.
    altest::ClientLsinStub lsin(service.Port("cp"));
    PumpFor(800);
    CKSMPParser success("PREVIEW", "CONTAINER_DLG", "login_success");
    bus.Execute(&success, 1);
    ShowWindow(dialog.LoginDialog()->Hwnd(), SW_HIDE);
    PumpFor(2500);
    HWND panel = dialog.Components().empty() ? nullptr : static_cast<HWND>(dialog.Components().front().window);
    if (!panel) return 2;
    // The panel draws its own title strip; the main dialog's caption would cover the panel's
    // lower part (the container is sized to its components) and all of the collapsed bar.
    SetWindowLongPtrA(dialog.Hwnd(), GWL_STYLE, GetWindowLongPtrA(dialog.Hwnd(), GWL_STYLE) & ~WS_CAPTION);
    SetWindowPos(dialog.Hwnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    // Every group open, as a member who uses them all has left them.
    HWND tree = GetDlgItem(panel, 22000);
    for (LPARAM group = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0); group;
         group = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, group))
        SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, group);
    if (collapsed) PostMessageA(panel, 0x7401, 302, reinterpret_cast<LPARAM>(panel));
    if (favourites) {
        // The menu's own loop ends it after the screenshot, so the program ends and stops the service.
        SetTimer(nullptr, 0, 12000, [](HWND, UINT, UINT_PTR, DWORD) { EndMenu(); });
        CloseHandle(CreateThread(nullptr, 0, &OpenEmptyGroup, nullptr, 0, nullptr));
        PostMessageA(panel, WM_RBUTTONUP, 0, MAKELPARAM(60, 6));
    }
    PumpFor(12000);
    DestroyWindow(dialog.Hwnd());
    return 0;
}
