// The servers' request handlers over a real store, driven with messages as the programs build them.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "protocol/ksmp_parser.h"
#include "service/client_server.h"
#include "service/login_server.h"
#include "service/request_fields.h"
#include "service/site_server.h"
#include "service/sync_servers.h"
#include "store_fixture.h"

namespace svc_test {

// Records what the synchronisation server pushes.
struct RecordingPusher : svc::Pusher {
    // Stores a copy of each pushed message with its connection, and always reports the push as
    // delivered so the sync server never takes a failed-push path in these tests.
    bool Push(unsigned connection, CKSMPParser& message) override
    {
        pushed.emplace_back(connection, message);
        return true;
    }
    std::vector<std::pair<unsigned, CKSMPParser>> pushed;
};

// A request with the client key and uid, as every program sends them.
inline CKSMPParser Request(const char* from, const char* to, const char* command, const char* uid = "demo@k.kr")
{
    CKSMPParser m(from, to, command);
    m.SetString("skey", std::string(svc::kClientKey).c_str());
    // A null uid leaves the field out entirely, which is how the tests build requests that must be
    // refused for lacking one.
    if (uid) m.SetString("uid", uid);
    return m;
}

class HandlerTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skipped or failed store set-up leaves `store` unusable, so no handler is wired to it.
        if (IsSkipped() || HasFatalFailure()) return;
        context.store = store.get();
        context.clientServer = {"10.0.0.1", 7601};
        context.syncManager = {"10.0.0.2", 7602};
        context.syncServer = {"10.0.0.3", 7603};
        context.siteServer = {"10.0.0.4", 7604};
        context.patchServer = {"10.0.0.5", 2121};
        context.patchUser = "ftpuser";
        context.patchPassword = "ftppass";
        context.instance = "test";
        // Handlers given this context read the fixture's `clock`, so a test controls the time they
        // see by assigning it.
        context.now = [this] { return clock; };
        // The servers are built only after every context field is filled.
        login = std::make_unique<svc::LoginServer>(context);
        client = std::make_unique<svc::ClientServer>(context);
        syncManager = std::make_unique<svc::SyncManager>(context);
        // The sync server pushes through the recording pusher, so tests can inspect
        // `pusher.pushed`.
        syncServer = std::make_unique<svc::SyncServer>(context, pusher);
        site = std::make_unique<svc::SiteServer>(context);
    }

    CKSMPParser Ask(svc::RequestHandler& handler, const CKSMPParser& request, unsigned connection = 1,
                    const char* peer = kPeer)
    {
        CKSMPParser answer;
        // Only expects Handle to report the request as handled; the answer's return code is left
        // for the caller to check.
        EXPECT_TRUE(handler.Handle(connection, peer, request, answer));
        return answer;
    }

    // The member's synchronisation session from `peer`, which the client-processing server
    // asks for before it serves the member's data.
    void Connect(const char* uid = "demo@k.kr", unsigned connection = 1000, const char* peer = kPeer)
    {
        // The session uses connection 1000 by default, apart from Ask's default of 1. This ASSERT
        // only leaves this helper, so a caller that must stop on failure checks HasFatalFailure.
        ASSERT_EQ(Ask(*syncServer, Request("CLIENT_LSIN", "SYNCSVR", "connect", uid), connection, peer).GetReturnInt(),
                  100);
    }

    // Ask and Connect share this default peer, so the data of a session opened by Connect is
    // served to requests sent with Ask.
    static constexpr const char* kPeer = "127.0.0.1:40000";

    void AddMember(const char* uid = "demo@k.kr", const char* password = "demo1234")
    {
        ASSERT_EQ(store->AddMember({uid, password, "Demo", uid, ""}), 100);
    }

    svc::ServiceContext context;
    std::int64_t clock = 1700000000;
    // Declared before `syncServer`, so it is destroyed after the server that holds it.
    RecordingPusher pusher;
    std::unique_ptr<svc::LoginServer> login;
    std::unique_ptr<svc::ClientServer> client;
    std::unique_ptr<svc::SyncManager> syncManager;
    std::unique_ptr<svc::SyncServer> syncServer;
    std::unique_ptr<svc::SiteServer> site;
};

}  // namespace svc_test
