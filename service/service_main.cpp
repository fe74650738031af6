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
#include "service/demo_setup.h"
#include "service/odbc_session.h"
#include "service/service_options.h"
#include "service/service_runtime.h"
#include "service/sql_store.h"

namespace {

// Prints the reason on the error stream and hands the status back, so a caller can return it as
// the exit code: 3 for store trouble, 4 when a server cannot listen.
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
    // Writing to a connection the peer has already closed then fails with an error instead of
    // ending the process.
    signal(SIGPIPE, SIG_IGN);

    std::error_code ec;
    // Passing ec keeps these calls from throwing when a folder cannot be made.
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

    svc::ServiceRuntime runtime(store, options);
    // Start stops whatever it had already started before it returns false.
    if (!runtime.Start(error)) return Fail(4, error);
    std::ostringstream listening;
    for (const auto& server : runtime.Servers()) listening << server.name << " " << server.host << " " << server.port << "\n";
    listening << "ready\n";
    {
        // Written whole and then renamed, so that a script waiting for "ready" never reads half.
        const std::string path = options.store.stateDir + "/listen.txt";
        std::ofstream(path + ".tmp", std::ios::trunc) << listening.str();
        // The rename replaces an existing listen.txt in one step on the same file system.
        std::filesystem::rename(path + ".tmp", path, ec);
    }
    std::fputs(listening.str().c_str(), stdout);
    std::fflush(stdout);

    int signal = 0;
    // This is the only way out of Run: it blocks until SIGINT or SIGTERM arrives, which the mask
    // keeps from every other thread.
    sigwait(&signals, &signal);
    std::fprintf(stderr, "kelvara-service: signal %d, stopping\n", signal);
    const std::string instance = runtime.Context().instance;
    runtime.Stop();
    // Rows are dropped after Stop, once the handlers that write them have seen their connections
    // close, and only the rows of this process's instance are removed.
    store.DropSessions(instance);
    return 0;
}

}  // namespace

// Exit status is 0 for --help and 2 for a bad command line (printed with the usage); otherwise it
// is whatever Run returns.
int main(int argc, char** argv)
{
    svc::ServiceOptions options;
    // argv + 1 skips the program name.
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
