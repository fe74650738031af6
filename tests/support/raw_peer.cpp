// The raw test peer and listener.
#include "tests/support/raw_peer.h"

#include <chrono>

#include "tests/support/wire_frames.h"

namespace nettest {

namespace {

using Clock = std::chrono::steady_clock;

// Clamps at zero, so a deadline already passed reads as 0 and not as a negative wait; every loop
// below treats 0 as "stop now".
int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

bool RawPeer::Connect(std::uint16_t port, const char* host)
{
    // Any earlier socket is dropped first, together with its unread bytes and its ended flag.
    Close();
    ksmp::net::Startup();
    std::uint32_t ip = 0;
    if (!ksmp::net::ParseDottedIPv4(host, ip)) return false;
    m_sock = ksmp::net::OpenTcp();
    if (m_sock == ksmp::net::kNoSocket) return false;
    int error = ksmp::net::ConnectStart(m_sock, ip, port);
    // A connect that is still going on counts only if the socket turns writable within 5 s; the
    // socket's own result then decides. Any other nonzero error fails at once.
    if (error == ksmp::kErrInProgress || error == ksmp::kErrWouldBlock) {
        if (ksmp::net::WaitWritable(m_sock, 5000) != 1) return false;
        error = ksmp::net::ConnectResult(m_sock);
    }
    return error == 0;
}

void RawPeer::Close()
{
    if (m_sock != ksmp::net::kNoSocket) ksmp::net::Close(m_sock);
    m_sock = ksmp::net::kNoSocket;
    m_in.clear();
    m_ended = false;
}

bool RawPeer::SendBytes(const std::string& bytes)
{
    std::size_t done = 0;
    // Sends can be partial, so this loops until every byte is out. A would-block just waits for
    // writability again.
    while (IsOpen() && done < bytes.size()) {
        if (ksmp::net::WaitWritable(m_sock, 5000) != 1) return false;
        int error = 0;
        const int n = ksmp::net::Send(m_sock, bytes.data() + done, static_cast<int>(bytes.size() - done), error);
        if (n < 0 && error != ksmp::kErrWouldBlock) return false;
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    return IsOpen();
}

bool RawPeer::ReadMore(int limitMs)
{
    // A timeout leaves m_ended false. A wait error, a zero-byte read (the peer's orderly end) or
    // any error but would-block sets it, which stops Read, WaitClosed and NextMessage.
    if (m_ended || !IsOpen()) return false;
    const int ready = ksmp::net::WaitReadable(m_sock, limitMs);
    if (ready <= 0) {
        if (ready < 0) m_ended = true;
        return false;
    }
    // At most 64 KiB per call; the rest stays in the socket for the next call.
    char buffer[65536];
    int error = 0;
    const int n = ksmp::net::Recv(m_sock, buffer, sizeof buffer, error);
    if (n > 0) {
        m_in.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    if (n == 0 || error != ksmp::kErrWouldBlock) m_ended = true;
    return false;
}

// Gives back at most count bytes and keeps the surplus for later calls. With 10 bytes buffered and
// count 4, it returns 4 and keeps 6.
std::string RawPeer::Read(std::size_t count, int limitMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    while (m_in.size() < count && !m_ended) {
        const int left = MillisecondsLeft(deadline);
        if (left == 0) break;
        ReadMore(left);
    }
    std::string out = m_in.substr(0, count);
    m_in.erase(0, out.size());
    return out;
}

bool RawPeer::WaitClosed(int limitMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    while (!m_ended && IsOpen()) {
        const int left = MillisecondsLeft(deadline);
        if (left == 0) break;
        ReadMore(left);
    }
    return m_ended;
}

bool RawPeer::Send(const CKSMPParser& message) { return SendBytes(MessageFrame(message.GetPacketText())); }

// Every whole frame already buffered is cut before anything more is read. Check-alives are
// answered and dropped, and with a null out a message frame is dropped as well.
RawPeer::Got RawPeer::NextMessage(CKSMPParser* out, int timeoutMs)
{
    using Step = ksmp::FrameReader::Step;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        for (;;) {
            std::size_t used = 0;
            const ksmp::FrameReader::Frame frame = m_frames.Cut(m_in.data(), m_in.size(), used);
            if (frame.step == Step::NeedMore) break;
            // The bad or closing frame stays in m_in, so every later call returns Ended again.
            if (frame.step == Step::BadMagic || frame.step == Step::TooLong || frame.step == Step::BadKind ||
                frame.step == Step::CloseRequest)
                return Got::Ended;
            // The payload is copied before the erase because frame.payload points into m_in.
            std::string payload = frame.payload ? std::string(frame.payload, frame.length) : std::string();
            m_in.erase(0, used);
            if (frame.step == Step::CheckAlive) SendBytes(ControlFrame(ksmp::kKindCheckAliveAnswer));
            if (frame.step == Step::Message && out) {
                // Send adds a NUL after the text form; it is removed before parsing.
                if (!payload.empty() && payload.back() == '\0') payload.pop_back();
                out->SetPacketData(payload.data(), payload.size());
                return Got::Message;
            }
        }
        if (m_ended || !IsOpen()) return Got::Ended;
        const int left = MillisecondsLeft(deadline);
        if (left == 0) return Got::TimedOut;
        ReadMore(left);
    }
}

bool RawPeer::Receive(CKSMPParser& out, int timeoutMs) { return NextMessage(&out, timeoutMs) == Got::Message; }

// Messages go into a parser that is thrown away. Even with 0 ms left, NextMessage still cuts the
// frames already buffered before it reports a timeout.
bool RawPeer::WaitEnded(int timeoutMs)
{
    if (!IsOpen()) return true;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        CKSMPParser ignored;
        const Got got = NextMessage(&ignored, MillisecondsLeft(deadline));
        if (got == Got::Ended) return true;
        if (got == Got::TimedOut) return false;
    }
}

RawListener::~RawListener()
{
    if (m_sock != ksmp::net::kNoSocket) ksmp::net::Close(m_sock);
}

bool RawListener::Listen(std::uint16_t port, int backlog)
{
    ksmp::net::Startup();
    m_sock = ksmp::net::OpenTcp();
    if (m_sock == ksmp::net::kNoSocket) return false;
    int stage = 0;
    if (ksmp::net::BindListen(m_sock, port, backlog, stage) != 0) return false;
    // The port is read back from the socket, so Listen(0) reports the port that was actually
    // taken.
    m_port = ksmp::net::LocalPort(m_sock);
    return true;
}

ksmp::net::Socket RawListener::Accept(int limitMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        int error = 0;
        // Accept is tried before any wait, so a connection already queued comes back at once.
        const ksmp::net::Socket accepted = ksmp::net::Accept(m_sock, error);
        if (accepted != ksmp::net::kNoSocket) return accepted;
        const int left = MillisecondsLeft(deadline);
        // Only would-block or an interrupted call leads to another wait; any other error, or a
        // spent deadline, gives up.
        if (left == 0 || (error != ksmp::kErrWouldBlock && error != ksmp::kErrInterrupted)) return ksmp::net::kNoSocket;
        if (ksmp::net::WaitReadable(m_sock, left) < 0) return ksmp::net::kNoSocket;
    }
}

}  // namespace nettest
