// One server of the service on the protocol socket: every message frame is parsed, handed to the
// server's request handler, and its answer sent back on the same connection. A frame that is no
// KSMP message closes its connection; other connections go on.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/ksmp_socket_thread.h"
#include "service/request_handler.h"

namespace svc {

class KsmpServer : public CKSMPSocketThread, public Pusher {
public:
    explicit KsmpServer(RequestHandler& handler) : m_handler(handler) {}
    ~KsmpServer() override;

    // Listens on the port (0: one the system chooses); false when it cannot.
    bool Start(std::uint16_t port);
    std::uint16_t Port() { return GetListenPort(); }
    void Stop();

    bool Push(unsigned connection, CKSMPParser& message) override;

protected:
    void OnKSDataReceived(unsigned id, char* payload, int length, void* app) override;
    void OnKSSocketClosed(unsigned id, int closeType, int closeError, void* app) override;

private:
    std::string PeerOf(unsigned id);

    RequestHandler& m_handler;
};

// Parses a received message payload (the text form, normally with its NUL). Unlike the parser
// alone it also takes a message without fields, such as an upload of nothing; it refuses one
// without a command.
bool ParseRequest(const char* payload, int length, CKSMPParser& out);

}  // namespace svc
