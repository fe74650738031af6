// The service under load, run as its own program (kelvara-service) beside the clients of this
// one: sign-ins (the five requests of a sign-in through the four servers) per second with many
// concurrent clients against the limit the password hash sets, and the service's own resident
// memory per held synchronisation connection. With the SQLite store, and with the PostgreSQL
// store when KELVARA_PG_DSN names a data source (tools/pg-cluster.sh).
//   service_bench [--quick] [--service PATH]
// "--quick" runs a small smoke load; "--service" measures another build of the service program
// (an older one, for a before and after from the same minutes).
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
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
#include "bench/service/process_time.h"
#include "service/odbc_session.h"
#include "service/request_fields.h"
#include "service/secret_hash.h"
#include "service/sql_store.h"
#include "tests/service/service_process.h"
#include "tests/support/raw_peer.h"

namespace {

using Clock = std::chrono::steady_clock;
using RawClient = nettest::RawPeer;

constexpr double kSignInGoal = 0.8;      // of the limit the password hash sets
constexpr double kHeldGoalKiB = 16.0;    // the service's resident memory per held connection

struct Load {
    int signInClients = 200;
    double warmUpSeconds = 2.0;
    double signInSeconds = 8.0;
    int holders = 1000;
    double idleSeconds = 3.0;  // how long the held connections stay quiet before the last reading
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
bool SignIn(const svc_test::ServiceProcess& service, const std::string& uid)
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

// A field of /proc/<pid>/status in KiB ("VmRSS").
long StatusKiB(int pid, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::size_t length = std::strlen(field);
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::atol(line.c_str() + length + 1);
    return 0;
}

double OwnSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Percentile(std::vector<double>& values, double p)
{
    if (values.empty()) return 0;
    const std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

// Like bench::NanosPerCall, in processor time of the calling thread.
template <class Body>
double ThreadCpuNanosPerCall(const bench::Options& options, Body&& body)
{
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
    };
    double best = 1e300;
    for (int round = 0; round < options.rounds; ++round) {
        const double start = now();
        long long calls = 0;
        double used = 0;
        do {
            body();
            ++calls;
            used = now() - start;
        } while (used < options.minSeconds * 1e9);
        best = std::min(best, used / static_cast<double>(calls));
    }
    return best;
}

// The reference: one password check, by the clock and in processor time; and in processor time
// when many threads check at once, as the service's do under load.
struct Hash {
    double wallMs;
    double cpuMs;
    double concurrentCpuMs;
};

// Processor time per check, all threads' together, when threads check each times at once.
double ConcurrentHashCpuMs(int threads, int each, const std::string& hash)
{
    const double before = OwnSeconds();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < each; ++i) bench::Keep(svc::VerifyPassword("bench-pw", hash));
        });
    for (auto& worker : workers) worker.join();
    return (OwnSeconds() - before) * 1e3 / (threads * each);
}

struct Target {
    const char* label;
    std::string program;  // the service program
    std::string stateDir;
    std::vector<std::string> storeArgs;  // how the service reaches the store
    bool databaseApart = false;           // the database runs as processes of its own, not in the service
    std::uint16_t databasePort = 0;       // where they listen; 0: not known
};

bool StartService(const Target& target, svc_test::ServiceProcess& service)
{
    service.SetProgram(target.program);
    if (service.Start(target.stateDir, target.storeArgs)) return true;
    std::printf("%s: the service did not start\n", target.label);
    return false;
}

