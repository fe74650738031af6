// The stand-in service for the tests under Wine.
#include "tests/container/stand_in_service_win.h"

#include <windows.h>

#include <fstream>
#include <sstream>

#include "common/global_info.h"
#include "util/utility_lib.h"

namespace signin_test {
namespace {

// Prefixes the Wine drive letter and turns each slash into a backslash, so
// "/tmp/kelvara_signin_42_1" becomes "Z:\tmp\kelvara_signin_42_1".
std::string WindowsPath(const std::string& unixPath)
{
    std::string out = "Z:" + unixPath;
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

// Wraps the argument in double quotes and puts a backslash before each embedded quote, so a"b
// becomes "a\"b". Every other character, backslashes included, passes through unchanged.
std::string Quote(const std::string& arg)
{
    std::string out = "\"";
    for (char c : arg) {
        if (c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Any readable attributes count, so a folder at the path also counts as existing.
bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A file that cannot be opened yields an empty string, which Port reads as no servers and Admin
// passes on as empty output.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts the instances made in this process, so two services in one test program get separate
// folders.
int g_sequence = 0;

}  // namespace

StandInService::StandInService()
{
    // Process id plus sequence: the second instance in process 42 gets "/tmp/kelvara_signin_42_2".
    m_unixDir = "/tmp/kelvara_signin_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++g_sequence);
    m_windowsDir = WindowsPath(m_unixDir);
    // Clears anything left under the same name by an earlier process with the same id before the
    // folder is made afresh.
    CUtilityLib::SHDeleteDirectoryAll(m_windowsDir);
    CreateDirectoryA(m_windowsDir.c_str(), nullptr);
}

StandInService::~StandInService()
{
    // Stops the service before its folder is deleted.
    Stop();
    CUtilityLib::SHDeleteDirectoryAll(m_windowsDir);
}

bool StandInService::Run(const std::vector<std::string>& args, int timeoutMs, int* status)
{
    // Each run gets a new token, and its status and admin files carry that number, so a file left
    // by an earlier run is never read as this run's result.
    const std::string token = std::to_string(++m_token);
    // Run({"start","-x"}) with token 3 gives: start.exe /unix /bin/sh "<script>" 3 "start"
    // "/tmp/..." "-x". The Unix folder always comes right after the verb.
    std::string command = std::string("C:\\windows\\system32\\start.exe /unix /bin/sh ") +
                          Quote(KELVARA_SIGNIN_SERVICE_SCRIPT) + " " + token;
    for (std::size_t i = 0; i < args.size(); ++i) {
        command += " " + Quote(args[i]);
        if (i == 0) command += " " + Quote(m_unixDir);
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process))
        return false;
    // The result is taken from the status file, not from the process, so both handles are closed
    // at once.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const std::string done = m_windowsDir + "\\status." + token;
    // The signed difference becomes positive only once the deadline has passed, and this still
    // holds when the tick counter wraps.
    const DWORD deadline = GetTickCount() + static_cast<DWORD>(timeoutMs);
    while (!FileExists(done)) {
        if (static_cast<int>(GetTickCount() - deadline) > 0) return false;
        Sleep(20);
    }
    // The status file holds the script's exit code as text. Only 0 counts as success.
    const int code = atoi(ReadAll(done).c_str());
    if (status) *status = code;
    return code == 0;
}

bool StandInService::Start(const std::vector<std::string>& extra)
{
    std::vector<std::string> args{"start"};
    args.insert(args.end(), extra.begin(), extra.end());
    // Build gets 900000 ms (15 minutes); the other verbs get 15 or 30 seconds.
    return Run(args, 30000);
}

bool StandInService::Build() { return Run({"build"}, 900000); }

bool StandInService::Kill() { return Run({"kill"}, 15000); }

bool StandInService::Stop() { return Run({"stop"}, 15000); }

int StandInService::Admin(const std::vector<std::string>& args, std::string* out)
{
    std::vector<std::string> all{"admin"};
    all.insert(all.end(), args.begin(), args.end());
    // Stays -1 when the process could not be started or no status file appeared in time.
    int status = -1;
    Run(all, 30000, &status);
    if (out) *out = ReadAll(m_windowsDir + "\\admin." + std::to_string(m_token));
    return status;
}

std::uint16_t StandInService::Port(const std::string& server) const
{
    std::istringstream lines(ReadAll(m_windowsDir + "\\listen.txt"));
    std::string name, host;
    int port = 0;
    while (lines >> name) {
        if (name == "ready") break;
        lines >> host >> port;
        if (name == server) return static_cast<std::uint16_t>(port);
    }
    return 0;
}

void StandInService::PointLoginServer() const
{
    theGlobal.WritePrivateString("LOGIN_SVR", "Host", "127.0.0.1", "SERVER_INFO");
    // Gets 0 when listen.txt does not list "login".
    theGlobal.WritePrivateInt("LOGIN_SVR", "Port", Port("login"), "SERVER_INFO");
}

bool BuildService()
{
    // The static lambda runs once per program, and its builder's folder goes when the lambda
    // returns. A failed build is remembered and never retried.
    static const bool built = [] {
        StandInService builder;
        return builder.Build();
    }();
    return built;
}

}  // namespace signin_test
