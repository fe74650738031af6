// The host program's input from the browser: arbitrary bytes through its frame reader, its JSON
// and its answers, with a component that answers in turn found (with awkward text), none and not
// signed in. Every answer must frame, and the component's pipe answers must decode as encoded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "autologin/browser_pipe_message.h"
#include "browserhost/host_session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t pos = 0;
    const browserhost::ReadExactly read = [&](char* buffer, std::size_t n) {
        const std::size_t take = std::min(n, input.size() - pos);
        input.copy(buffer, take, pos);
        pos += take;
        return take == n;
    };
    int turn = 0;
    const browserhost::AskComponent ask = [&](const std::string& origin) {
        autologin::BrowserLogin login;
        login.status = static_cast<autologin::BrowserLogin::Status>(turn++ % 3);
        if (login.status == autologin::BrowserLogin::Status::kFound) {
            login.userid = origin;
            login.passwd = input.substr(0, 64);
        }
        const auto decoded = autologin::DecodeBrowserLogin(autologin::EncodeBrowserLogin(login));
        if (!decoded || decoded->status != login.status || decoded->userid != login.userid ||
            decoded->passwd != login.passwd)
            std::abort();
        return login;
    };
    const browserhost::WriteAll write = [](std::string_view bytes) {
        if (bytes.size() < 4) std::abort();
        const auto answer = browserhost::ParseFlatObject(bytes.substr(4));
        if (!answer || answer->count("status") == 0) std::abort();  // the browser must get valid JSON
        return true;
    };
    browserhost::ServeBrowser(read, write, ask);
    autologin::DecodeBrowserLogin(input);
    return 0;
}
