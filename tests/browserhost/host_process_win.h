// KelvaraBrowserHost.exe started as the browser starts it, with its standard input and output on
// pipes of the test: requests framed in, answers framed out. The waits run the test thread's
// messages, since the component answers on that thread.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "framework/handle.h"
#include "tests/support/child_process_win.h"

namespace hosttest {

// The built host program (Windows path).
std::string HostProgram();

class HostProcess {
public:
    HostProcess();
    bool Started() const { return m_child && m_child->Id() != 0; }
    // One request (JSON text) and its answer; empty when none came within the limit.
    std::string Ask(const std::string& json, DWORD limitMs = 10000);
    // One request without waiting for its answer (nor running messages); false when it could not
    // be written.
    bool Send(const std::string& json);
    // Ends the host at once, as a crash or the task manager would; true once it has ended.
    bool Kill(DWORD limitMs = 10000);
    // Closes the host's input as the browser does at its end; the host's exit code.
    DWORD Close(DWORD limitMs = 10000);

private:
    bool ReadExactly(char* buffer, DWORD size, DWORD limitMs);

    fw::UniqueHandle m_toHost;
    fw::UniqueHandle m_fromHost;
    std::unique_ptr<wintest::ChildProcess> m_child;
};

}  // namespace hosttest
