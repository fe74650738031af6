// The synchronisation manager's "ask again" switch and the synchronisation server's sessions.
#include <gtest/gtest.h>

#include "handler_fixture.h"

namespace {

using svc_test::Request;

class SyncServersTest : public svc_test::HandlerTest {};

TEST_P(SyncServersTest, ManagerAsksAgainTheGivenNumberOfTimesPerConnection)
{
    // With syncManagerBusy at 2, the manager answers 300 on the first two asks of a connection and
    // 100 on the third, which is the sequence expected below.
    context.syncManagerBusy = 2;
    const CKSMPParser info = Request("CLIENT_LSIN", "SYNCMGRSVR", "SYNCSVR_INFO");
    std::vector<std::string> first, second;
    for (int i = 0; i < 3; ++i) first.push_back(Ask(*syncManager, info, 5).GetReturnString());
    // Closing connection 5 resets its count, so the next three asks on the same connection number
    // give 300, 300, 100 again.
    syncManager->Closed(5);
    for (int i = 0; i < 3; ++i) second.push_back(Ask(*syncManager, info, 5).GetReturnString());
    EXPECT_EQ(first, (std::vector<std::string>{"300", "300", "100"}));
    EXPECT_EQ(second, first);  // a new connection starts over

    // Connection 6 has not asked before. The reply is checked only for the lower-cased sender and
    // command and the server's address and port, not its return code.
    const CKSMPParser a = Ask(*syncManager, info, 6);
    EXPECT_EQ(a.GetNameFrom(), "syncmgrsvr");
    EXPECT_EQ(a.GetCommand(), "syncsvr_info");
    EXPECT_STREQ(a.GetString("syncsvr_ip"), "10.0.0.3");
    EXPECT_EQ(a.GetInt("syncsvr_port"), 7603);
}

TEST_P(SyncServersTest, SecondSignInLogsTheFirstConnectionOff)
{
    AddMember();
    const CKSMPParser connect = Request("CLIENT_LSIN", "SYNCSVR", "connect");
    // The first sign-in of the member, on connection 11, finds no other connection holding the
    // member, so nothing is pushed.
    const CKSMPParser first = Ask(*syncServer, connect, 11);
    EXPECT_EQ(first.GetNameFrom(), "syncsvr");
    EXPECT_EQ(first.GetCommand(), "connect");
    EXPECT_EQ(first.GetReturnInt(), 100);
    EXPECT_TRUE(pusher.pushed.empty());

    // Signing the same member in on connection 12 pushes one logoff of type 100 to connection 11.
    // The pushed pair holds the target connection first and the message second.
    EXPECT_EQ(Ask(*syncServer, connect, 12).GetReturnInt(), 100);
    ASSERT_EQ(pusher.pushed.size(), 1u);
    EXPECT_EQ(pusher.pushed[0].first, 11u);
    const CKSMPParser& logoff = pusher.pushed[0].second;
    EXPECT_EQ(logoff.GetNameFrom(), "syncsvr");
    EXPECT_EQ(logoff.GetNameTo(), "client_lsin");
    EXPECT_EQ(logoff.GetCommand(), "logoff");
    EXPECT_EQ(logoff.GetInt("type"), 100);

    // The first connection closing afterwards leaves the second one's session in place.
    syncServer->Closed(11);
    // Closing connection 11 removes no row, so connection 12's row remains. Closing 12 then
    // empties the table.
    std::vector<svc::SessionRow> sessions;
    ASSERT_EQ(store->ListSessions(sessions), 100);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].connection, 12u);
    EXPECT_EQ(sessions[0].peer, "127.0.0.1:40000");
    syncServer->Closed(12);
    ASSERT_EQ(store->ListSessions(sessions), 100);
    EXPECT_TRUE(sessions.empty());

    // A repeated "connect" on the same connection pushes nothing.
    EXPECT_EQ(Ask(*syncServer, connect, 13).GetReturnInt(), 100);
    // Connection 13 already holds the member, so the repeated connect finds no other connection to
    // log off and the push count stays at 1.
    EXPECT_EQ(Ask(*syncServer, connect, 13).GetReturnInt(), 100);
    EXPECT_EQ(pusher.pushed.size(), 1u);
}

