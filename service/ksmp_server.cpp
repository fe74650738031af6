// The server shell over CKSMPSocketThread.
#include "service/ksmp_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <exception>

#include "protocol/ksmp_parser.h"

namespace svc {

bool ParseRequest(const char* payload, int length, CKSMPParser& out)
{
    if (!payload || length <= 0) return false;
    std::size_t size = static_cast<std::size_t>(length);
    if (payload[size - 1] == '\0') --size;
    const bool parsed = out.SetPacketData(payload, size);
    if (out.GetCommand().empty()) return false;  // nothing to answer
    if (parsed) return true;
    // The parser reports a message whose text ends right after "?" as not parsed, although its
    // header is whole: take it when the header accounts for the whole text.
    const std::size_t header = 7 + out.GetNameFrom().size() + 1 + out.GetNameTo().size() + 1 + out.GetCommand().size() +
                               (out.IsReturnPacket() ? 1 + out.GetReturnString().size() : 0) + 1;
    return header == size && payload[size - 1] == '?';
}

KsmpServer::~KsmpServer() { DestroySocket(); }

bool KsmpServer::Start(std::uint16_t port) { return ListenStart(port, 1) == 1 && IsListenActive(); }

void KsmpServer::Stop() { ListenStop(1); }

bool KsmpServer::Push(unsigned connection, CKSMPParser& message) { return SendSocket(connection, &message) == 1; }

std::string KsmpServer::PeerOf(unsigned id)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    const auto fd = static_cast<int>(GetRealSock(id));
    if (fd <= 0 || getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) return {};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

void KsmpServer::OnKSDataReceived(unsigned id, char* payload, int length, void*)
{
    // The payload stays valid while this thread waits.
    if (m_workers) m_workers->Run([&] { Serve(id, payload, length); });
    else Serve(id, payload, length);
}

void KsmpServer::OnKSSocketClosed(unsigned id, int, int, void*)
{
    if (m_workers) m_workers->Run([&] { Closed(id); });
    else Closed(id);
}

void KsmpServer::Serve(unsigned id, const char* payload, int length)
{
    // Nothing may escape a request: one that cannot be served closes its own connection only.
    try {
        CKSMPParser request;
        CKSMPParser answer;
        // A peer that sends no KSMP message is cut off at once, not asked to close.
        if (!ParseRequest(payload, length, request) || !m_handler.Handle(id, PeerOf(id), request, answer)) {
            CServerSock::DisconnectHost(id, 0);
            return;
        }
        SendSocket(id, &answer);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvara-service: %s: request dropped: %s\n", m_handler.ServerName(), e.what());
        CServerSock::DisconnectHost(id, 0);
    }
}

void KsmpServer::Closed(unsigned id)
{
    try {
        m_handler.Closed(id);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvara-service: %s: close of %u: %s\n", m_handler.ServerName(), id, e.what());
    }
}

}  // namespace svc
