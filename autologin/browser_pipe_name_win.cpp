// The per-user pipe name (see browser_pipe_name.h).
#include "autologin/browser_pipe_name.h"

#include <windows.h>
#include <sddl.h>

#include <vector>

#include "framework/handle.h"

namespace autologin {

std::string CurrentUserSid()
{
    fw::Unique<fw::KernelHandlePolicy> token;
    // The first GetTokenInformation call only reports the size it needs. The second call fills a
    // buffer of that size.
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return {};
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) return {};
    std::vector<unsigned char> buffer(size);
    if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
    char* text = nullptr;
    // ConvertSidToStringSidA allocates the text with LocalAlloc, so it is copied and then freed
    // with LocalFree.
    if (!ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) return {};
    std::string sid = text;
    LocalFree(text);
    return sid;
}

std::string BrowserPipeName()
{
    const std::string sid = CurrentUserSid();
    if (sid.empty()) return {};
    DWORD session = 0;
    // If the session id cannot be read, session stays 0. For SID S-1-5-21-1-2-3-1001 in session 1,
    // the name ends in ".S-1-5-21-1-2-3-1001.1".
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    return "\\\\.\\pipe\\Kelvara.BrowserFill." + sid + "." + std::to_string(session);
}

}  // namespace autologin