TEST_P(SyncServersTest, Refusals)
{
    AddMember();
    CKSMPParser wrongKey = Request("CLIENT_LSIN", "SYNCSVR", "connect");
    wrongKey.SetString("skey", "x");
    // A wrong skey gives 401, an unknown member gives 200, and a missing uid or the disconnect
    // command gives 990.
    EXPECT_EQ(Ask(*syncServer, wrongKey).GetReturnInt(), 401);
    EXPECT_EQ(Ask(*syncServer, Request("CLIENT_LSIN", "SYNCSVR", "connect", "nobody@k.kr")).GetReturnInt(), 200);
    EXPECT_EQ(Ask(*syncServer, Request("CLIENT_LSIN", "SYNCSVR", "connect", nullptr)).GetReturnInt(), 990);
    EXPECT_EQ(Ask(*syncServer, Request("CLIENT_LSIN", "SYNCSVR", "disconnect")).GetReturnInt(), 990);
    EXPECT_EQ(Ask(*syncManager, wrongKey).GetReturnInt(), 990);  // not a manager request
    CKSMPParser managerKey = Request("CLIENT_LSIN", "SYNCMGRSVR", "SYNCSVR_INFO");
    managerKey.SetString("skey", "x");
    EXPECT_EQ(Ask(*syncManager, managerKey).GetReturnInt(), 401);
    // None of the refused requests recorded a session.
    std::vector<svc::SessionRow> sessions;
    ASSERT_EQ(store->ListSessions(sessions), 100);
    EXPECT_TRUE(sessions.empty());
}

TEST_P(SyncServersTest, AFailedSessionRecordLeavesTheOlderClientSignedIn)
{
    AddMember();
    const CKSMPParser connect = Request("CLIENT_LSIN", "SYNCSVR", "connect");
    const CKSMPParser load = Request("ATLN_DATA_MGR", "cpsvr", "req_autologin");
    ASSERT_EQ(Ask(*syncServer, connect, 11, "10.2.0.1:1").GetReturnInt(), 100);

    // Without its sessions table the store cannot record the second sign-in.
    ASSERT_EQ(store->InTransaction([](svc::SqlSession& s) { return s.Exec("DROP TABLE kelvara_sessions") ? 100 : -1; }),
              100);
    // The second sign-in fails with 500 and pushes no logoff, so the member stays with connection
    // 11.
    EXPECT_EQ(Ask(*syncServer, connect, 12, "10.2.0.2:1").GetReturnInt(), 500);
    EXPECT_TRUE(pusher.pushed.empty()) << "the older client was logged off";
    // The autologin from the first sign-in's host succeeds. The one from the failed sign-in's host
    // is refused with 990.
    EXPECT_EQ(Ask(*client, load, 2, "10.2.0.1:2").GetReturnInt(), 100);
    EXPECT_EQ(Ask(*client, load, 2, "10.2.0.2:2").GetReturnInt(), 990);

    // The first connection still holds the member: the next sign-in elsewhere logs it off.
    ASSERT_TRUE(store->Prepare());
    syncServer->Closed(12);
    EXPECT_EQ(Ask(*syncServer, connect, 13, "10.2.0.3:1").GetReturnInt(), 100);
    ASSERT_EQ(pusher.pushed.size(), 1u);
    // The logoff goes to connection 11, which shows that its session survived the failed attempt
    // on 12.
    EXPECT_EQ(pusher.pushed[0].first, 11u);
}

// A connection that signs in another member gives up the first member's session row.
TEST_P(SyncServersTest, AConnectionSigningInAnotherMemberLeavesOneRow)
{
    AddMember();
    AddMember("other@k.kr");
    EXPECT_EQ(Ask(*syncServer, Request("CLIENT_LSIN", "SYNCSVR", "connect"), 11).GetReturnInt(), 100);
    // Connection 11 signs in a second member, and the store then lists one row, the newer
    // member's.
    EXPECT_EQ(Ask(*syncServer, Request("CLIENT_LSIN", "SYNCSVR", "connect", "other@k.kr"), 11).GetReturnInt(), 100);
    std::vector<svc::SessionRow> sessions;
    ASSERT_EQ(store->ListSessions(sessions), 100);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].uid, "other@k.kr");
}

// Each case runs once against SQLite and once against PostgreSQL. The PostgreSQL run is skipped
// without KELVARA_PG_DSN.
KELVARA_STORE_BACKENDS(SyncServersTest);

}  // namespace
