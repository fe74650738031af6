// The scripted peer process, the pump and the recording socket window.
#include "socket_fixture_win.h"

#include <algorithm>
#include <filesystem>

#include "tests/support/message_pump_win.h"

namespace sockettest {

// Each test holds one of these as a member declared before the socket window, so Winsock 2.2 is
// started before any socket exists and cleaned up only after the window is gone.
WinsockSession::WinsockSession()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
}

WinsockSession::~WinsockSession() { WSACleanup(); }

bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    return wintest::PumpUntil(done, std::chrono::milliseconds(timeoutMs));
}

void PumpFor(int milliseconds) { wintest::PumpFor(std::chrono::milliseconds(milliseconds)); }

// The report path is unique per test process and per peer: the second peer of process 4242 writes
// kelvara_peer_4242_2.txt in the temp folder. It is deleted first so lines left by an earlier run
// are never read. Steps are appended unquoted and separated by single spaces, so one step must not
// contain a space.
Peer::Peer(const std::vector<std::string>& steps)
{
    static int s_count = 0;
    char self[MAX_PATH], temp[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    GetTempPathA(MAX_PATH, temp);
    m_reportPath = std::string(temp) + "kelvara_peer_" + std::to_string(GetCurrentProcessId()) + "_" +
                   std::to_string(++s_count) + ".txt";
    DeleteFileA(m_reportPath.c_str());
    std::string command = "\"" + (std::filesystem::path(self).parent_path() / "socket_peer.exe").string() + "\" \"" +
                          m_reportPath + "\"";
    for (const std::string& step : steps) command += " " + step;

    // Nothing is inherited: a peer holding the test's own output would keep the test runner
    // waiting after the test has ended.
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessA may write into its command line, so it gets a writable, NUL-terminated copy
    // instead of the string's own buffer.
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    // If the start fails, m_process stays empty and no report file appears, so NextLine times out
    // empty and Port gives 0.
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                       &process)) {
        m_process.reset(process.hProcess);
        CloseHandle(process.hThread);
    }
}

Peer::~Peer()
{
    // Whatever the peer still had to do, the test is over.
    if (m_process && WaitForSingleObject(m_process.get(), 0) != WAIT_OBJECT_0) TerminateProcess(m_process.get(), 1);
    // Waits up to 5 s for the exit, then closes the report before deleting it so the file is not
    // held open here.
    if (m_process) WaitForSingleObject(m_process.get(), 5000);
    m_report.reset();
    DeleteFileA(m_reportPath.c_str());
}

// Opens the report lazily, since the peer creates it after starting, with sharing that lets the
// peer keep writing. Everything readable is appended to m_pending, and one complete line is handed
// out per call: from the bytes PORT 5000, CR, LF, RE it returns PORT 5000 and keeps RE until its
// own newline arrives.
bool Peer::TakeLine(std::string& line)
{
    if (!m_report)
        m_report.reset(CreateFileA(m_reportPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (m_report) {
        char chunk[4096];
        DWORD read = 0;
        while (ReadFile(m_report.get(), chunk, sizeof chunk, &read, nullptr) && read > 0) m_pending.append(chunk, read);
    }
    const std::size_t end = m_pending.find('\n');
    if (end == std::string::npos) return false;
    line = m_pending.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    m_pending.erase(0, end + 1);
    return true;
}

std::string Peer::NextLine(int timeoutMs)
{
    std::string line;
    PumpUntil([&] { return TakeLine(line); }, timeoutMs);
    return line;
}

// Consumes the next line whatever it holds; only a line starting with PORT gives a number, so PORT
// 50123 gives 50123, while any other line or a time-out gives 0.
std::uint16_t Peer::Port()
{
    const std::string line = NextLine();
    return line.rfind("PORT ", 0) == 0 ? static_cast<std::uint16_t>(std::stoi(line.substr(5))) : 0;
}

RecordingSocketWnd::RecordingSocketWnd() { CreateSocketWindow("", false); }

RecordingSocketWnd::~RecordingSocketWnd() { Destroy(); }

void RecordingSocketWnd::OnSocketOpened(unsigned socketId, void*)
{
    m_opened.push_back(socketId);
    events.push_back("open");
}

// Treats the connection id and the socket handle as one number; with refuseSendsBeforeOpen, a send
// on an id not yet passed to OnSocketOpened fails with WSAENOTCONN.
int RecordingSocketWnd::SendOnSocket(SOCKET socket, const char* bytes, int length)
{
    if (refuseSendsBeforeOpen &&
        std::find(m_opened.begin(), m_opened.end(), static_cast<unsigned>(socket)) == m_opened.end()) {
        WSASetLastError(WSAENOTCONN);
        return SOCKET_ERROR;
    }
    return CKSMPSocketWnd::SendOnSocket(socket, bytes, length);
}

// The event is recorded before onData runs, so a handler already finds its own event in events.
void RecordingSocketWnd::OnDataReceived(unsigned, const char* payload, int length, void*)
{
    const std::string bytes(payload, static_cast<std::size_t>(length));
    events.push_back("data " + bytes);
    if (onData) onData(bytes);
}

void RecordingSocketWnd::OnAllDataSent(unsigned, void*) { events.push_back("sent"); }

void RecordingSocketWnd::OnSocketClosed(unsigned, int closeType, int closeError, void*)
{
    events.push_back("closed " + std::to_string(closeType) + " " + std::to_string(closeError));
}

void* RecordingSocketWnd::OnListenAccepted(unsigned socketId)
{
    accepted.push_back(socketId);
    return nullptr;
}

bool RecordingSocketWnd::Has(const std::string& prefix) const
{
    for (const std::string& e : events)
        if (e.rfind(prefix, 0) == 0) return true;
    return false;
}

// Events recorded earlier count too, so waiting again for a prefix already seen returns at once.
bool RecordingSocketWnd::WaitForEvent(const std::string& prefix, int timeoutMs)
{
    return PumpUntil([&] { return Has(prefix); }, timeoutMs);
}

// SendMessageA runs one supervision pass synchronously before returning, without waiting for the
// real timer.
void RecordingSocketWnd::RunSupervision() { SendMessageA(Hwnd(), WM_TIMER, kSupervisionTimerId, 0); }

void RecordingSocketWnd::UseFakeClock()
{
    SetTickSource([this] { return fakeNow; });
}

}  // namespace sockettest
