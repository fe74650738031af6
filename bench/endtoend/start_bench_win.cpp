// Start of the installed client under Wine: from the launcher's process start to the signed-in
// container showing its panel with the user's tree, and the container's private memory then
// (the private pages of its Linux process: Wine keeps no per-process commit charge), with
// the stored logins the service holds; once with a patch waiting (the launcher fetches it first)
// and once with nothing to patch. The reference, measured in the same run: the private memory of
// a minimal Win32 program (this program with --idle-window: one window and a message loop).
//   start_bench.exe CLIENT_FOLDER LOGIN_PORT LOGINS     (run_start_bench.sh prepares all)
//   start_bench.exe --idle-window
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "common/global_info.h"
#include "tests/support/native_command.h"

namespace {

using Clock = std::chrono::steady_clock;
const char* const kUser = "demo@kelvara.test";
const char* const kPassword = "demo1234";
constexpr double kGoalMb = 30.0;

struct Child {
    PROCESS_INFORMATION info{};
    bool started = false;
    explicit Child(std::string line, const std::string& folder = {})
    {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 folder.empty() ? nullptr : folder.c_str(), &startup, &info) != 0;
    }
    ~Child()
    {
        if (!started) return;
        if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info.hProcess, 1);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    bool Wait(DWORD ms) const { return started && WaitForSingleObject(info.hProcess, ms) == WAIT_OBJECT_0; }
};

std::string ModuleFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string file(path);
    return file.substr(0, file.rfind('\\'));
}

std::string Caption(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// The container's main dialog named by the running-instance record, or null.
HWND ContainerWindow()
{
    char record[64] = {};
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\AppHandles", 0, KEY_READ, &key))
        return nullptr;
    DWORD size = sizeof record - 1;
    const LONG read = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(record), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS) return nullptr;
    const HWND window = reinterpret_cast<HWND>(static_cast<INT_PTR>(atol(record)));
    return window && IsWindow(window) ? window : nullptr;
}

// The site tree below the container's window (the panel), or null.
HWND TreeOf(HWND container)
{
    HWND found = nullptr;
    EnumChildWindows(
        container,
        [](HWND child, LPARAM param) -> BOOL {
            char name[32] = {};
            GetClassNameA(child, name, sizeof name);
            if (_stricmp(name, WC_TREEVIEWA) != 0) return TRUE;
            *reinterpret_cast<HWND*>(param) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Answers a message box of the process ("No" where it asks, else OK): under Wine, which has no
// Internet Explorer, the panel says so as it starts, and asks once whether to import the browser's
// favourites as it ends. A message box's text control has the id 0xFFFF.
void AnswerMessageBoxes(DWORD process)
{
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            char name[32] = {};
            GetClassNameA(window, name, sizeof name);
            if (owner != static_cast<DWORD>(param) || strcmp(name, "#32770") != 0 || !IsWindowVisible(window) ||
                !GetDlgItem(window, 0xFFFF))
                return TRUE;
            PostMessageA(window, WM_COMMAND, GetDlgItem(window, IDNO) ? IDNO : IDOK, 0);
            return TRUE;
        },
        static_cast<LPARAM>(process));
}

DWORD ProcessOf(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process;
}

// Private memory of the Linux process whose command line holds both words: Private_Clean and
// Private_Dirty of its smaps_rollup. Wine does not fill PROCESS_MEMORY_COUNTERS_EX.PrivateUsage
// for another process, so both the container and the reference are measured this way.
SIZE_T PrivateBytes(const std::string& word1, const std::string& word2)
{
    static int counter = 0;
    const std::string out = "/tmp/kelvara-start-bench-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    native::Run("for d in /proc/[0-9]*; do c=$({ tr '\\0' ' ' < $d/cmdline; } 2>/dev/null); case \"$c\" in *" +
                native::Quote(word1) + "*" + native::Quote(word2) + "*) awk '/^Private_(Clean|Dirty):/ {s += $2} END {print s}' " +
                "$d/smaps_rollup;; esac; done > " + out);
    std::ifstream in(native::WinePath(out));
    SIZE_T kb = 0;
    for (SIZE_T value = 0; in >> value;) kb = std::max(kb, value);
    in.close();
    DeleteFileA(native::WinePath(out).c_str());
    return kb * 1024;
}

double Mb(SIZE_T bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// Ends the container as its tray menu's exit would, and waits for it.
bool CloseContainer(HWND window)
{
    const DWORD process = ProcessOf(window);
    HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, process);
    if (!handle) return false;
    PostMessageA(window, WM_CLOSE, 0, 0);
    bool ended = false;
    for (int i = 0; i < 300 && !ended; ++i) {
        ended = WaitForSingleObject(handle, 100) == WAIT_OBJECT_0;
        if (!ended) AnswerMessageBoxes(process);
    }
    CloseHandle(handle);
    return ended;
}

struct Start {
    double seconds = -1;
    SIZE_T privateBytes = 0;
    int treeItems = -1;  // -1: no panel
};

