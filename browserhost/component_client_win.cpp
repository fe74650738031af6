// Asking the running component over its pipe (see component_client.h).
#include "browserhost/component_client.h"

#include <windows.h>

#include <optional>

#include "autologin/browser_pipe_name.h"
#include "framework/handle.h"

namespace browserhost {
namespace {

// Every instance of the pipe busy: the component makes the next one within this time.
constexpr DWORD kBusyWaitMs = 2000;

autologin::BrowserLogin NotSignedIn()
{
    autologin::BrowserLogin answer;
    answer.status = autologin::BrowserLogin::Status::kNotSignedIn;
    return answer;
}

fw::Unique<fw::FileHandlePolicy> Connect()
{
    const std::string name = autologin::BrowserPipeName();
    if (name.empty()) return {};
    const ULONGLONG deadline = GetTickCount64() + kBusyWaitMs;
    for (;;) {
        // Identification only: whoever serves the pipe may learn who asks but not act as us.
        fw::Unique<fw::FileHandlePolicy> pipe(CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                                           OPEN_EXISTING, SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                                                           nullptr));
        if (pipe) {
            DWORD mode = PIPE_READMODE_MESSAGE;
            if (!SetNamedPipeHandleState(pipe.get(), &mode, nullptr, nullptr)) pipe.reset();
            return pipe;
        }
        if (GetLastError() != ERROR_PIPE_BUSY) return pipe;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline || !WaitNamedPipeA(name.c_str(), static_cast<DWORD>(deadline - now))) return pipe;
    }
}

// One question on the connection; nothing when the connection broke or the answer is no answer.
std::optional<autologin::BrowserLogin> Converse(HANDLE pipe, const std::string& origin)
{
    DWORD written = 0;
    if (!WriteFile(pipe, origin.data(), static_cast<DWORD>(origin.size()), &written, nullptr) || written != origin.size())
        return std::nullopt;
    std::string message(autologin::kMaxPipeAnswerBytes, '\0');
    DWORD read = 0;
    if (!ReadFile(pipe, message.data(), static_cast<DWORD>(message.size()), &read, nullptr)) return std::nullopt;
    return autologin::DecodeBrowserLogin(std::string_view(message.data(), read));
}

// One connection for the browser session: the component checks who connects once, not per page.
fw::Unique<fw::FileHandlePolicy>& KeptConnection()
{
    static fw::Unique<fw::FileHandlePolicy> pipe;
    return pipe;
}

}  // namespace

void ConnectToRunningComponent()
{
    fw::Unique<fw::FileHandlePolicy>& pipe = KeptConnection();
    if (!pipe) pipe = Connect();
}

autologin::BrowserLogin AskRunningComponent(const std::string& origin)
{
    // A connection the component has dropped (idle, or the component ended and maybe started
    // again) is made anew once.
    fw::Unique<fw::FileHandlePolicy>& pipe = KeptConnection();
    if (origin.size() > autologin::kMaxPipeRequestBytes) return NotSignedIn();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool fresh = !pipe;
        if (fresh) pipe = Connect();
        if (!pipe) return NotSignedIn();
        if (const auto answer = Converse(pipe.get(), origin)) return *answer;
        pipe.reset();
        if (fresh) break;
    }
    return NotSignedIn();
}

}  // namespace browserhost
