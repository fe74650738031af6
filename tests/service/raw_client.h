// A native client that speaks raw KSMP frames over a blocking TCP socket, as the programs' socket
// layer does on the wire: message frames out, message frames in, check-alive probes answered.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/ksmp_frame_reader.h"
#include "protocol/ksmp_parser.h"

namespace svc_test {

class RawClient {
public:
    RawClient() = default;
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;
    ~RawClient() { Close(); }

    bool Connect(std::uint16_t port, const char* host = "127.0.0.1");
    bool Send(const CKSMPParser& message);
    bool SendBytes(const std::string& bytes);
    // The next message frame, parsed; false when the connection ends or nothing whole comes in time.
    bool Receive(CKSMPParser& out, int timeoutMs = 5000);
    // True when the peer ends the connection (a close frame or the end of the stream) in time.
    bool WaitClosed(int timeoutMs = 5000);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // Request and its answer in one step.
    bool Ask(const CKSMPParser& request, CKSMPParser& answer, int timeoutMs = 5000)
    {
        return Send(request) && Receive(answer, timeoutMs);
    }

private:
    enum class Got { Message, Closed, TimedOut };
    Got Next(CKSMPParser* out, int timeoutMs);

    int m_fd = -1;
    ksmp::FrameReader m_reader;
};

// A message frame of the text, as the programs send it (the text form and its NUL).
std::string MessageFrame(const std::string& text);

}  // namespace svc_test