// Launcher start to the signed-in container with its tree filled (logins + groups items at least).
Start MeasureStart(const std::string& folder, int logins)
{
    // The container of an earlier start is gone (CloseContainer waited), but its window handle
    // could come round again: only a new process counts.
    static DWORD earlier = 0;
    Start result;
    const auto begin = Clock::now();
    Child launcher("\"" + folder + "\\Kelvara.exe\" ksmp:////CMDLINE?CMD_R:1=2", folder);
    if (!launcher.started) return result;
    const std::string signedIn = std::string("Kelvara (") + kUser + ")";
    HWND container = nullptr;
    const auto deadline = begin + std::chrono::seconds(120);
    while (Clock::now() < deadline) {
        container = ContainerWindow();
        if (container && ProcessOf(container) == earlier) container = nullptr;
        if (container) AnswerMessageBoxes(ProcessOf(container));
        if (container && Caption(container) == signedIn) {
            const HWND tree = TreeOf(container);
            if (tree) result.treeItems = static_cast<int>(SendMessageA(tree, TVM_GETCOUNT, 0, 0));
            if (tree && result.treeItems >= logins) break;
            // Without a panel the container counts as ready once signed in.
            if (!tree && Clock::now() - begin > std::chrono::seconds(100)) break;
        }
        Sleep(10);
    }
    if (!container || Caption(container) != signedIn) return result;
    result.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    earlier = ProcessOf(container);
    Sleep(1000);  // what it holds once settled
    // The client's folder is a temporary one of its own: its name tells the container apart.
    const std::string parent = folder.substr(0, folder.rfind('\\'));
    result.privateBytes = PrivateBytes(parent.substr(parent.rfind('\\') + 1), "KelvaraContainer.exe");
    if (!CloseContainer(container)) std::fprintf(stderr, "start_bench: the container did not end\n");
    return result;
}

// The first sign-in, typed as a user would with automatic sign-in ticked, so that the measured
// starts sign in by themselves.
bool SignInOnce(const std::string& folder)
{
    Child container("\"" + folder + "\\KelvaraContainer.exe\"", folder);
    const std::string typist = "\"" + ModuleFolder() + "\\SignInTypist.exe\"";
    Child fill(typist + " fill " + kUser + " " + kPassword);
    if (!fill.Wait(90000)) return false;
    Child press(typist + " press");
    if (!press.Wait(90000)) return false;
    const std::string signedIn = std::string("Kelvara (") + kUser + ")";
    for (int i = 0; i < 3000; ++i) {
        const HWND window = ContainerWindow();
        if (window) AnswerMessageBoxes(ProcessOf(window));
        if (window && Caption(window) == signedIn) return CloseContainer(window);
        Sleep(20);
    }
    return false;
}

SIZE_T ReferenceBytes()
{
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    Child idle("\"" + std::string(self) + "\" --idle-window");
    if (!idle.started) return 0;
    HWND window = nullptr;
    for (int i = 0; i < 1500 && !window; ++i) {
        window = FindWindowA("KelvaraBenchIdle", nullptr);
        if (!window) Sleep(20);
    }
    Sleep(1000);
    const SIZE_T bytes = PrivateBytes("start_bench.exe", "--idle-window");
    if (window) PostMessageA(window, WM_CLOSE, 0, 0);
    idle.Wait(10000);
    return bytes;
}

int IdleWindow()
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) noexcept -> LRESULT {
        if (m == WM_DESTROY) PostQuitMessage(0);
        return DefWindowProcA(w, m, wp, lp);
    };
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KelvaraBenchIdle";
    RegisterClassA(&wc);
    CreateWindowExA(0, wc.lpszClassName, "idle", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                    wc.hInstance, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
}

void Report(const char* what, const Start& s, SIZE_T reference)
{
    if (s.seconds < 0) {
        std::printf("%-26s did not reach the signed-in container\n", what);
        return;
    }
    std::printf("%-26s %6.2f s to the signed-in panel (%s), private %6.1f MB: %s the %.0f MB goal, %.1fx the minimal program\n",
                what, s.seconds,
                s.treeItems < 0 ? "no site tree shown" : (std::to_string(s.treeItems) + " tree items").c_str(),
                Mb(s.privateBytes), Mb(s.privateBytes) <= kGoalMb ? "within" : "OVER", kGoalMb,
                reference ? static_cast<double>(s.privateBytes) / static_cast<double>(reference) : 0.0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--idle-window") return IdleWindow();
    if (argc != 4) {
        std::fprintf(stderr, "usage: start_bench.exe CLIENT_FOLDER LOGIN_PORT LOGINS | --idle-window\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int logins = std::atoi(argv[3]);
    SetEnvironmentVariableA("KELVARA_TEST_LOGIN_PORT", argv[2]);
    theGlobal.WritePrivateString("LOGIN_SVR", "Host", "127.0.0.1", "SERVER_INFO");
    theGlobal.WritePrivateInt("LOGIN_SVR", "Port", std::atoi(argv[2]), "SERVER_INFO");
    if (!SignInOnce(folder)) {
        std::fprintf(stderr, "start_bench: the first sign-in did not succeed\n");
        return 1;
    }
    const Start patched = MeasureStart(folder, logins);
    const Start second = MeasureStart(folder, logins);
    const SIZE_T reference = ReferenceBytes();
    std::printf("client start under Wine, %d stored logins; minimal Win32 program: private %.1f MB\n", logins, Mb(reference));
    Report("start with a patch waiting", patched, reference);
    Report("second start, no patch", second, reference);
    return patched.seconds < 0 || second.seconds < 0 ? 1 : 0;
}