// Every client signs its own member in again and again. The first seconds are left out: all
// clients connect at once then, more than the listen backlog takes, and the system retries the
// connects it dropped only a second later.
void SignIns(const Target& target, const Load& load, const Hash& hash)
{
    svc_test::ServiceProcess service;
    if (!StartService(target, service)) return;
    struct Done {
        Clock::time_point began, ended;
    };
    std::atomic<bool> stop{false};
    std::atomic<long> failed{0};
    std::vector<std::vector<Done>> signIns(static_cast<std::size_t>(load.signInClients));
    std::vector<std::thread> clients;
    for (int c = 0; c < load.signInClients; ++c)
        clients.emplace_back([&, c] {
            while (!stop.load()) {
                const auto began = Clock::now();
                if (SignIn(service, Member(c))) signIns[static_cast<std::size_t>(c)].push_back({began, Clock::now()});
                else ++failed;
            }
        });
    const int database = target.databasePort ? bench::ListeningProcess(target.databasePort) : 0;
    std::this_thread::sleep_for(std::chrono::duration<double>(load.warmUpSeconds));
    const long failedBefore = failed.load();
    double systemBefore = 0, systemAfter = 0;
    const double serviceBefore = bench::ProcessSeconds(service.Pid(), &systemBefore);
    const double ownBefore = OwnSeconds();
    const double databaseBefore = database ? bench::ProcessTreeSeconds(database) : 0;
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(load.signInSeconds));
    const auto end = Clock::now();
    const double serviceCpu = bench::ProcessSeconds(service.Pid(), &systemAfter) - serviceBefore;
    const double ownCpu = OwnSeconds() - ownBefore;
    const double databaseCpu = database ? bench::ProcessTreeSeconds(database) - databaseBefore : 0;
    stop = true;
    for (auto& t : clients) t.join();
    service.Stop();

    // Sign-ins ended in the window count for the rate; those begun in it give the latencies.
    const double seconds = std::chrono::duration<double>(end - start).count();
    double done = 0;
    std::vector<double> all;
    for (const auto& client : signIns)
        for (const Done& d : client) {
            if (d.ended >= start && d.ended <= end) ++done;
            if (d.began >= start && d.began <= end)
                all.push_back(std::chrono::duration<double, std::milli>(d.ended - d.began).count());
        }
    const double rate = done / seconds;
    const double limit = std::thread::hardware_concurrency() * 1000.0 / hash.wallMs;
    const double servicePer = done ? serviceCpu * 1000 / done : 0, clientPer = done ? ownCpu * 1000 / done : 0;
    const double databasePer = done ? databaseCpu * 1000 / done : 0;
    const double kernelPer = done ? (systemAfter - systemBefore) * 1000 / done : 0;
    const double allPer = servicePer + clientPer + databasePer;
    std::printf("%s: sign-ins with %d concurrent clients: %.1f per second (%.0f in %.1f s, %ld failed) = %.2f of the "
                "hash-bound limit (goal >= %.1f)\n",
                target.label, load.signInClients, rate, done, seconds, failed.load() - failedBefore, rate / limit,
                kSignInGoal);
    std::printf("%s:   latency p50 %.1f ms, p99 %.1f ms\n", target.label, Percentile(all, 0.5), Percentile(all, 0.99));
    // Processor time per sign-in against the hash's: what the sign-ins reach where nothing else
    // runs, the service on cores of its own, and here with its clients and database on the same
    // cores. These hold whatever else the machine runs; the rate by the clock does not.
    std::string databaseNote = " (inside the service)";
    if (target.databaseApart && !target.databasePort) databaseNote = " (not read: its port is not known)";
    if (target.databaseApart && target.databasePort && !database)
        databaseNote = " (not read: no server found on port " + std::to_string(target.databasePort) + ")";
    if (target.databaseApart && database) databaseNote.clear();
    std::printf("%s:   processor per sign-in: service %.2f ms (%.2f ms of it in the kernel), clients %.2f ms, "
                "database %.2f ms%s; the hash's %.2f ms is %.2f of the service's, %.2f of all three\n",
                target.label, servicePer, kernelPer, clientPer, databasePer, databaseNote.c_str(), hash.cpuMs,
                servicePer ? hash.cpuMs / servicePer : 0, allPer ? hash.cpuMs / allPer : 0);
    // The reachable share of the limit, and what takes the rest of the cores' time.
    const unsigned cores = std::thread::hardware_concurrency();
    if (allPer) {
        const double rest = servicePer - hash.concurrentCpuMs;
        std::printf("%s:   of the cores' time per sign-in: the hash %.2f (%+.2f as %d hash at once), "
                    "the rest of the service %.2f, clients %.2f, database %.2f; the sign-ins kept the cores "
                    "%.2f busy\n",
                    target.label, hash.cpuMs / allPer, (hash.concurrentCpuMs - hash.cpuMs) / allPer,
                    load.signInClients, rest / allPer, clientPer / allPer, databasePer / allPer,
                    rate * allPer / 1000 / cores);
    }
}

// Connections that signed in and stay, held by this process; the service's resident memory is
// read before they open, once every one has been answered twice, and after they were quiet a while.
void Holders(const Target& target, const Load& load)
{
    svc_test::ServiceProcess service;
    if (!StartService(target, service)) return;
    // One sign-in first: what the service keeps once it has served anything is not a connection's.
    if (!SignIn(service, Member(0))) std::printf("%s: the first sign-in failed\n", target.label);
    const long before = StatusKiB(service.Pid(), "VmRSS");
    std::vector<std::unique_ptr<RawClient>> holders;
    int refused = 0, unanswered = 0;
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
    // Every held connection is still served: each asks once more.
    for (int i = 0; i < load.holders; ++i) {
        CKSMPParser a;
        if (!holders[i]->Ask(Request("SYNCSVR", "connect", Member(i)), a) || a.GetReturnInt() != 100) ++unanswered;
    }
    const long busy = StatusKiB(service.Pid(), "VmRSS");
    const int threads = static_cast<int>(StatusKiB(service.Pid(), "Threads"));
    std::this_thread::sleep_for(std::chrono::duration<double>(load.idleSeconds));
    const long held = StatusKiB(service.Pid(), "VmRSS");
    const double n = load.holders;
    const double perHeld = static_cast<double>(held - before) / n;
    std::printf("%s: %d held synchronisation connections: signed in in %.2f s (%d refused, %d unanswered), "
                "%d service threads\n",
                target.label, load.holders, openSeconds, refused, unanswered, threads);
    std::printf("%s:   service resident memory per connection: %.1f KiB right after the requests, %.1f KiB after "
                "%.0f s quiet = %.2f of the goal (<= %.0f KiB)\n",
                target.label, static_cast<double>(busy - before) / n, perHeld, load.idleSeconds, perHeld / kHeldGoalKiB,
                kHeldGoalKiB);
    holders.clear();
    service.Stop();
}

