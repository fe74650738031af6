// Test support for the client socket window: a scripted peer process (peer/socket_peer.cpp),
// a message pump with a deadline, and a socket window that records its events. Frames as bytes
// come from tests/support.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "container/clientsocket/ksmp_socket_wnd.h"
#include "framework/handle.h"
#include "protocol/ksmp_frame.h"
#include "tests/support/wire_frames.h"

namespace sockettest {

struct WinsockSession {
    WinsockSession();
    ~WinsockSession();
};

// Runs the thread's messages until done() holds or the time is up; true when done.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs);
void PumpFor(int milliseconds);

using nettest::Frame;
using nettest::Hex;
using nettest::MessageFrame;  // with the NUL the sender adds

class Peer {
public:
    explicit Peer(const std::vector<std::string>& steps);
    ~Peer();
    // The peer's next report line, pumping window messages while waiting; empty on time-out.
    std::string NextLine(int timeoutMs = 10000);
    // The port of a "listen" step.
    std::uint16_t Port();

private:
    bool TakeLine(std::string& line);
    std::string m_reportPath;
    fw::UniqueHandle m_process;
    fw::UniqueFile m_report;
    std::string m_pending;
};

// Records events as text lines: "open", "data <payload>", "sent", "closed <type> <error>".
class RecordingSocketWnd : public CKSMPSocketWnd {
public:
    RecordingSocketWnd();
    ~RecordingSocketWnd() override;

    void OnSocketOpened(unsigned socketId, void* user) override;
    void OnDataReceived(unsigned socketId, const char* payload, int length, void* user) override;
    void OnAllDataSent(unsigned socketId, void* user) override;
    void OnSocketClosed(unsigned socketId, int closeType, int closeError, void* user) override;
    void* OnListenAccepted(unsigned socketId) override;

    bool WaitForEvent(const std::string& prefix, int timeoutMs = 10000);
    bool Has(const std::string& prefix) const;
    void RunSupervision();  // one tick of the one-second timer

    std::vector<std::string> events;
    std::vector<unsigned> accepted;
    std::function<void(const std::string&)> onData;
    // A tick source the test moves by hand.
    std::uint32_t fakeNow = 1000000;
    void UseFakeClock();

    // Sends on a connection not yet reported open fail with "not connected", as on Windows
    // while the connect is pending (Wine says would-block instead, and a loopback connect is
    // over at once).
    bool refuseSendsBeforeOpen = false;

protected:
    int SendOnSocket(SOCKET socket, const char* bytes, int length) override;

private:
    std::vector<unsigned> m_opened;
};

}  // namespace sockettest
