// A plain TCP peer for tests, over the protocol library's thin platform layer (so the same on
// Linux and under Wine). At the byte level it sends exactly what a test gives (whole frames,
// split frames, garbage) and reads what comes back; at the message level it speaks as the
// programs' socket layer does: message frames out, message frames in, check-alives answered.
// It connects, or takes a socket it is handed (one a RawListener accepted).
#pragma once

#include <cstdint>
#include <string>

#include "protocol/ksmp_frame_reader.h"
#include "protocol/ksmp_parser.h"
#include "protocol/net_socket.h"

namespace nettest {

class RawPeer {
public:
    RawPeer() = default;
    explicit RawPeer(ksmp::net::Socket socket) : m_sock(socket) {}
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;
    ~RawPeer() { Close(); }

    // Connects to a dotted IPv4 address within 5 s.
    bool Connect(std::uint16_t port, const char* host = "127.0.0.1");
    void Close();
    bool IsOpen() const { return m_sock != ksmp::net::kNoSocket; }
    ksmp::net::Socket Handle() const { return m_sock; }

    // Bytes. Every byte is sent, or false.
    bool SendBytes(const std::string& bytes);
    // Reads until count bytes are in or limitMs passed; what arrived so far.
    std::string Read(std::size_t count, int limitMs = 5000);
    // True once the stream ended within limitMs; bytes read meanwhile stay readable by Read.
    bool WaitClosed(int limitMs = 10000);

    // Messages. The text form and its NUL as one message frame.
    bool Send(const CKSMPParser& message);
    // The next message frame, parsed; check-alives on the way are answered. False when the
    // peer asks to close, the stream breaks or ends, or nothing whole comes in time.
    bool Receive(CKSMPParser& out, int timeoutMs = 5000);
    bool Ask(const CKSMPParser& request, CKSMPParser& answer, int timeoutMs = 5000)
    {
        return Send(request) && Receive(answer, timeoutMs);
    }
    // True when the peer asks to close, the stream breaks or it ends within timeoutMs; the
    // messages before are dropped.
    bool WaitEnded(int timeoutMs = 5000);

private:
    enum class Got { Message, Ended, TimedOut };
    Got NextMessage(CKSMPParser* out, int timeoutMs);
    // Reads what is there, waiting up to limitMs for something; false when nothing came.
    bool ReadMore(int limitMs);

    ksmp::net::Socket m_sock = ksmp::net::kNoSocket;
    std::string m_in;
    bool m_ended = false;
    const ksmp::FrameReader m_frames;
};

// A listening socket on the loopback address for tests that play the server.
class RawListener {
public:
    RawListener() = default;
    RawListener(const RawListener&) = delete;
    RawListener& operator=(const RawListener&) = delete;
    ~RawListener();

    // Port 0 takes a free port; false when it cannot listen.
    bool Listen(std::uint16_t port = 0, int backlog = 5);
    std::uint16_t Port() const { return m_port; }
    // The next connection within limitMs, or kNoSocket.
    ksmp::net::Socket Accept(int limitMs = 10000);

private:
    ksmp::net::Socket m_sock = ksmp::net::kNoSocket;
    std::uint16_t m_port = 0;
};

}  // namespace nettest
