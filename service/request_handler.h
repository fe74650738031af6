// What every server of the service does with a request: it fills the answer that goes back on
// the request's connection. The server shell (ksmp_server.h) parses frames and sends answers;
// handlers never touch sockets, so they can be driven directly by tests and the fuzz target.
#pragma once

#include <string>

class CKSMPParser;

namespace svc {

class RequestHandler {
public:
    virtual ~RequestHandler() = default;
    // The sender name of the server's answers, such as "lnsvr".
    virtual const char* ServerName() const = 0;
    // Fills the answer to one request (the answer starts empty). False when the connection must
    // be closed without an answer.
    virtual bool Handle(unsigned connection, const std::string& peer, const CKSMPParser& request,
                        CKSMPParser& answer) = 0;
    // The connection has ended.
    virtual void Closed(unsigned /*connection*/) {}
};

// Sends a message to a connection other than the one a request came on (the synchronisation
// server's "logoff").
class Pusher {
public:
    virtual ~Pusher() = default;
    virtual bool Push(unsigned connection, CKSMPParser& message) = 0;
};

}  // namespace svc
