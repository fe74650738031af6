// The service under load, in-process over loopback: sign-ins (the five requests of a sign-in
// through the four servers) per second with many concurrent clients, and many clients holding
// synchronisation connections at once. With the SQLite store, and with the PostgreSQL store when
// KELVARA_PG_DSN names a data source (tools/pg-cluster.sh). "--quick" runs a small smoke load.
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "bench/bench_harness.h"
#include "service/odbc_session.h"
#include "service/request_fields.h"
#include "service/secret_hash.h"
#include "service/service_runtime.h"
#include "service/sql_store.h"
#include "tests/support/raw_peer.h"

namespace {

using Clock = std::chrono::steady_clock;
using RawClient = nettest::RawPeer;

struct Load {
    int signInClients = 200;
    double signInSeconds = 5.0;
    int holders = 1000;
};

std::string Member(int i) { return "bench-" + std::to_string(getpid()) + "-" + std::to_string(i) + "@k.kr"; }

CKSMPParser Request(const char* to, const char* command, const std::string& uid)
{
    CKSMPParser m("CLIENT_LSIN", to, command);
    m.SetString("skey", std::string(svc::kClientKey).c_str());
    m.SetString("uid", uid.c_str());
    return m;
}

// One sign-in as the container makes it; false on any refusal or broken connection.
bool SignIn(const svc::ServiceRuntime& service, const std::string& uid)
{
    CKSMPParser a;
    RawClient login, cp, manager, sync;
    if (!login.Connect(service.Port("login")) || !login.Ask(Request("lnsvr", "req_svrinfo", uid), a) ||
        a.GetReturnInt() != 100)
        return false;
    login.Close();
    CKSMPParser lsin = Request("cpsvr", "req_lsin", uid);
    lsin.SetString("passwd", "bench-pw");
    if (!cp.Connect(static_cast<std::uint16_t>(a.GetInt("cpsvr_port"))) || !cp.Ask(lsin, a) || a.GetReturnInt() != 100 ||
        !cp.Ask(Request("cpsvr", "req_expire", uid), a) || a.GetReturnInt() != 100)
        return false;
    cp.Close();
    if (!manager.Connect(service.Port("syncmgr")) || !manager.Ask(Request("SYNCMGRSVR", "SYNCSVR_INFO", uid), a) ||
        a.GetReturnInt() != 100)
        return false;
    manager.Close();
    return sync.Connect(static_cast<std::uint16_t>(a.GetInt("syncsvr_port"))) &&
           sync.Ask(Request("SYNCSVR", "connect", uid), a) && a.GetReturnInt() == 100;
}

long RssKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

void Run(const char* label, const svc::StoreOptions& storeOptions, const Load& load)
{
    std::string error;
    auto pool = svc::OpenStorePool(storeOptions, error);
    if (!pool) {
        std::printf("%s: store unavailable: %s\n", label, error.c_str());
        return;
    }
    svc::SqlStore store(*pool);
    if (!store.Prepare()) {
        std::printf("%s: the tables cannot be created\n", label);
        return;
    }
    const int members = std::max(load.signInClients, load.holders);
    for (int i = 0; i < members; ++i) store.AddMember({Member(i), "bench-pw", "B", Member(i), ""});

    svc::ServiceOptions options;
    options.loginPort = options.cpPort = options.syncMgrPort = options.syncPort = options.sitePort = 0;
    svc::ServiceRuntime service(store, options);
    if (!service.Start(error)) {
        std::printf("%s: %s\n", label, error.c_str());
        return;
    }

    // Sign-ins: every client signs its own member in again and again.
    std::atomic<bool> stop{false};
    std::atomic<long> done{0}, failed{0};
    std::vector<std::thread> clients;
    const auto start = Clock::now();
    for (int c = 0; c < load.signInClients; ++c)
        clients.emplace_back([&, c] {
            while (!stop.load()) (SignIn(service, Member(c)) ? done : failed)++;
        });
    std::this_thread::sleep_for(std::chrono::duration<double>(load.signInSeconds));
    stop = true;
    for (auto& t : clients) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%s: sign-ins with %d concurrent clients: %.1f per second (%ld in %.1f s, %ld failed)\n", label,
                load.signInClients, static_cast<double>(done) / seconds, done.load(), seconds, failed.load());

    // Holders: connections that signed in and stay.
    const long rssBefore = RssKiB();
    std::vector<std::unique_ptr<RawClient>> holders;
    int refused = 0;
    const auto openStart = Clock::now();
    for (int i = 0; i < load.holders; ++i) {
        auto h = std::make_unique<RawClient>();
        CKSMPParser a;
        if (!h->Connect(service.Port("sync")) || !h->Ask(Request("SYNCSVR", "connect", Member(i)), a) ||
            a.GetReturnInt() != 100)
            ++refused;
        holders.push_back(std::move(h));
    }
    const double openSeconds = std::chrono::duration<double>(Clock::now() - openStart).count();
    std::vector<svc::SessionRow> sessions;
    store.ListSessions(sessions);
    // Every held connection is still served: each asks once more.
    int unanswered = 0;
    const auto askStart = Clock::now();
    for (int i = 0; i < load.holders; ++i) {
        CKSMPParser a;
        if (!holders[i]->Ask(Request("SYNCSVR", "connect", Member(i)), a) || a.GetReturnInt() != 100) ++unanswered;
    }
    const double askSeconds = std::chrono::duration<double>(Clock::now() - askStart).count();
    std::printf("%s: %d held synchronisation connections: opened and signed in in %.2f s (%d refused), "
                "%zu session rows, a second request on each in %.2f s (%d unanswered), %.0f KiB resident more\n",
                label, load.holders, openSeconds, refused, sessions.size(), askSeconds, unanswered,
                static_cast<double>(RssKiB() - rssBefore));
    holders.clear();
    service.Stop();
}

}  // namespace

int main(int argc, char** argv)
{
    const bench::Options options = bench::ParseOptions(argc, argv);
    const bool quick = options.rounds == 1;
    Load load;
    if (quick) load = {20, 0.5, 50};
    // One descriptor per end of every loopback connection, in this one process.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    // The reference: one password check, which every sign-in makes once.
    const std::string hash = svc::HashPassword("bench-pw");
    bench::Options one = options;
    bench::Report("password check (PBKDF2, reference)",
                  bench::NanosPerCall(one, [&] { bench::Keep(svc::VerifyPassword("bench-pw", hash)); }));

    // The SQLite run points ODBCINI at a file of its own; the PostgreSQL data source lives in the
    // one given.
    const std::string odbcIni = std::getenv("ODBCINI") ? std::getenv("ODBCINI") : "";
    char pattern[] = "/tmp/kelvara-svc-bench-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    svc::StoreOptions sqlite;
    sqlite.stateDir = dir;
    Run("sqlite", sqlite, load);

    if (const char* dsn = std::getenv("KELVARA_PG_DSN"); dsn && *dsn) {
        svc::StoreOptions pg;
        pg.stateDir = dir;
        pg.dsn = dsn;
        if (const char* u = std::getenv("KELVARA_PG_USER")) pg.dbUser = u;
        if (const char* p = std::getenv("KELVARA_PG_PASSWORD")) pg.dbPassword = p;
        if (!odbcIni.empty()) setenv("ODBCINI", odbcIni.c_str(), 1);
        Run("postgresql", pg, load);
    } else {
        std::printf("postgresql: skipped (KELVARA_PG_DSN is not set)\n");
    }
    std::filesystem::remove_all(dir);
    return 0;
}
