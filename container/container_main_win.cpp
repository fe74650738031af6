// KelvaraContainer: single start, the command line, the main dialog's modal run, then the
// launcher self-update and the restart. The program's whole life is the dialog's modal run.
#include <winsock2.h>
#include <windows.h>

#include <ole2.h>

#include <cstdlib>

#include "container/after_dialog.h"
#include "container/container_dlg.h"
#include "container/container_resource.h"
#include "container/start_line.h"
#include "framework/app.h"
#include "framework/handle.h"
#include "framework/message_box.h"
#include "framework/window.h"
#include "util/utility_lib.h"

namespace {

const char* const kCaption = "Kelvara";

// Whether this process may run: not while the launcher works, and only once. On false the
// mutex is released and the user has been told, or the running instance brought forward.
bool TakeSingleInstance(fw::UniqueHandle& mutex)
{
    fw::UniqueHandle patcher(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "KelvaraPatcher"));
    if (patcher) {
        patcher.reset();
        fw::ShowMessage(nullptr, "Kelvara 클라이언트가 이미 실행 중입니다...", kCaption, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    mutex.reset(CreateMutexA(nullptr, FALSE, "KelvaraClientProgram"));
    // An abandoned mutex was held by an instance that died: the record it left is stale, run.
    const DWORD wait = mutex ? WaitForSingleObject(mutex.get(), 0) : WAIT_FAILED;
    if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) return true;

    char record[21] = {};
    CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, kAppHandlesKey, nullptr, record, 20);
    HWND running = reinterpret_cast<HWND>(static_cast<INT_PTR>(atol(record)));
    if (running && IsWindow(running))
        SetForegroundWindow(running);
    else
        fw::ShowMessage(nullptr, "Kelvara 클라이언트가 이미 실행 중입니다....", kCaption, MB_OK | MB_ICONINFORMATION);
    mutex.reset();
    return false;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    fw::UniqueHandle mutex;
    if (!TakeSingleInstance(mutex)) return 0;

    WSADATA sockets{};
    if (WSAStartup(MAKEWORD(1, 1), &sockets) != 0) {
        char text[256] = {};
        LoadStringA(instance, IDS_SOCKET_INIT_FAILED, text, sizeof text);
        fw::ShowMessage(nullptr, text, kCaption, MB_OK | MB_ICONERROR);
        return 0;
    }
    fw::App::InitCommonControls();
    // The components host browser controls: OLE for the whole run of the dialog.
    const bool ole = SUCCEEDED(OleInitialize(nullptr));

    {
        // A hidden owner keeps the main dialog off every taskbar, also those that do not heed
        // the tool-window style.
        fw::Window owner;
        owner.Create(WS_EX_TOOLWINDOW, "", WS_POPUP, 0, 0, 0, 0);
        CContainerDlg dialog;
        const StartLine line = ReadStartLine(fw::App::CommandLine());
        CKSMPCommandHandler::SetGlobalInt("CMD_R", line.restart);
        CKSMPCommandHandler::SetGlobalString("CMD_RMSG", line.message.c_str());
        dialog.DoModal(owner.Hwnd());
    }
    if (ole) OleUninitialize();
    if (mutex) ReleaseMutex(mutex.get());
    mutex.reset();

    const std::string module = OwnModulePath();
    MoveLauncherUpdate(module);
    if (CKSMPCommandHandler::GetGlobalInt("Restart") == 1)
        StartRestartedInstance(module, CKSMPCommandHandler::GetGlobalString("RestartMsg"));
    WSACleanup();
    return 0;
}
