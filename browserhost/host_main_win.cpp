// KelvaraBrowserHost.exe: the browser starts it for our extension and talks to it over stdin
// and stdout; it answers each request with what the running component says.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "browserhost/component_client.h"
#include "browserhost/host_session.h"

int main()
{
    // Text mode would turn a length byte 0x0A into 0D 0A and a 0x1A into the end of the input.
    if (_setmode(_fileno(stdin), _O_BINARY) == -1 || _setmode(_fileno(stdout), _O_BINARY) == -1) return 1;
    const browserhost::ReadExactly read = [](char* buffer, std::size_t size) {
        return std::fread(buffer, 1, size, stdin) == size;
    };
    const browserhost::WriteAll write = [](std::string_view bytes) {
        return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
    };
    browserhost::ConnectToRunningComponent();
    return browserhost::ServeBrowser(read, write, browserhost::AskRunningComponent);
}
