// The service program end to end, over raw KSMP frames: a member signs in through the four
// servers, loads, changes and reloads the logins; a second sign-in logs the first off; a killed
// service keeps every change it answered.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/raw_peer.h"
#include "service/request_fields.h"
#include "service_process.h"
#include "store_fixture.h"

namespace {

using RawClient = nettest::RawPeer;

const char* kDemo = "demo@kelvara.test";

// Every request made here carries the client key and the demo member's uid, so each server sees
// the same member that `--demo` seeds with the password "demo1234".
CKSMPParser Request(const char* from, const char* to, const char* command)
{
    CKSMPParser m(from, to, command);
    m.SetString("skey", std::string(svc::kClientKey).c_str());
    m.SetString("uid", kDemo);
    return m;
}

// The test is parameterised by a backend name ("sqlite" or "postgresql"). Each case gets its own
// temporary folder, its own service process and its own store arguments.
class ServiceEndToEnd : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        m_dir = svc_test::MakeTempDir();
        svc::StoreOptions o = svc_test::BackendOptions(GetParam(), m_dir);
        o.pgSchema.clear();  // the service uses the database's default schema
        // If BackendOptions leaves stateDir empty, the case is skipped rather than failed, so a
        // machine without the database still runs the SQLite case.
        if (o.stateDir.empty()) GTEST_SKIP() << "KELVARA_PG_DSN is not set (tools/pg-cluster.sh start <dir>)";
        state = m_dir + "/state";
        storeArgs = {"--demo"};
        // A non-empty dsn is the PostgreSQL case. Its tables are dropped first so that `--demo`
        // seeds exactly the demo set. The same `--dsn`, `--db-user` and `--db-password` then go to
        // both the service and the admin program, so both work on one database.
        if (!o.dsn.empty()) {
            // A database shared by runs: the tests start it empty.
            std::string error;
            auto pool = svc::OpenStorePool(o, error);
            ASSERT_TRUE(pool) << error;
            svc::SqlStore store(*pool);
            svc_test::DropTables(store);
            storeArgs.insert(storeArgs.end(), {"--dsn", o.dsn, "--db-user", o.dbUser, "--db-password", o.dbPassword});
        }
        // With `--syncmgr-busy 1`, the sync manager answers the first SYNCSVR_INFO with 300 and
        // the next with 100. SignIn depends on this order.
        ASSERT_TRUE(service.Start(state, Args({"--syncmgr-busy", "1"}))) << "the service did not start";
    }
    void TearDown() override
    {
        if (service.Pid() > 0) {
            // A clean SIGTERM shutdown must exit with 0. Pid() is -1 when Start never spawned or
            // Stop already ran.
            EXPECT_EQ(service.Stop(), 0);
        }
        std::filesystem::remove_all(m_dir);
    }
    std::vector<std::string> Args(std::vector<std::string> extra) const
    {
        extra.insert(extra.end(), storeArgs.begin(), storeArgs.end());
        return extra;
    }
    int Admin(std::vector<std::string> args, std::string* out = nullptr)
    {
        // This relies on SetUp always putting "--demo" first in storeArgs. Dropping the first
        // element leaves only the database options, and RunAdmin then puts `--state` ahead of
        // them.
        args.insert(args.begin(), storeArgs.begin() + 1, storeArgs.end());  // not --demo
        return svc_test::RunAdmin(state, args, out);
    }

    // Steps 1 to 5 of a sign-in; the synchronisation connection stays open in sync.
    void SignIn(RawClient& sync)
    {
        // One answer object `a` is reused across the steps, and each step reads the fields the
        // previous answer left in it.
        CKSMPParser a;
        RawClient login;
        ASSERT_TRUE(login.Connect(service.Port("login")));
        ASSERT_TRUE(login.Ask(Request("CLIENT_LSIN", "lnsvr", "req_svrinfo"), a));
        ASSERT_EQ(a.GetReturnString(), "100");
        ASSERT_EQ(a.GetNameTo(), "client_lsin");
        // The ports the login server advertises must be the ones the service printed at start.
        // Step 2 then connects through the advertised IP and port rather than through
        // service.Port.
        ASSERT_EQ(a.GetInt("cpsvr_port"), service.Port("cp"));
        ASSERT_EQ(a.GetInt("syncmgr_port"), service.Port("syncmgr"));
        login.Close();

        RawClient cp;
        ASSERT_TRUE(cp.Connect(static_cast<std::uint16_t>(a.GetInt("cpsvr_port")), a.GetString("cpsvr_ip")));
        CKSMPParser signIn = Request("CLIENT_LSIN", "cpsvr", "req_lsin");
        signIn.SetString("passwd", "demo1234");
        ASSERT_TRUE(cp.Ask(signIn, a));
        ASSERT_EQ(a.GetCommand(), "res_lsin");
        ASSERT_EQ(a.GetReturnString(), "100");
        // The expiry check must come on the connection that signed in, after res_lsin; a fresh
        // connection would not be that signed-in session.
        ASSERT_TRUE(cp.Ask(Request("CLIENT_LSIN", "cpsvr", "req_expire"), a));  // same connection
        ASSERT_EQ(a.GetReturnInt(), 100);
        cp.Close();

        RawClient manager;
        ASSERT_TRUE(manager.Connect(service.Port("syncmgr")));
        const CKSMPParser info = Request("CLIENT_LSIN", "SYNCMGRSVR", "SYNCSVR_INFO");
        ASSERT_TRUE(manager.Ask(info, a));
        ASSERT_EQ(a.GetReturnInt(), 300);  // asked to ask again, on the same connection
        ASSERT_TRUE(manager.Ask(info, a));
        ASSERT_EQ(a.GetReturnInt(), 100);
        manager.Close();

        // `sync` is left connected so that a later sign-in's "logoff" push can arrive on it.
        ASSERT_TRUE(sync.Connect(static_cast<std::uint16_t>(a.GetInt("syncsvr_port")), a.GetString("syncsvr_ip")));
        ASSERT_TRUE(sync.Ask(Request("CLIENT_LSIN", "SYNCSVR", "connect"), a));
        ASSERT_EQ(a.GetCommand(), "connect");
        ASSERT_EQ(a.GetNameFrom(), "syncsvr");
        ASSERT_EQ(a.GetReturnInt(), 100);
    }

    // "req_autologin" on a connection of its own: seq -> URL (groups by name).
    std::map<int, std::string> Load()
    {
        RawClient cp;
        CKSMPParser a;
        std::map<int, std::string> rows;
        if (!cp.Connect(service.Port("cp")) || !cp.Ask(Request("ATLN_DATA_MGR", "cpsvr", "req_autologin"), a))
            return rows;
        EXPECT_EQ(a.GetCommand(), "res_autologin");
        // Row i of the answer is spread over fields "al<i>_t" and "al<i>_url". For example, retcnt
        // 7 reads al0 to al6.
        for (int i = 0; i < a.GetInt("retcnt"); ++i)
            rows[a.GetInt("al" + std::to_string(i) + "_t")] = a.GetString("al" + std::to_string(i) + "_url");
        return rows;
    }

    int Change(const CKSMPParser& request)
    {
        RawClient cp;
        CKSMPParser a;
        // -1 means no answer at all; otherwise the result is the answer's return code, and the
        // answer must echo the request's command.
        if (!cp.Connect(service.Port("cp")) || !cp.Ask(request, a)) return -1;
        EXPECT_EQ(a.GetCommand(), request.GetCommand());
        return a.GetReturnInt();
    }

    svc_test::ServiceProcess service;
    std::string state;
    std::vector<std::string> storeArgs;

