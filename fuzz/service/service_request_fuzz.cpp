// The service's request handling from received payload to answer, over a SQLite store: the
// first byte picks the server, the rest is the payload of a message frame.
#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "protocol/ksmp_parser.h"
#include "service/client_server.h"
#include "service/ksmp_server.h"
#include "service/login_server.h"
#include "service/odbc_session.h"
#include "service/site_server.h"
#include "service/sql_store.h"
#include "service/sync_servers.h"

namespace {

struct NoPush : svc::Pusher {
    bool Push(unsigned, CKSMPParser& m) override { return !m.GetCommand().empty(); }
};

struct World {
    World()
    {
        // The SQLite driver keeps memory from its connect for good; that is not a finding.
        __lsan::ScopedDisabler driverAllocations;
        char pattern[] = "/tmp/kelvara-svc-fuzz-XXXXXX";
        dir = mkdtemp(pattern);
        svc::StoreOptions options;
        options.stateDir = dir;
        std::string error;
        pool = svc::OpenStorePool(options, error);
        if (!pool) std::abort();
        store = std::make_unique<svc::SqlStore>(*pool);
        if (!store->Prepare()) std::abort();
        store->AddMember({"demo@k.kr", "demo1234", "Demo", "demo@k.kr", "8001011234567"});
        context.store = store.get();
        context.clientServer = context.syncManager = context.syncServer = context.siteServer = {"127.0.0.1", 1};
        context.patchServer = {"127.0.0.1", 2121};
        context.syncManagerBusy = 1;
        context.instance = "fuzz";
        store->AddRelease({"1.0.2", "/setup/1.0.2/setup.exe", "/patch/1.0.2", 1});
        handlers[0] = std::make_unique<svc::LoginServer>(context);
        handlers[1] = std::make_unique<svc::ClientServer>(context);
        handlers[2] = std::make_unique<svc::SyncManager>(context);
        handlers[3] = std::make_unique<svc::SyncServer>(context, pusher);
        handlers[4] = std::make_unique<svc::SiteServer>(context);
    }
    ~World() { std::filesystem::remove_all(dir); }

    std::string dir;
    std::unique_ptr<svc::SqlSessionPool> pool;
    std::unique_ptr<svc::SqlStore> store;
    svc::ServiceContext context;
    NoPush pusher;
    std::unique_ptr<svc::RequestHandler> handlers[5];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static World world;
    if (size < 1) return 0;
    svc::RequestHandler& handler = *world.handlers[data[0] % 5];
    const unsigned connection = 1 + (data[0] >> 4);
    CKSMPParser request, answer;
    const char* payload = reinterpret_cast<const char*>(data + 1);
    if (svc::ParseRequest(payload, static_cast<int>(size - 1), request) &&
        handler.Handle(connection, "127.0.0.1:1", request, answer)) {
        // What goes back on the wire must be a message the programs can read again.
        int length = 0;
        char* text = answer.newGetPacketData(length);
        CKSMPParser again;
        if (!svc::ParseRequest(text, length, again) || again.GetCommand() != answer.GetCommand()) std::abort();
        delete[] text;
    }
    if (data[0] & 0x08) handler.Closed(connection);
    return 0;
}
