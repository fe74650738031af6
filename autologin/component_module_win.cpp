// KelvaraComp.dll, the auto-login component: its one export, Create, makes the component window
// (which owns the data manager and the browser watcher) inside the container.
#include <winsock2.h>
#include <windows.h>

#include "autologin/component_window.h"
#include "autologin/component_window_resource.h"
#include "framework/app.h"
#include "framework/message_box.h"
#include "framework/window.h"

namespace {

// The sockets layer is started at the first Create rather than while the loader holds its lock.
bool StartSockets()
{
    static const bool started = [] {
        WSADATA data{};
        if (WSAStartup(MAKEWORD(1, 1), &data) == 0) return true;
        char text[256] = {};
        LoadStringA(fw::Window::ModuleInstance(), IDS_SOCKET_INIT_FAILED, text, sizeof text);
        fw::ShowMessage(nullptr, text, "오류", MB_OK | MB_ICONERROR);
        return false;
    }();
    return started;
}

}  // namespace

extern "C" __declspec(dllexport) HWND WINAPI Create(HWND parent, int x, int y)
{
    if (!StartSockets()) return nullptr;
    fw::App::InitCommonControls();
    auto* window = new CKelvaraCompDlg();
    if (!window->CreateComponent(parent, x, y)) {
        delete window;
        return nullptr;
    }
    return window->Hwnd();
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