private:
    std::string m_dir;
};

TEST_P(ServiceEndToEnd, SignInLoadChangeReloadAndLogOffElsewhere)
{
    RawClient first;
    ASSERT_NO_FATAL_FAILURE(SignIn(first));
    std::string sessions;
    ASSERT_EQ(Admin({"show-sessions"}, &sessions), 0);
    EXPECT_NE(sessions.find(kDemo), std::string::npos) << sessions;

    std::map<int, std::string> rows = Load();
    // Seq 1 is the "Default" group, and seq 4 is one of the demo logins.
    ASSERT_EQ(rows.size(), 7u);  // the demo set: three groups, four logins
    EXPECT_EQ(rows[1], "Default");
    EXPECT_EQ(rows[4], "http://www.naver.com");

    CKSMPParser group = Request("ATLN_DATA_MGR", "cpsvr", "add_group");
    group.SetString("seq", "8");
    group.SetString("group_name", "Work");
    EXPECT_EQ(Change(group), 100);
    CKSMPParser entry = Request("ATLN_DATA_MGR", "cpsvr", "add_autologin");
    entry.SetInt("g_seq", 8);
    entry.SetInt("seq", 9);
    entry.SetString("url", "http://intra.kr");
    entry.SetString("userid", "me");
    entry.SetString("passwd", "bWU=");
    entry.SetInt("is_security", 0);
    entry.SetString("domain", "intra.kr");
    EXPECT_EQ(Change(entry), 100);
    // The identical request a second time is refused with 220 because its URL now exists. It
    // changes nothing, so the count below stays at 8.
    EXPECT_EQ(Change(entry), 220);  // the URL is registered now
    CKSMPParser remove = Request("ATLN_DATA_MGR", "cpsvr", "delete_autologin");
    remove.SetInt("seq", 5);
    // The count goes from 7 rows, plus group 8, plus login 9, minus login 5, to 8 rows after
    // reload.
    EXPECT_EQ(Change(remove), 100);

    rows = Load();
    EXPECT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[8], "Work");
    EXPECT_EQ(rows[9], "http://intra.kr");
    EXPECT_EQ(rows.count(5), 0u);

    // The same member signs in on a second connection: the first is told to log off.
    RawClient second;
    ASSERT_NO_FATAL_FAILURE(SignIn(second));
    CKSMPParser pushed;
    ASSERT_TRUE(first.Receive(pushed));
    EXPECT_EQ(pushed.GetCommand(), "logoff");
    EXPECT_EQ(pushed.GetNameFrom(), "syncsvr");
    EXPECT_EQ(pushed.GetNameTo(), "client_lsin");
    EXPECT_EQ(pushed.GetInt("type"), 100);
    CKSMPParser nothing;
    // The second connection, which caused the push, must itself receive nothing within the wait of
    // 300.
    EXPECT_FALSE(second.Receive(nothing, 300));

    // Killed outright after answering: every answered change is there after a restart.
    EXPECT_EQ(service.Stop(SIGKILL), 128 + SIGKILL);
    ASSERT_TRUE(service.Start(state, Args({"--syncmgr-busy", "1"})));
    // A session held by the killed process must not let the new process serve logins before a
    // fresh sign-in.
    EXPECT_TRUE(Load().empty()) << "served without a session of the new service";
    RawClient third;
    ASSERT_NO_FATAL_FAILURE(SignIn(third));
    rows = Load();
    EXPECT_EQ(rows[9], "http://intra.kr");
    EXPECT_EQ(rows.size(), 8u);
}

// Each test above runs once per backend name.
INSTANTIATE_TEST_SUITE_P(Backends, ServiceEndToEnd, ::testing::Values("sqlite", "postgresql"));

}  // namespace
