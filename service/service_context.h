// What the servers share: the store, the addresses handed to clients and the switches of the
// command line.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "service/member_sessions.h"
#include "service/store.h"

namespace svc {

struct Endpoint {
    std::string host;
    std::uint16_t port = 0;
};

struct ServiceContext {
    Store* store = nullptr;
    Endpoint clientServer;  // "CPSVR_IP" / "CPSVR_PORT"
    Endpoint syncManager;   // "syncmgr_ip" / "syncmgr_port"
    Endpoint syncServer;    // "syncsvr_ip" / "syncsvr_port"
    Endpoint siteServer;    // "SPSVR_IP" / "SPSVR_PORT"
    Endpoint patchServer;   // "PHSVR_IP" / "PHSVR_PORT"
    std::string patchUser;
    std::string patchPassword;
    int syncManagerBusy = 0;  // "SYNCSVR_INFO" requests answered 300 on each connection first
    std::string instance;     // names this process in the session rows
    // Filled by the synchronisation server, read by the client-processing server.
    std::shared_ptr<MemberSessions> sessions = std::make_shared<MemberSessions>();
    std::function<std::int64_t()> now = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
};

}  // namespace svc
