// The host program on the test's pipes (see host_process_win.h).
#include "tests/browserhost/host_process_win.h"

#include "browserhost/native_messaging.h"
#include "tests/support/message_pump_win.h"
#include "tests/support/native_command.h"

namespace hosttest {

// The build's host path is turned into a Windows path by native::WinePath; the tests give
// BrowserPipeServer this same string, so the path it expects matches the program started here.
std::string HostProgram() { return native::WinePath(KELVARA_BROWSER_HOST_EXE); }

// Makes two anonymous pipes, one for the host's input and one for its output, then starts the
// child on them. If either CreatePipe fails, m_child stays empty, so Started() is false and Kill
// and Close find no child.
HostProcess::HostProcess()
{
    // The handles must be inheritable so that the child's ends can become its standard input and
    // output.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE hostInput = nullptr, hostOutput = nullptr;
    if (!CreatePipe(&hostInput, m_toHost.put(), &inherit, 0)) return;
    fw::UniqueHandle input(hostInput);
    if (!CreatePipe(m_fromHost.put(), &hostOutput, &inherit, 0)) return;
    fw::UniqueHandle output(hostOutput);
    // The test keeps its own ends non-inheritable. Otherwise the host would hold a write handle to
    // its own input and would never see end of input when Close resets m_toHost.
    SetHandleInformation(m_toHost.get(), HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(m_fromHost.get(), HANDLE_FLAG_INHERIT, 0);
    // The working directory is everything before the last backslash. With no backslash, rfind
    // gives npos and substr keeps the whole path.
    const std::string program = HostProgram();
    // The browser passes the extension's origin as the first argument.
    m_child = std::make_unique<wintest::ChildProcess>(
        "\"" + program + "\" chrome-extension://hfcnhpjokpcbblkfligfghckhfiaogoo/",
        program.substr(0, program.rfind('\\')), input.get(), output.get());
}

// Polls inside PumpUntil, so this thread's messages keep running while it waits, and reads only
// what PeekNamedPipe reports so that ReadFile never blocks the pump.
bool HostProcess::ReadExactly(char* buffer, DWORD size, DWORD limitMs)
{
    DWORD done = 0;
    const bool arrived = wintest::PumpUntil(
        [&] {
            DWORD available = 0;
            // A failed peek, such as a host that has ended, stops the wait at once instead of at
            // the limit; the check after the wait then reports failure.
            if (!PeekNamedPipe(m_fromHost.get(), nullptr, 0, nullptr, &available, nullptr)) return true;
            while (available > 0 && done < size) {
                DWORD read = 0;
                if (!ReadFile(m_fromHost.get(), buffer + done, std::min(available, size - done), &read, nullptr)) return true;
                done += read;
                available -= read;
            }
            return done == size;
        },
        std::chrono::milliseconds(limitMs));
    // arrived alone is not enough, because the predicate also returns true when the pipe fails.
    return arrived && done == size;
}

bool HostProcess::Send(const std::string& json)
{
    const std::string framed = *browserhost::FrameMessage(json);
    DWORD written = 0;
    // A partial write counts as failure.
    return WriteFile(m_toHost.get(), framed.data(), static_cast<DWORD>(framed.size()), &written, nullptr) &&
           written == framed.size();
}

bool HostProcess::Kill(DWORD limitMs)
{
    if (!m_child || !TerminateProcess(m_child->Handle(), 1)) return false;
    // 1 is the exit code given to TerminateProcess, so a result of 1 shows that this termination
    // ended the host.
    return m_child->WaitExit(limitMs) == 1;
}

std::string HostProcess::Ask(const std::string& json, DWORD limitMs)
{
    if (!Send(json)) return {};
    unsigned char header[4];
    if (!ReadExactly(reinterpret_cast<char*>(header), 4, limitMs)) return {};
    // The length prefix is little-endian. For example, bytes 2A 00 00 00 give 42. The top byte is
    // widened before the 24-bit shift.
    const DWORD length = header[0] | (header[1] << 8) | (header[2] << 16) | (static_cast<DWORD>(header[3]) << 24);
    // Checked before allocating, so a corrupt header cannot make the test allocate an oversized
    // string.
    if (length > browserhost::kMaxAnswerBytes) return {};
    std::string answer(length, '\0');
    if (!ReadExactly(answer.data(), length, limitMs)) return {};
    return answer;
}

DWORD HostProcess::Close(DWORD limitMs)
{
    // Closing the host's input is how the browser ends a session. Without a child, the result is
    // STILL_ACTIVE, so a test that expects exit code 0 fails.
    m_toHost.reset();
    return m_child ? m_child->WaitExit(limitMs) : STILL_ACTIVE;
}

}  // namespace hosttest
