// Child processes of the Windows tests.
#include "tests/support/child_process_win.h"

namespace wintest {

std::string TestBinFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string file(path);
    // When GetModuleFileNameA fails, the path is empty, rfind gives npos, and the whole empty
    // string is returned.
    return file.substr(0, file.rfind('\\'));
}

ChildProcess::ChildProcess(std::string commandLine, const std::string& folder)
    : ChildProcess(std::move(commandLine), folder, nullptr, nullptr)
{
}

ChildProcess::ChildProcess(std::string commandLine, const std::string& folder, HANDLE input, HANDLE output)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // Handles are inherited only when redirecting. Standard error always stays the parent's.
    const bool redirect = input != nullptr || output != nullptr;
    if (redirect) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input;
        startup.hStdOutput = output;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION info{};
    // CreateProcessA may write into the command-line buffer, so it gets the string's own writable
    // data.
    if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, redirect, 0, nullptr, folder.c_str(), &startup,
                       &info)) {
        // Only the process handle is kept. On failure m_process stays empty and m_id stays 0.
        CloseHandle(info.hThread);
        m_process.reset(info.hProcess);
        m_id = info.dwProcessId;
    }
}

ChildProcess::~ChildProcess()
{
    // A zero-timeout wait that times out means the child still runs. It is then terminated and
    // awaited for at most five seconds.
    if (m_process && WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(m_process.get(), 1);
        WaitForSingleObject(m_process.get(), 5000);
    }
}

bool ChildProcess::HasEnded() const { return !m_process || WaitForSingleObject(m_process.get(), 0) == WAIT_OBJECT_0; }

DWORD ChildProcess::WaitExit(DWORD milliseconds)
{
    // STILL_ACTIVE is also returned when no process was started.
    if (!m_process || WaitForSingleObject(m_process.get(), milliseconds) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(m_process.get(), &code);
    return code;
}

}  // namespace wintest
