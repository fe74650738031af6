// The synchronisation manager ("SYNCMGRSVR"), which names the synchronisation server, and the
// synchronisation server ("SYNCSVR"), which holds one connection per signed-in member and tells
// the older connection to log off when the member signs in again elsewhere.
#pragma once

#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <mutex>

#include "service/request_handler.h"
#include "service/service_context.h"

namespace svc {

class SyncManager : public RequestHandler {
public:
    explicit SyncManager(const ServiceContext& context) : m_context(context) {}
    const char* ServerName() const override { return "syncmgrsvr"; }
    bool Handle(unsigned connection, const std::string& peer, const CKSMPParser& request,
                CKSMPParser& answer) override;
    void Closed(unsigned connection) override;

private:
    const ServiceContext& m_context;
    std::mutex m_lock;
    std::map<unsigned, int> m_asked;  // "SYNCSVR_INFO" requests per connection
};

class SyncServer : public RequestHandler {
public:
    SyncServer(const ServiceContext& context, Pusher& pusher) : m_context(context), m_pusher(pusher) {}
    const char* ServerName() const override { return "syncsvr"; }
    bool Handle(unsigned connection, const std::string& peer, const CKSMPParser& request,
                CKSMPParser& answer) override;
    void Closed(unsigned connection) override;

    // The "logoff" type that tells a client it was signed in elsewhere.
    static constexpr int kSignedInElsewhere = 100;

private:
    struct Holder {
        unsigned connection = 0;
        std::string client;  // the sender name of its "connect", the receiver of a push
        std::string address;  // the peer's address
    };
    int Connect(unsigned connection, const std::string& peer, const CKSMPParser& request);

    const ServiceContext& m_context;
    Pusher& m_pusher;
    std::mutex m_memberTurns[16];  // by a hash of the member's id
    std::mutex m_lock;
    std::map<std::string, Holder> m_byMember;
    std::map<unsigned, std::string> m_byConnection;
};

}  // namespace svc
