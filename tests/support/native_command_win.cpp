// Linux commands from a test under Wine.
#include "tests/support/native_command.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/support/message_pump_win.h"

namespace native {

namespace {

std::string ReadFileText(const std::string& winePath)
{
    std::ifstream in(winePath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A marker file path of its own below /tmp; never a TempFolder's, whose names end in a digit.
std::string MarkerPath()
{
    static int counter = 0;
    return "/tmp/kelvara-native-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter) + ".status";
}

// One argument of a Windows command line: Wine splits the line by those rules into the argv of
// the Linux program.
std::string WindowsArgument(const std::string& text)
{
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

// Starts /bin/sh with the script; in a session of its own (so also a process group of its own,
// led by the shell) when asked.
bool Launch(const std::string& script, bool ownSession = false)
{
    std::string command = std::string(ownSession ? "/usr/bin/setsid " : "") + "/bin/sh -c " + WindowsArgument(script);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return false;
    // For a Linux program Wine hands back no process handle and an arbitrary thread handle
    // value: closing it could close a handle of this test. Neither is touched.
    return true;
}

// Waits for a marker file holding a whole line.
bool WaitMarker(const std::string& marker, unsigned timeoutMs, std::string& text)
{
    const std::string path = WinePath(marker);
    if (!wintest::WaitUntil(
            [&] {
                text = ReadFileText(path);
                return !text.empty() && text.back() == '\n';
            },
            std::chrono::milliseconds(timeoutMs)))
        return false;
    DeleteFileA(path.c_str());
    return true;
}

}  // namespace

std::string WinePath(const std::string& linuxPath)
{
    std::string path = "Z:" + linuxPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string Quote(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

int Run(const std::string& command, unsigned timeoutMs)
{
    const std::string marker = MarkerPath();
    const std::string output = marker + ".out";
    const std::string group = marker + ".pid";
    // Wine hands the Linux program this program's standard output and error, and whatever holds
    // them keeps the pipe that the test's runner reads open: a command still running after this
    // program has ended would make the runner wait for it. So the shell leads a process group of
    // its own with its output in a file (copied to this program's error output afterwards), and a
    // command past its limit is ended with everything it started. The status is written under
    // another name first, so the test never reads half a line.
    if (!Launch("exec </dev/null >" + output + " 2>&1; echo $$ > " + group + "; (" + command + "); echo $? > " +
                    marker + ".part; mv " + marker + ".part " + marker,
                true))
        return -1;
    std::string status;
    const bool ended = WaitMarker(marker, timeoutMs, status);
    if (!ended) {
        // The shell's id is its group's; without it (the shell never started) nothing is signalled.
        const int leader = std::atoi(ReadFileText(WinePath(group)).c_str());
        if (leader > 0)
            Run("kill -KILL -" + std::to_string(leader) + " 2>/dev/null; rm -f " + marker + " " + marker + ".part",
                10000);
    }
    const std::string printed = ReadFileText(WinePath(output));
    if (!printed.empty()) std::fwrite(printed.data(), 1, printed.size(), stderr);
    DeleteFileA(WinePath(output).c_str());
    DeleteFileA(WinePath(group).c_str());
    return ended ? std::atoi(status.c_str()) : -1;
}

int Start(const std::string& command)
{
    const std::string marker = MarkerPath();
    if (!Launch("exec >/dev/null 2>&1 </dev/null; " + command + " & echo $! > " + marker + ".part; mv " + marker +
                ".part " + marker))
        return 0;
    std::string pid;
    if (!WaitMarker(marker, 10000, pid)) return 0;
    return std::atoi(pid.c_str());
}

void Stop(int pid, const char* signal)
{
    if (pid <= 0) return;
    const std::string id = std::to_string(pid);
    // Gone, or a zombie its new parent has not reaped yet.
    const std::string gone = "{ ! kill -0 " + id + " 2>/dev/null || [ \"$(cut -d' ' -f3 /proc/" + id +
                             "/stat 2>/dev/null)\" = Z ]; }";
    Run(std::string("kill -") + signal + " " + id + " 2>/dev/null; for i in $(seq 1 100); do " + gone +
        " && exit 0; sleep 0.1; done; kill -KILL " + id + " 2>/dev/null; exit 0");
}

TempFolder::TempFolder(const char* what)
{
    static int counter = 0;
    m_linux = "/tmp/kelvara-" + std::string(what) + "-" + std::to_string(GetCurrentProcessId()) + "-" +
              std::to_string(++counter);
    Run("rm -rf " + Quote(m_linux) + " && mkdir -p " + Quote(m_linux));
}

TempFolder::~TempFolder() { Run("rm -rf " + Quote(m_linux)); }

}  // namespace native
