// kelvara-service: the login, client-processing, synchronisation and site-processing servers.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "service/answer_codes.h"
#include "service/client_server.h"
#include "service/demo_setup.h"
#include "service/ksmp_server.h"
#include "service/login_server.h"
#include "service/odbc_session.h"
#include "service/service_options.h"
#include "service/site_server.h"
#include "service/sql_store.h"
#include "service/sync_servers.h"

namespace {

int Fail(int status, const std::string& text)
{
    std::fprintf(stderr, "kelvara-service: %s\n", text.c_str());
    return status;
}

int Run(const svc::ServiceOptions& options)
{
    // Every thread the servers start inherits this mask; the main thread alone takes the signals.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::error_code ec;
    std::filesystem::create_directories(options.store.stateDir, ec);
    std::filesystem::create_directories(options.PatchRoot(), ec);
    std::string error;
    std::unique_ptr<svc::SqlSessionPool> pool = svc::OpenStorePool(options.store, error);
    if (!pool) return Fail(3, error);
    svc::SqlStore store(*pool);
    if (!store.Prepare()) return Fail(3, "the store's tables cannot be created");
    if (options.demo && svc::SetUpDemo(store, options.demoUser, options.demoPassword) != svc::code::kOk)
        return Fail(3, "the demo member cannot be set up");
    // One service per store: rows left by a service that was killed are stale.
    store.DropSessions("");

    if (options.bind != "0.0.0.0" && options.bind != options.AdvertisedHost())
        std::fprintf(stderr, "kelvara-service: note: the servers listen on every address; --bind %s only sets "
                             "the address handed to clients\n", options.bind.c_str());
    else if (options.bind != "0.0.0.0")
        std::fprintf(stderr, "kelvara-service: note: the servers listen on every address, not only %s\n",
                     options.bind.c_str());

    svc::ServiceContext context;
    context.store = &store;
    const std::string host = options.AdvertisedHost();
    context.patchServer = {options.PatchHost(), options.patch.port};
    context.patchUser = options.patch.user;
    context.patchPassword = options.patch.password;
    context.syncManagerBusy = options.syncMgrBusy;
    context.instance = "pid-" + std::to_string(getpid());

    svc::LoginServer login(context);
    svc::ClientServer client(context);
    svc::SyncManager syncManager(context);
    svc::SiteServer site(context);
    // The synchronisation server pushes through its own server shell, made right after it.
    struct PushLater : svc::Pusher {
        svc::Pusher* target = nullptr;
        bool Push(unsigned id, CKSMPParser& m) override { return target && target->Push(id, m); }
    } pushLater;
    svc::SyncServer syncServer(context, pushLater);

    // Each server listens before the one that names it, so that a named address always answers;
    // the login server, the way in, comes last.
    struct Planned {
        const char* name;
        svc::RequestHandler& handler;
        std::uint16_t port;
        svc::Endpoint* endpoint;
    } planned[] = {
        {"sync", syncServer, options.syncPort, &context.syncServer},
        {"syncmgr", syncManager, options.syncMgrPort, &context.syncManager},
        {"cp", client, options.cpPort, &context.clientServer},
        {"site", site, options.sitePort, &context.siteServer},
        {"login", login, options.loginPort, nullptr},
    };
    std::vector<std::unique_ptr<svc::KsmpServer>> servers;
    std::ostringstream listening;
    for (Planned& p : planned) {
        servers.push_back(std::make_unique<svc::KsmpServer>(p.handler));
        svc::KsmpServer& server = *servers.back();
        if (&p.handler == &syncServer) pushLater.target = &server;
        if (!server.Start(p.port)) return Fail(4, std::string(p.name) + " server cannot listen on port " + std::to_string(p.port));
        if (p.endpoint) *p.endpoint = {host, server.Port()};
        listening << p.name << " " << host << " " << server.Port() << "\n";
    }
    listening << "ready\n";
    {
        std::ofstream out(options.store.stateDir + "/listen.txt", std::ios::trunc);
        out << listening.str();
    }
    std::fputs(listening.str().c_str(), stdout);
    std::fflush(stdout);

    int signal = 0;
    sigwait(&signals, &signal);
    std::fprintf(stderr, "kelvara-service: signal %d, stopping\n", signal);
    for (auto it = servers.rbegin(); it != servers.rend(); ++it) (*it)->Stop();
    // Closing the connections reports their ends to the handlers, which still need the store.
    servers.clear();
    store.DropSessions(context.instance);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    svc::ServiceOptions options;
    const svc::ParseOutcome parsed = svc::ParseServiceOptions(std::vector<std::string>(argv + 1, argv + argc), options);
    if (parsed.help) {
        std::fputs(svc::ServiceUsage(), stdout);
        return 0;
    }
    if (!parsed.ok) {
        std::fprintf(stderr, "kelvara-service: %s\n%s", parsed.error.c_str(), svc::ServiceUsage());
        return 2;
    }
    return Run(options);
}
