// component_start_probe.exe REFUSED OUT: loads KelvaraComp.dll, makes the library's window
// creation fail for the window titled REFUSED (or, for "WSAStartup", the sockets layer's start),
// and calls Create. The boxes the library shows are written to the file OUT as
// "caption|text|flags" lines and answered with OK. Its exit code is the library's when the start
// ends the process, else 0 (Create gave a window), 4 (Create gave none) or 2 (no library).
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

#include "tests/support/import_hook_win.h"

namespace {

std::string g_refused;
std::string g_out;
void* g_createWindow = nullptr;

int WINAPI RecordBox(HWND, LPCSTR text, LPCSTR caption, UINT flags)
{
    if (FILE* out = std::fopen(g_out.c_str(), "ab")) {
        std::fprintf(out, "%s|%s|%u\n", caption ? caption : "", text ? text : "", flags);
        std::fclose(out);
    }
    return IDOK;
}

HWND WINAPI RefuseOne(DWORD exStyle, LPCSTR type, LPCSTR title, DWORD style, int x, int y, int width, int height,
                      HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter)
{
    if (title && g_refused == title) return nullptr;
    using Create = HWND(WINAPI*)(DWORD, LPCSTR, LPCSTR, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE, LPVOID);
    return reinterpret_cast<Create>(g_createWindow)(exStyle, type, title, style, x, y, width, height, parent, menu,
                                                    instance, parameter);
}

int WINAPI RefuseSockets(WORD, LPVOID) { return 10091; }  // WSASYSNOTREADY

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return 3;
    g_refused = argv[1];
    g_out = argv[2];
    HWND host = CreateWindowExA(0, "STATIC", "probe", WS_POPUP, 0, 0, 300, 400, nullptr, nullptr, nullptr, nullptr);
    HMODULE library = LoadLibraryA("KelvaraComp.dll");
    if (!library || !host) return 2;
    wintest::ImportHook boxes(library, "user32.dll", "MessageBoxA", reinterpret_cast<void*>(&RecordBox));
    wintest::ImportHook windows(library, "user32.dll", "CreateWindowExA", reinterpret_cast<void*>(&RefuseOne));
    std::optional<wintest::ImportHook> sockets;
    if (g_refused == "WSAStartup")
        sockets.emplace(library, "ws2_32.dll", "WSAStartup", reinterpret_cast<void*>(&RefuseSockets));
    if (!boxes || !windows || (sockets && !*sockets)) return 2;
    g_createWindow = windows.Original();
    using CreateComponent = HWND(WINAPI*)(HWND, int, int);
    auto create = reinterpret_cast<CreateComponent>(reinterpret_cast<void*>(GetProcAddress(library, "Create")));
    if (!create) return 2;
    return create(host, 0, 0) ? 0 : 4;
}