void Run(Target target, const svc::StoreOptions& storeOptions, const Load& load, const Hash& hash)
{
    // The members are written straight into the store the service will open.
    {
        std::string error;
        auto pool = svc::OpenStorePool(storeOptions, error);
        if (!pool) {
            std::printf("%s: store unavailable: %s\n", target.label, error.c_str());
            return;
        }
        svc::SqlStore store(*pool);
        if (!store.Prepare()) {
            std::printf("%s: the tables cannot be created\n", target.label);
            return;
        }
        const int members = std::max(load.signInClients, load.holders);
        for (int i = 0; i < members; ++i) store.AddMember({Member(i), "bench-pw", "B", Member(i), ""});
    }
    SignIns(target, load, hash);
    Holders(target, load);
}

}  // namespace

int main(int argc, char** argv)
{
    const bench::Options options = bench::ParseOptions(argc, argv);
    const bool quick = options.rounds == 1;
    std::string program = KELVARA_SERVICE_EXE;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--service") == 0) program = argv[i + 1];
    Load load;
    if (quick) load = {20, 0.2, 0.5, 50, 1.5};
    // One descriptor per connection here and in the service, which inherits the limit.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    // The reference: one password check, which every sign-in makes once.
    const std::string hash = svc::HashPassword("bench-pw");
    const double hashNs = bench::NanosPerCall(options, [&] { bench::Keep(svc::VerifyPassword("bench-pw", hash)); });
    bench::Report("password check (PBKDF2, reference)", hashNs);
    // Its processor time as well: on a machine that others use too, the clock overstates it.
    const double hashCpuNs = ThreadCpuNanosPerCall(options, [&] { bench::Keep(svc::VerifyPassword("bench-pw", hash)); });
    bench::Report("password check, processor time", hashCpuNs);
    const unsigned cores = std::thread::hardware_concurrency();
    std::printf("hash-bound limit: %u cores / %.2f ms = %.0f sign-ins per second\n", cores, hashNs / 1e6,
                cores * 1e9 / hashNs);
    std::printf("service program: %s\n", program.c_str());

    // The SQLite run points ODBCINI at a file of its own; the PostgreSQL data source lives in the
    // one given.
    const std::string odbcIni = std::getenv("ODBCINI") ? std::getenv("ODBCINI") : "";
    char pattern[] = "/tmp/kelvara-svc-bench-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    svc::StoreOptions sqlite;
    sqlite.stateDir = dir + "/sqlite";
    const double concurrentMs = ConcurrentHashCpuMs(load.signInClients, quick ? 1 : 3, hash);
    std::printf("%-44s %12.1f ns   %d at once\n", "password check, processor time", concurrentMs * 1e6,
                load.signInClients);
    const Hash reference{hashNs / 1e6, hashCpuNs / 1e6, concurrentMs};
    Run({"sqlite", program, sqlite.stateDir, {}}, sqlite, load, reference);

    if (const char* dsn = std::getenv("KELVARA_PG_DSN"); dsn && *dsn) {
        svc::StoreOptions pg;
        pg.stateDir = dir + "/pg";
        pg.dsn = dsn;
        if (const char* u = std::getenv("KELVARA_PG_USER")) pg.dbUser = u;
        if (const char* p = std::getenv("KELVARA_PG_PASSWORD")) pg.dbPassword = p;
        if (!odbcIni.empty()) setenv("ODBCINI", odbcIni.c_str(), 1);
        // With the server's port (tools/pg-cluster.sh gives it) its processor time is read as well.
        const char* port = std::getenv("KELVARA_PG_PORT");
        Run({"postgresql", program, pg.stateDir, {"--dsn", pg.dsn, "--db-user", pg.dbUser, "--db-password", pg.dbPassword},
             true, static_cast<std::uint16_t>(port ? std::atoi(port) : 0)},
            pg, load, reference);
    } else {
        std::printf("postgresql: skipped (KELVARA_PG_DSN is not set)\n");
    }
    std::filesystem::remove_all(dir);
    return 0;
}
