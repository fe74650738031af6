// One server of the service on the protocol socket: every message frame is parsed, handed to the
// server's request handler, and its answer sent back on the same connection. A frame that is no
// KSMP message closes its connection; other connections go on. Given a worker pool, the server
// runs its handler there while the connection's own thread waits, so that a connection held for a
// whole session keeps a small thread; a connection's requests and its end still reach the handler
// one at a time and in order. Without one, the handler runs on the connection's thread.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/ksmp_socket_thread.h"
#include "service/request_handler.h"
#include "service/worker_pool.h"

namespace svc {

class KsmpServer : public CKSMPSocketThread, public Pusher {
public:
    explicit KsmpServer(RequestHandler& handler, WorkerPool* workers = nullptr) : m_handler(handler), m_workers(workers)
    {
    }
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
    void Serve(unsigned id, const char* payload, int length);
    void Closed(unsigned id);

    RequestHandler& m_handler;
    WorkerPool* m_workers;
};

// Parses a received message payload (the text form, normally with its NUL). Unlike the parser
// alone it also takes a message without fields, such as an upload of nothing; it refuses one
// without a command.
bool ParseRequest(const char* payload, int length, CKSMPParser& out);

}  // namespace svc
