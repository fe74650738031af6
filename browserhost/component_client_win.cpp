// Asking the running component over its pipe (see component_client.h).
#include "browserhost/component_client.h"

#include <windows.h>

#include "autologin/browser_pipe_name.h"
#include "framework/handle.h"

namespace browserhost {
namespace {

// A component busy with another browser's question frees its pipe within this time.
constexpr DWORD kBusyWaitMs = 2000;

autologin::BrowserLogin NotSignedIn()
{
    autologin::BrowserLogin answer;
    answer.status = autologin::BrowserLogin::Status::kNotSignedIn;
    return answer;
}

fw::Unique<fw::FileHandlePolicy> Connect(const std::string& name)
{
    const ULONGLONG deadline = GetTickCount64() + kBusyWaitMs;
    for (;;) {
        // Identification only: whoever serves the pipe may learn who asks but not act as us.
        fw::Unique<fw::FileHandlePolicy> pipe(CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                                           OPEN_EXISTING, SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                                                           nullptr));
        if (pipe || GetLastError() != ERROR_PIPE_BUSY) return pipe;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline || !WaitNamedPipeA(name.c_str(), static_cast<DWORD>(deadline - now))) return pipe;
    }
}

}  // namespace

autologin::BrowserLogin AskRunningComponent(const std::string& origin)
{
    const std::string name = autologin::BrowserPipeName();
    if (name.empty() || origin.size() > autologin::kMaxPipeRequestBytes) return NotSignedIn();
    fw::Unique<fw::FileHandlePolicy> pipe = Connect(name);
    if (!pipe) return NotSignedIn();
    DWORD mode = PIPE_READMODE_MESSAGE;
    if (!SetNamedPipeHandleState(pipe.get(), &mode, nullptr, nullptr)) return NotSignedIn();
    DWORD written = 0;
    if (!WriteFile(pipe.get(), origin.data(), static_cast<DWORD>(origin.size()), &written, nullptr) ||
        written != origin.size())
        return NotSignedIn();
    std::string message(autologin::kMaxPipeAnswerBytes, '\0');
    DWORD read = 0;
    if (!ReadFile(pipe.get(), message.data(), static_cast<DWORD>(message.size()), &read, nullptr)) return NotSignedIn();
    const auto answer = autologin::DecodeBrowserLogin(std::string_view(message.data(), read));
    return answer ? *answer : NotSignedIn();
}

}  // namespace browserhost
