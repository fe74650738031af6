// Many clients at once on the servers in this process: changes of one member from several
// connections all land, over several store connections, and sign-ins of others go on meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/support/raw_peer.h"
#include "service/request_fields.h"
#include "service/service_runtime.h"
#include "store_fixture.h"

namespace {

class ServiceConcurrency : public svc_test::StoreTest {
protected:
    void SetUp() override
    {
        svc_test::StoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        serviceOptions.loginPort = serviceOptions.cpPort = serviceOptions.syncMgrPort = serviceOptions.syncPort =
            serviceOptions.sitePort = 0;
        runtime = std::make_unique<svc::ServiceRuntime>(*store, serviceOptions);
        std::string error;
        ASSERT_TRUE(runtime->Start(error)) << error;
    }
    // Several store connections on SQLite as well, so that its writers meet in the file.
    int Connections() const override { return 3; }

    void TearDown() override
    {
        runtime.reset();
        svc_test::StoreTest::TearDown();
    }

    svc::ServiceOptions serviceOptions;
    std::unique_ptr<svc::ServiceRuntime> runtime;
};

// The test is about every answer coming, not about speed: on a loaded two-core machine under the
// sanitizers a sign-in (10000 hash rounds) queued behind the writers takes seconds.
constexpr int kAnswerWaitMs = 30000;

CKSMPParser Request(const char* to, const char* command, const std::string& uid)
{
    CKSMPParser m("ATLN_DATA_MGR", to, command);
    m.SetString("skey", std::string(svc::kClientKey).c_str());
    m.SetString("uid", uid.c_str());
    return m;
}

TEST_P(ServiceConcurrency, ChangesFromManyConnectionsAllLand)
{
    constexpr int kWriters = 8, kEach = 15, kSigners = 4;
    ASSERT_EQ(store->AddMember({"many@k.kr", "pw-many", "M", "many@k.kr", ""}), 100);
    for (int i = 0; i < kSigners; ++i)
        ASSERT_EQ(store->AddMember({"s" + std::to_string(i) + "@k.kr", "pw", "S", "s@k.kr", ""}), 100);

    // The member's data is served to the address of its synchronisation session.
    nettest::RawPeer session;
    CKSMPParser connected;
    ASSERT_TRUE(session.Connect(runtime->Port("sync")));
    ASSERT_TRUE(session.Ask(Request("SYNCSVR", "connect", "many@k.kr"), connected));
    ASSERT_EQ(connected.GetReturnInt(), 100);

    std::atomic<int> refused{0}, broken{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < kEach; ++i) {
                // Every writer has its own seqs and URLs; all of them share the domain, so every
                // add also rewrites the others' logins of that domain.
                const int seq = 2 + w * kEach + i;
                CKSMPParser add = Request("cpsvr", "add_autologin", "many@k.kr");
                add.SetInt("g_seq", 1);
                add.SetInt("seq", seq);
                add.SetString("url", ("http://shared.kr/" + std::to_string(seq)).c_str());
                add.SetString("userid", ("writer" + std::to_string(w)).c_str());
                add.SetInt("is_security", 0);
                add.SetString("domain", "shared.kr");
                nettest::RawPeer cp;
                CKSMPParser a;
                if (!cp.Connect(runtime->Port("cp")) || !cp.Ask(add, a, kAnswerWaitMs)) ++broken;
                else if (a.GetReturnInt() != 100) ++refused;
            }
        });
    for (int s = 0; s < kSigners; ++s)
        threads.emplace_back([&, s] {
            for (int i = 0; i < 3; ++i) {
                CKSMPParser lsin = Request("cpsvr", "req_lsin", "s" + std::to_string(s) + "@k.kr");
                lsin.SetString("passwd", "pw");
                nettest::RawPeer cp;
                CKSMPParser a;
                if (!cp.Connect(runtime->Port("cp")) || !cp.Ask(lsin, a, kAnswerWaitMs)) ++broken;
                else if (a.GetReturnInt() != 100) ++refused;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(broken.load(), 0);
    EXPECT_EQ(refused.load(), 0);

    std::vector<svc::GroupRow> groups;
    std::vector<svc::EntryRow> entries;
    ASSERT_EQ(store->LoadLogins("many@k.kr", groups, entries), 100);
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kWriters * kEach));
    // One login per domain: whoever wrote last, all of them carry the same user id.
    for (const auto& e : entries) EXPECT_EQ(e.userid, entries.front().userid);
}

INSTANTIATE_TEST_SUITE_P(Backends, ServiceConcurrency, ::testing::Values("sqlite", "postgresql"));

}  // namespace
