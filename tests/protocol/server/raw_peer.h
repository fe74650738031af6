// A plain loopback TCP peer for tests: sends exactly the bytes a test gives (whole frames, split
// frames, garbage) and reads what the socket classes send back.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>

#include "protocol/ksmp_frame.h"
#include "protocol/net_socket.h"

namespace servertest {

inline std::uint32_t Loopback()
{
    const unsigned char bytes[4] = {127, 0, 0, 1};
    std::uint32_t ip;
    std::memcpy(&ip, bytes, 4);
    return ip;
}

inline std::string Frame(std::uint8_t kind, std::uint8_t subKind, const std::string& payload)
{
    std::string out;
    ksmp::AppendFrame(out, kind, subKind, payload.data(), payload.size());
    return out;
}

// A message frame carrying text and its NUL, as the socket classes send messages.
inline std::string MessageFrame(const std::string& text) { return Frame(0, 0, std::string(text.c_str(), text.size() + 1)); }

class RawPeer {
public:
    RawPeer() = default;
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;
    ~RawPeer() { Close(); }

    bool Connect(std::uint16_t port)
    {
        ksmp::net::Startup();
        m_sock = ksmp::net::OpenTcp();
        if (m_sock == ksmp::net::kNoSocket) return false;
        int error = ksmp::net::ConnectStart(m_sock, Loopback(), port);
        if (error == ksmp::kErrInProgress || error == ksmp::kErrWouldBlock) {
            if (ksmp::net::WaitWritable(m_sock, 5000) != 1) return false;
            error = ksmp::net::ConnectResult(m_sock);
        }
        return error == 0;
    }

    bool Send(const std::string& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            if (ksmp::net::WaitWritable(m_sock, 5000) != 1) return false;
            int error = 0;
            const int n = ksmp::net::Send(m_sock, bytes.data() + done, static_cast<int>(bytes.size() - done), error);
            if (n < 0 && error != ksmp::kErrWouldBlock) return false;
            if (n > 0) done += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Reads until `count` bytes are in or limitMs passed; what arrived so far.
    std::string Read(std::size_t count, int limitMs = 5000)
    {
        ReadSome(count, limitMs);
        std::string out = m_in.substr(0, count);
        m_in.erase(0, out.size());
        return out;
    }

    // True once the other side closed within limitMs; data read meanwhile stays readable by Read.
    bool WaitClosed(int limitMs = 10000)
    {
        ReadSome(std::string::npos, limitMs);
        return m_closed;
    }

    void Close()
    {
        if (m_sock != ksmp::net::kNoSocket) ksmp::net::Close(m_sock);
        m_sock = ksmp::net::kNoSocket;
    }

private:
    void ReadSome(std::size_t count, int limitMs)
    {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
        char buffer[65536];
        while (!m_closed && (count == std::string::npos || m_in.size() < count)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return;
            const int ready = ksmp::net::WaitReadable(m_sock, static_cast<int>(left));
            if (ready <= 0) {
                if (ready < 0) m_closed = true;
                return;
            }
            int error = 0;
            const int n = ksmp::net::Recv(m_sock, buffer, sizeof buffer, error);
            if (n > 0) m_in.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || error != ksmp::kErrWouldBlock) m_closed = true;
        }
    }

    ksmp::net::Socket m_sock = ksmp::net::kNoSocket;
    std::string m_in;
    bool m_closed = false;
};

}  // namespace servertest
