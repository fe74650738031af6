// A program a Windows test starts as a child process: started in a folder of its own, waited
// for with a limit, and ended with the test when it is still running.
#pragma once

#include <windows.h>

#include <string>

#include "framework/handle.h"

namespace wintest {

// The folder of the test programs (and of the programs they start).
std::string TestBinFolder();

class ChildProcess {
public:
    // Starts the command line in the folder; Id() is 0 when the start failed.
    ChildProcess(std::string commandLine, const std::string& folder);
    // The same with the child's standard input and output on the given inheritable handles.
    ChildProcess(std::string commandLine, const std::string& folder, HANDLE input, HANDLE output);
    ~ChildProcess();  // ends the process if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    DWORD Id() const { return m_id; }
    HANDLE Handle() const { return m_process.get(); }
    bool HasEnded() const;
    // The exit code, or STILL_ACTIVE when it did not end in time.
    DWORD WaitExit(DWORD milliseconds);

private:
    fw::UniqueHandle m_process;
    DWORD m_id = 0;
};

}  // namespace wintest
