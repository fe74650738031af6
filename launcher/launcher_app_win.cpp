// The launcher's start: its mutex, the running container, Windows sockets, the patcher dialog.
#include "launcher/launcher_app.h"

#include <winsock2.h>
#include <windows.h>

#include <cstdlib>

#include "framework/app.h"
#include "framework/message_box.h"
#include "launcher/launcher_texts.h"
#include "launcher/patcher_dlg.h"
#include "util/utility_lib.h"

namespace launcher {

namespace {

// The container writes its main window's handle here while it runs.
constexpr const char kAppHandlesKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\AppHandles";

void BringContainerForward()
{
    // The key's default value holds the window handle as decimal text. Text that atol cannot read
    // gives 0, which leads to the message box.
    char text[21] = {};
    HWND window = nullptr;
    if (CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, kAppHandlesKey, "", text, sizeof text))
        window = reinterpret_cast<HWND>(static_cast<INT_PTR>(std::atol(text)));
    // The stored handle may name a window that no longer exists; IsWindow filters that out.
    if (window && IsWindow(window))
        SetForegroundWindow(window);
    else
        fw::ShowMessage(nullptr, kTextClientRunning, kTextCaption, MB_OK | MB_ICONINFORMATION);
}

class WinsockScope {
public:
    // m_ok records whether startup succeeded, so the destructor calls WSACleanup only after a
    // successful start.
    WinsockScope() { m_ok = WSAStartup(MAKEWORD(2, 2), &m_data) == 0; }
    ~WinsockScope()
    {
        if (m_ok) WSACleanup();
    }
    bool ok() const { return m_ok; }

private:
    WSADATA m_data{};
    bool m_ok = false;
};

}  // namespace

int RunLauncher(const LauncherSettings& settings)
{
    LauncherMutexes mutexes;
    // CreateMutexA also returns a mutex another launcher already made. The zero-timeout wait, not
    // the creation, decides who owns it.
    mutexes.patcher.reset(CreateMutexA(nullptr, FALSE, "KelvaraPatcher"));
    // An abandoned mutex is acquired too: the launcher that held it has ended.
    const DWORD wait = mutexes.patcher ? WaitForSingleObject(mutexes.patcher.get(), 0) : WAIT_FAILED;
    // A timeout means another launcher owns the mutex. This handle is dropped before the message
    // is shown.
    if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) {
        mutexes.patcher.reset();
        fw::ShowMessage(nullptr, kTextLauncherRunning, kTextCaption, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    // The container's mutex is only opened, never created here. Finding it means the container
    // runs, so no dialog is shown.
    mutexes.container.reset(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "KelvaraClientProgram"));
    if (mutexes.container) {
        BringContainerForward();
        return 0;
    }

    WinsockScope winsock;
    if (!winsock.ok()) {
        fw::ShowMessage(nullptr, kTextSocketInitFailed, kTextCaption, MB_OK);
        return 0;
    }
    fw::App::InitCommonControls();
    // winsock was constructed before dialog, so Windows sockets stay started until the dialog has
    // been destroyed.
    CPatcherDlg dialog(settings, mutexes);
    dialog.DoModal();
    // Every path ends with exit code 0.
    return 0;
}

}  // namespace launcher
