// Native peer of the client socket throughput benchmark: listens on 127.0.0.1:<port>; each
// connection sends one stream frame holding (payload size, frame count, raw) as three 32-bit
// little-endian numbers, and gets that many message frames of that payload size (raw: the same
// byte count as plain bytes), as fast as the socket takes them, then the peer closes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "protocol/ksmp_frame.h"

namespace {

bool ReadAll(int fd, char* out, std::size_t n)
{
    while (n > 0) {
        const ssize_t got = recv(fd, out, n, 0);
        if (got <= 0) return false;
        out += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const char* data, std::size_t n)
{
    while (n > 0) {
        const ssize_t sent = send(fd, data, n, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        n -= static_cast<std::size_t>(sent);
    }
    return true;
}

std::uint32_t Le32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

void Serve(int fd)
{
    char header[8], request[12];
    ksmp::FrameHeader h;
    if (!ReadAll(fd, header, 8) || !ksmp::ReadFrameHeader(header, h) || h.length != 12 || !ReadAll(fd, request, 12))
        return;
    ksmp::XorPayload(request, 12);
    const std::uint32_t payload = Le32(request), count = Le32(request + 4), raw = Le32(request + 8);
    if (payload == 0 || payload > (1u << 20) || count > (1u << 24)) return;

    // About 1 MiB of whole frames per send call.
    std::string frame;
    if (raw) {
        frame.assign(payload + ksmp::kFrameHeaderSize, 'r');
    } else {
        std::string text(payload - 1, 'p');
        text += '\0';
        ksmp::AppendFrame(frame, ksmp::kKindData, ksmp::kSubKindMessage, text.data(), text.size());
    }
    const std::uint32_t perBatch = std::max<std::uint32_t>(1, (1u << 20) / static_cast<std::uint32_t>(frame.size()));
    std::string batch;
    for (std::uint32_t i = 0; i < perBatch; ++i) batch += frame;
    std::uint32_t left = count;
    while (left > 0) {
        const std::uint32_t n = left < perBatch ? left : perBatch;
        if (!WriteAll(fd, batch.data(), n * frame.size())) return;
        left -= n;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const int port = argc > 1 ? std::atoi(argv[1]) : 0;
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 8) != 0) {
        std::perror("socket_bench_peer");
        return 1;
    }
    for (;;) {
        const int fd = accept(listener, nullptr, nullptr);
        if (fd < 0) continue;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        Serve(fd);
        close(fd);
    }
}
