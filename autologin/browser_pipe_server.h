// The component's answers to the browser host: a pipe only the current user's processes can open,
// served by a thread of its own, that accepts only our installed host program as its client and
// hands each origin it asks about to the user-interface thread, where the data manager is asked
// for the login ("get_info_by_domain" with the watcher's domain tries). The component window
// starts it and stops it; once stopped (signing out, a forced log-off, the window's end) nothing
// more is answered, and a request being answered is cut off.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "autologin/browser_pipe_message.h"
#include "framework/handle.h"
#include "framework/window.h"
#include "protocol/ksmp_command_handler.h"

namespace autologin {

class BrowserPipeServer : private fw::Window {
public:
    // The installed host program beside the component's module (KelvaraBrowserHost.exe).
    static std::wstring InstalledHostPath();

    // hostPath: the only program whose processes are answered.
    explicit BrowserPipeServer(std::wstring hostPath = InstalledHostPath());
    ~BrowserPipeServer() override;

    // On the user-interface thread. False when the pipe cannot be made (another program holds
    // its name) or the window or the thread cannot be started.
    bool Start();
    // On the user-interface thread; waits for the pipe's thread to end.
    void Stop() noexcept;
    bool Running() const noexcept { return m_thread.joinable(); }

    // Connections refused because the client was not the host program (for the tests).
    int Refused() const noexcept { return m_refused; }

private:
    struct Request;
    class Sender : public CKSMPCommandHandler {
        int OnExecute(CKSMPParser*) override { return 0; }
    };

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A new instance of the pipe; the first one claims the name.
    fw::Unique<fw::FileHandlePolicy> NewInstance(bool first) noexcept;
    void Serve(fw::Unique<fw::FileHandlePolicy> pipe) noexcept;
    // One connected client: its requests until it closes, falls silent or the server stops.
    void Converse(HANDLE pipe) noexcept;
    bool IsHostProcess(HANDLE pipe) const noexcept;
    // Hands the origin to the user-interface thread; false when the server stops first.
    bool AskUiThread(const std::string& origin, std::string& answer) noexcept;
    BrowserLogin LookUp(const std::string& origin);

    std::wstring m_hostPath;
    std::string m_pipeName;
    Sender m_sender;
    struct LocalMemoryPolicy {
        using pointer = void*;
        static pointer Invalid() noexcept { return nullptr; }
        static void Close(pointer p) noexcept { LocalFree(p); }
    };
    fw::Unique<LocalMemoryPolicy> m_descriptor;  // only the user's own processes may open the pipe
    fw::Unique<fw::KernelHandlePolicy> m_stop;
    std::thread m_thread;
    std::mutex m_mutex;
    std::deque<std::shared_ptr<Request>> m_queue;
    std::atomic<int> m_refused{0};
};

}  // namespace autologin
