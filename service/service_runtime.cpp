// Start and stop of the servers.
#include "service/service_runtime.h"

#include <unistd.h>

namespace svc {

ServiceRuntime::ServiceRuntime(Store& store, const ServiceOptions& options)
    : m_options(options),
      m_login(m_context),
      m_client(m_context),
      m_syncManager(m_context),
      m_site(m_context),
      m_syncServer(m_context, m_pushLater)
{
    m_context.store = &store;
    m_context.patchServer = {options.PatchHost(), options.patch.port};
    m_context.patchUser = options.patch.user;
    m_context.patchPassword = options.patch.password;
    m_context.syncManagerBusy = options.syncMgrBusy;
    m_context.instance = "pid-" + std::to_string(getpid());
}

ServiceRuntime::~ServiceRuntime() { Stop(); }

bool ServiceRuntime::Start(std::string& error)
{
    const std::string host = m_options.AdvertisedHost();
    // Each server listens before the one that names it; the login server, the way in, comes last.
    struct Planned {
        const char* name;
        RequestHandler& handler;
        std::uint16_t port;
        Endpoint* endpoint;
    } planned[] = {
        {"sync", m_syncServer, m_options.syncPort, &m_context.syncServer},
        {"syncmgr", m_syncManager, m_options.syncMgrPort, &m_context.syncManager},
        {"cp", m_client, m_options.cpPort, &m_context.clientServer},
        {"site", m_site, m_options.sitePort, &m_context.siteServer},
        {"login", m_login, m_options.loginPort, nullptr},
    };
    for (Planned& p : planned) {
        m_servers.push_back(std::make_unique<KsmpServer>(WithRules(p.handler, p.name, m_options.answerRules, m_ruled),
                                                         &p.handler == &m_syncServer ? &m_workers : nullptr));
        KsmpServer& server = *m_servers.back();
        if (&p.handler == &m_syncServer) m_pushLater.target = &server;
        if (!server.Start(p.port)) {
            error = std::string(p.name) + " server cannot listen on port " + std::to_string(p.port);
            Stop();
            return false;
        }
        if (p.endpoint) *p.endpoint = {host, server.Port()};
        m_listening.push_back({p.name, host, server.Port()});
    }
    return true;
}

void ServiceRuntime::Stop()
{
    for (auto it = m_servers.rbegin(); it != m_servers.rend(); ++it) (*it)->Stop();
    // Closing the connections reports their ends to the handlers, which still use the store;
    // the synchronisation server, which pushes through its shell, goes last.
    while (!m_servers.empty()) m_servers.pop_back();
    m_ruled.clear();
    m_pushLater.target = nullptr;
    m_listening.clear();
}

std::uint16_t ServiceRuntime::Port(const std::string& name) const
{
    for (const Listening& l : m_listening)
        if (name == l.name) return l.port;
    return 0;
}

}  // namespace svc
