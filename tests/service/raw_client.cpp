// The raw KSMP client of the tests and benchmarks.
#include "raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace svc_test {

std::string MessageFrame(const std::string& text)
{
    std::string frame;
    // The length counts the terminating NUL that c_str guarantees: "abc" goes out as 4 payload
    // bytes.
    ksmp::AppendFrame(frame, ksmp::kKindData, ksmp::kSubKindMessage, text.c_str(), text.size() + 1);
    return frame;
}

bool RawClient::Connect(std::uint16_t port, const char* host)
{
    // Closing first keeps a reconnect from leaking the old socket. The fresh reader keeps unread
    // bytes from the old connection from being parsed as new frames.
    Close();
    m_reader = ksmp::FrameReader();
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, host, &a.sin_addr);
    if (connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        Close();
        return false;
    }
    const int one = 1;
    // Without Nagle batching, a small request frame is sent at once instead of waiting on an
    // acknowledgement.
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

bool RawClient::SendBytes(const std::string& bytes)
{
    std::size_t done = 0;
    // send may write only part of the buffer, so the loop resumes at `done` until every byte is
    // out.
    while (m_fd >= 0 && done < bytes.size()) {
        // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE
        // in the test process.
        const ssize_t n = send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    // Without a socket the result is false, even for empty bytes.
    return m_fd >= 0;
}

bool RawClient::Send(const CKSMPParser& message) { return SendBytes(MessageFrame(message.GetPacketText())); }

RawClient::Got RawClient::Next(CKSMPParser* out, int timeoutMs)
{
    // One deadline covers every poll, so repeated wake-ups never stretch the wait past timeoutMs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Frames already buffered are handled before any read, so several frames that arrived in
        // one recv are returned one call at a time.
        for (ksmp::FrameReader::Frame f = m_reader.Next(); f.step != ksmp::FrameReader::Step::NeedMore;
             f = m_reader.Next()) {
            using S = ksmp::FrameReader::Step;
            if (f.step == S::Message && out) {
                std::size_t size = f.length;
                // The programs end the text with a NUL, which is dropped: a 10-byte payload ending
                // in NUL is parsed as 9 bytes.
                if (size && f.payload[size - 1] == '\0') --size;
                out->SetPacketData(f.payload, size);
                return Got::Message;
            }
            // Check-alive probes are answered here, so a caller waiting for a message keeps
            // answering the peer's probes meanwhile.
            if (f.step == S::CheckAlive) {
                std::string ack;
                ksmp::AppendFrame(ack, ksmp::kKindCheckAliveAnswer, 0, nullptr, 0);
                SendBytes(ack);
            }
            if (f.step == S::CloseRequest || f.step == S::BadMagic || f.step == S::TooLong) return Got::Closed;
        }
        m_reader.Compact();
        const int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0) return Got::TimedOut;
        pollfd p{m_fd, POLLIN, 0};
        // A poll timeout or error loops back, and the recomputed `left` turns it into TimedOut
        // once the deadline has passed.
        if (poll(&p, 1, left) <= 0) continue;
        char* room = m_reader.Prepare(65536);
        if (!room) return Got::Closed;
        const ssize_t n = recv(m_fd, room, 65536, 0);
        // Zero is the peer's orderly end of stream, and a negative result is an error; both count
        // as Closed.
        if (n <= 0) return Got::Closed;
        m_reader.Commit(static_cast<std::size_t>(n));
    }
}

bool RawClient::Receive(CKSMPParser& out, int timeoutMs)
{
    if (m_fd < 0) return false;
    return Next(&out, timeoutMs) == Got::Message;
}

bool RawClient::WaitClosed(int timeoutMs)
{
    if (m_fd < 0) return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0) return false;
        CKSMPParser ignored;
        // Messages that still arrive are discarded, and the wait goes on until a close or the
        // deadline.
        const Got got = Next(&ignored, left);
        if (got == Got::Closed) return true;
        if (got == Got::TimedOut) return false;
    }
}

void RawClient::Close()
{
    if (m_fd >= 0) close(m_fd);
    // Resetting to -1 makes repeated Close calls, and the destructor after them, leave the
    // descriptor alone.
    m_fd = -1;
}

}  // namespace svc_test
