// The five servers of the service over one store, started in the order that keeps every address
// they hand out answering; what kelvara-service runs, and what the benchmarks run in-process.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "service/answer_rules.h"
#include "service/client_server.h"
#include "service/ksmp_server.h"
#include "service/login_server.h"
#include "service/service_context.h"
#include "service/service_options.h"
#include "service/site_server.h"
#include "service/sync_servers.h"
#include "service/worker_pool.h"

namespace svc {

class ServiceRuntime {
public:
    ServiceRuntime(Store& store, const ServiceOptions& options);
    ~ServiceRuntime();

    // Listens on the ports of the options; false (with the reason) when a server cannot.
    bool Start(std::string& error);
    // Stops listening and closes every connection.
    void Stop();

    struct Listening {
        const char* name;  // "login", "cp", "syncmgr", "sync", "site"
        std::string host;
        std::uint16_t port;
    };
    const std::vector<Listening>& Servers() const { return m_listening; }
    std::uint16_t Port(const std::string& name) const;
    const ServiceContext& Context() const { return m_context; }

private:
    struct LaterPusher : Pusher {
        Pusher* target = nullptr;
        bool Push(unsigned id, CKSMPParser& m) override { return target && target->Push(id, m); }
    };

    const ServiceOptions& m_options;
    ServiceContext m_context;
    LoginServer m_login;
    ClientServer m_client;
    SyncManager m_syncManager;
    SiteServer m_site;
    LaterPusher m_pushLater;
    SyncServer m_syncServer;
    // The synchronisation server's handlers run here: its connections are held for a whole
    // session, and their threads stay small while they wait. The other servers' connections last
    // a request or two; handing those over would only cost switches between threads. Declared
    // before the servers, so that it outlives their connections.
    WorkerPool m_workers;
    std::vector<std::unique_ptr<RuledHandler>> m_ruled;  // handlers with --answer rules
    std::vector<std::unique_ptr<KsmpServer>> m_servers;
    std::vector<Listening> m_listening;
};

}  // namespace svc
