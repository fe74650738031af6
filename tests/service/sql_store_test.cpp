// The store's rules for members, groups and logins, releases and sessions, on SQLite and on
// PostgreSQL.
#include <gtest/gtest.h>

#include <functional>

#include "service/answer_codes.h"
#include "service/store_text.h"
#include "store_fixture.h"

namespace {

using svc::Change;
using svc::EntryRow;
namespace code = svc::code;

class SqlStoreTest : public svc_test::StoreTest {
protected:
    // Alice's resident number is also used by the duplicate checks in the first test.
    void AddAlice() { ASSERT_EQ(store->AddMember({"alice@x.kr", "pw-1234", "Alice", "alice@x.kr", "8001011234567"}), 100); }
    std::vector<svc::GroupRow> groups;
    std::vector<EntryRow> entries;
    void Load() { ASSERT_EQ(store->LoadLogins("alice@x.kr", groups, entries), 100); }
};

Change Group(Change::Kind kind, int seq, std::string name = {})
{
    Change c;
    c.kind = kind;
    c.seq = seq;
    c.name = std::move(name);
    return c;
}

// The entry's own seq equals the change's seq. The password "cHc=", the description "desc" and
// isSecurity 0 stay fixed unless a test overwrites them.
Change Entry(Change::Kind kind, int seq, int gSeq, std::string url, std::string userid = "u", std::string domain = "d")
{
    Change c;
    c.kind = kind;
    c.seq = seq;
    c.entry = {seq, gSeq, std::move(url), std::move(userid), "cHc=", "desc", 0, std::move(domain)};
    return c;
}

TEST_P(SqlStoreTest, MembersRegisterOnceAndSignInWithTheirPassword)
{
    AddAlice();
    // A duplicate uid is reported as kIdRegistered even though its number differs, while bob's new
    // uid with alice's number gets kJuminRegistered.
    EXPECT_EQ(store->AddMember({"alice@x.kr", "other", "A", "a@b.c", "9001011234567"}), code::kIdRegistered);
    EXPECT_EQ(store->AddMember({"bob@x.kr", "other", "B", "b@x.kr", "8001011234567"}), code::kJuminRegistered);
    EXPECT_EQ(store->AddMember({"carol@x.kr", "pw", "C", "c@x.kr", ""}), 100);
    EXPECT_EQ(store->AddMember({"dave@x.kr", "pw", "D", "d@x.kr", ""}), 100);  // no number is no duplicate

    EXPECT_EQ(store->CheckPassword("alice@x.kr", "pw-1234"), 100);
    EXPECT_EQ(store->CheckPassword("alice@x.kr", "pw-1235"), code::kWrongPassword);
    // A uid is matched exactly, so a difference in letter case counts as a different member.
    EXPECT_EQ(store->CheckPassword("ALICE@x.kr", "pw-1234"), code::kNotMember);
    EXPECT_EQ(store->CheckExpiry("alice@x.kr", 2000000000), 100);
    EXPECT_EQ(store->CheckExpiry("nobody", 0), code::kNotMember);

    // Neither the password nor the resident number is kept in a readable form.
    std::vector<svc::SqlRow> rows;
    // The raw columns are read around the store's API, checking both the plain text and its hex
    // form.
    store->InTransaction([&](svc::SqlSession& s) {
        return s.Query("SELECT secret, jumin FROM kelvara_members", rows) ? 100 : -1;
    });
    for (const auto& row : rows)
        for (const std::string& cell : row)
            for (const char* secret : {"pw-1234", "8001011234567"}) {
                EXPECT_EQ(cell.find(secret), std::string::npos);
                EXPECT_EQ(cell.find(svc::ToHex(secret)), std::string::npos);
            }

    std::vector<svc::MemberRow> members;
    ASSERT_EQ(store->ListMembers(members), 100);
    // There are three members: alice, carol and dave. Alice's duplicate and bob were refused.
    ASSERT_EQ(members.size(), 3u);
}

TEST_P(SqlStoreTest, NewMemberHasOnlyTheDefaultGroup)
{
    AddAlice();
    Load();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].seq, 1);
    EXPECT_EQ(groups[0].name, svc::kDefaultGroupName);
    EXPECT_TRUE(entries.empty());
}

TEST_P(SqlStoreTest, ChangesFollowTheClientsRules)
{
    AddAlice();
    struct Step {
        Change change;
        int expected;
    };
    // Each step is its own one-change batch, so a refused step changes nothing and the next step
    // sees the state before it.
    const Step steps[] = {
        {Group(Change::AddGroup, 2, "Work"), 100},
        {Group(Change::AddGroup, 3, "Work"), code::kGroupNameExists},
        {Group(Change::AddGroup, 2, "Home"), code::kSeqInUse},
        {Group(Change::AddGroup, 3, "Home"), 100},
        {Group(Change::ModifyGroup, 3, "Work"), code::kAlreadyPresent},
        {Group(Change::ModifyGroup, 3, "Home"), 100},  // its own name again
        {Group(Change::ModifyGroup, 9, "Else"), code::kNoSuchGroupOrEntry},
        {Group(Change::DeleteGroup, 1), code::kAlreadyPresent},
        {Group(Change::DeleteGroup, 9), code::kNoSuchGroupOrEntry},
        {Entry(Change::AddEntry, 4, 2, "http://a.kr/login"), 100},
        {Entry(Change::AddEntry, 5, 3, "http://a.kr/login"), code::kAlreadyPresent},
        {Entry(Change::AddEntry, 5, 3, "HTTP://A.KR/login"), 100},  // URLs are compared exactly
        {Entry(Change::AddEntry, 6, 9, "http://b.kr"), code::kNoSuchGroupOrEntry},
        {Entry(Change::AddEntry, 4, 2, "http://c.kr"), code::kSeqInUse},
        {Entry(Change::ModifyEntry, 4, 9, "http://a.kr/login"), code::kTargetGroupMissing},
        {Entry(Change::ModifyEntry, 4, 3, "HTTP://A.KR/login"), code::kAlreadyPresent},
        {Entry(Change::ModifyEntry, 8, 3, "http://z.kr"), code::kNoSuchGroupOrEntry},
        {Entry(Change::DeleteEntry, 8, 0, ""), code::kNoSuchEntryToDelete},
        {Entry(Change::AddEntry, 7, 1, "http://other.kr", "o", "other"), 100},
        {Group(Change::DeleteGroup, 3), 100},  // takes the login of seq 5 with it
    };
    // A failure names the kind and seq of the change that gave the wrong code.
    for (const Step& step : steps)
        EXPECT_EQ(store->ApplyChanges("alice@x.kr", {step.change}), step.expected)
            << "change " << step.change.kind << " seq " << step.change.seq;

    Load();
    // Group 3 was deleted together with its login of seq 5. That leaves group 1 and "Work" at seq
    // 2, and logins 4 and 7.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[1].name, "Work");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].seq, 4);
    EXPECT_EQ(entries[1].seq, 7);
    EXPECT_EQ(store->ApplyChanges("nobody", {Group(Change::AddGroup, 2, "X")}), code::kNotMember);
}

TEST_P(SqlStoreTest, OneLoginPerDomainAcrossAddsAndModifies)
{
    AddAlice();
    Change a = Entry(Change::AddEntry, 2, 1, "http://m.kr/a", "first", "m.kr");
    Change b = Entry(Change::AddEntry, 3, 1, "http://m.kr/b", "second", "m.kr");
    b.entry.desc = "kept";
    // Adding b to domain m.kr also gives the earlier m.kr login b's user id. The two logins stay
    // separate rows that share their credentials.
    ASSERT_EQ(store->ApplyChanges("alice@x.kr", {a, Entry(Change::AddEntry, 4, 1, "http://n.kr", "n", "n.kr"), b}), 100);
    Load();
    for (const EntryRow& e : entries) {
        if (e.domain == "m.kr") EXPECT_EQ(e.userid, "second");
        else EXPECT_EQ(e.userid, "n");
    }
    // A modify carries no domain: the entry's stored one is shared, and the URL may change.
    Change m = Entry(Change::ModifyEntry, 2, 1, "http://m.kr/new", "third", "ignored");
    m.entry.passwd = "bmV3";
    m.entry.isSecurity = 1;
    // The modify changes the user id, password and security flag of every m.kr login, and the URL
    // of seq 2 only. The description of seq 3 stays "kept", and the "ignored" domain is not
    // stored.
    ASSERT_EQ(store->ApplyChanges("alice@x.kr", {m}), 100);
    Load();
    for (const EntryRow& e : entries) {
        if (e.domain != "m.kr") continue;
        EXPECT_EQ(e.userid, "third");
        EXPECT_EQ(e.passwd, "bmV3");
        EXPECT_EQ(e.isSecurity, 1);
    }
    EXPECT_EQ(entries[0].url, "http://m.kr/new");
    EXPECT_EQ(entries[1].desc, "kept");
}

TEST_P(SqlStoreTest, ABatchIsAppliedWholeOrNotAtAll)
{
    AddAlice();
    ASSERT_EQ(store->ApplyChanges("alice@x.kr", {Entry(Change::AddEntry, 2, 1, "http://dup.kr")}), 100);
    const std::vector<Change> batch = {Group(Change::AddGroup, 3, "Imported"),
                                       Entry(Change::AddEntry, 4, 3, "http://new.kr"),
                                       Entry(Change::AddEntry, 5, 3, "http://dup.kr")};
    EXPECT_EQ(store->ApplyChanges("alice@x.kr", batch), code::kAlreadyPresent);
    Load();
    EXPECT_EQ(groups.size(), 1u);
    EXPECT_EQ(entries.size(), 1u);

    // A statement that fails half-way through a transaction leaves nothing behind either.
    const int r = store->InTransaction([](svc::SqlSession& s) {
        s.Exec("INSERT INTO kelvara_groups (uid, seq, name) VALUES ('00', 1, '00')");
        return s.Exec("INSERT INTO no_such_table VALUES (1)") ? 100 : svc::kStoreFailed;
    });
    EXPECT_EQ(r, svc::kStoreFailed);
    std::vector<svc::GroupRow> g;
    std::vector<EntryRow> e;
    ASSERT_EQ(store->LoadLogins(std::string(1, '\0'), g, e), 100);
    EXPECT_TRUE(g.empty());
}

TEST_P(SqlStoreTest, TextComesBackByteForByte)
{
    // Code page 949 bytes, quotes, backslashes and SQL wildcards, as the programs may send them.
    const std::string korean = "\xC7\xD1\xB1\xDB \xB1\xD7\xB7\xEC";
    // Quotes, backslashes, %, _, ; and -- must reach the database as data, not as SQL.
    const std::string tricky = "a'b\"c\\d%e_f;--g\x81\x41";
    ASSERT_EQ(store->AddMember({korean + "@x.kr", tricky, korean, tricky, ""}), 100);
    Change g = Group(Change::AddGroup, 2, tricky);
    Change e = Entry(Change::AddEntry, 3, 2, "http://x.kr/?q='1' OR 1=1", tricky, korean);
    e.entry.desc = korean;
    ASSERT_EQ(store->ApplyChanges(korean + "@x.kr", {g, e}), 100);
    EXPECT_EQ(store->CheckPassword(korean + "@x.kr", tricky), 100);
    ASSERT_EQ(store->LoadLogins(korean + "@x.kr", groups, entries), 100);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[1].name, tricky);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].url, "http://x.kr/?q='1' OR 1=1");
    EXPECT_EQ(entries[0].userid, tricky);
    EXPECT_EQ(entries[0].desc, korean);
    EXPECT_EQ(entries[0].domain, korean);
}

// Every field at the longest the servers accept fits its column on both databases.
TEST_P(SqlStoreTest, TheLongestFieldsFitTheSchema)
{
    // The uid is 59 + 5 = 64 bytes. The other widths are a 64-byte password and name, a 128-byte
    // email and user id, a 255-byte group name, a 1024-byte URL, a 256-byte domain and
    // description, and a 512-byte password.
    const std::string uid = std::string(59, 'u') + "@x.kr";
    ASSERT_EQ(uid.size(), 64u);
    ASSERT_EQ(store->AddMember({uid, std::string(64, 'p'), std::string(64, '\xB0'), std::string(128, 'e'),
                                "8001011234567"}),
              100);
    Change g = Group(Change::AddGroup, 2, std::string(255, '\xB1'));
    Change e = Entry(Change::AddEntry, 3, 2, std::string(1024, 'r'), std::string(128, 'i'), std::string(256, 'd'));
    e.entry.passwd = std::string(512, 'w');
    e.entry.desc = std::string(256, '\xC7');
    ASSERT_EQ(store->ApplyChanges(uid, {g, e}), 100);
    EXPECT_EQ(store->CheckPassword(uid, std::string(64, 'p')), 100);
    ASSERT_EQ(store->LoadLogins(uid, groups, entries), 100);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[1].name, g.name);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].url, e.entry.url);
    EXPECT_EQ(entries[0].userid, e.entry.userid);
    EXPECT_EQ(entries[0].passwd, e.entry.passwd);
    EXPECT_EQ(entries[0].desc, e.entry.desc);
    EXPECT_EQ(entries[0].domain, e.entry.domain);
    std::vector<svc::MemberRow> members;
    ASSERT_EQ(store->ListMembers(members), 100);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].name, std::string(64, '\xB0'));
    EXPECT_EQ(members[0].email, std::string(128, 'e'));
}

// A store made when group names were kept to 100 bytes takes 255-byte names once prepared again.
TEST_P(SqlStoreTest, PreparingWidensTheGroupNamesOfAnOlderStore)
{
    // The narrower groups table is rebuilt by hand, so Prepare has to widen an existing column
    // rather than create a new table.
    ASSERT_EQ(store->InTransaction([](svc::SqlSession& s) {
        return s.Exec("DROP TABLE kelvara_groups") &&
                       s.Exec("CREATE TABLE kelvara_groups (uid VARCHAR(128) NOT NULL, seq INTEGER NOT NULL, "
                              "name VARCHAR(200) NOT NULL, PRIMARY KEY (uid, seq), UNIQUE (uid, name))")
                   ? 100
                   : -1;
    }),
              100);
    ASSERT_TRUE(store->Prepare());
    AddAlice();
    ASSERT_EQ(store->ApplyChanges("alice@x.kr", {Group(Change::AddGroup, 2, std::string(255, 'g'))}), 100);
    Load();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[1].name, std::string(255, 'g'));
}

TEST_P(SqlStoreTest, ReleasesAndSessions)
{
    ASSERT_EQ(store->AddRelease({"1.0.1", "/setup/1.0.1/setup.exe", "", 10}), 100);
    ASSERT_EQ(store->AddRelease({"1.0.2", "", "/patch/1.0.2", 20}), 100);
    // A version can be added once, whether the second attempt is a setup or a patch.
    EXPECT_EQ(store->AddRelease({"1.0.1", "", "/patch/1.0.1", 30}), code::kAlreadyPresent);
    std::vector<svc::Release> releases;
    ASSERT_EQ(store->ListReleases(releases), 100);
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_EQ(releases[1].version, "1.0.2");
    EXPECT_EQ(releases[1].patchPath, "/patch/1.0.2");

    ASSERT_EQ(store->PutSession({"a", "p1", 7, "127.0.0.1:5000", 1}), 100);
    // Rows are keyed by uid, so a's second PutSession replaces its first row completely: instance,
    // connection, peer and time.
    ASSERT_EQ(store->PutSession({"a", "p2", 8, "10.0.0.2:5001", 2}), 100);  // a second sign-in replaces all of it
    ASSERT_EQ(store->PutSession({"b", "p1", 9, "127.0.0.1:5002", 3}), 100);
    // DropSession removes the row only when both the instance and the connection match the stored
    // row.
    ASSERT_EQ(store->DropSession("a", "p1", 7), 100);  // the old connection's close keeps the new row
    ASSERT_EQ(store->DropSession("a", "p1", 8), 100);  // so does a close naming another process
    std::vector<svc::SessionRow> sessions;
    ASSERT_EQ(store->ListSessions(sessions), 100);
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].uid, "a");
    EXPECT_EQ(sessions[0].instance, "p2");
    EXPECT_EQ(sessions[0].connection, 8u);
    EXPECT_EQ(sessions[0].peer, "10.0.0.2:5001");
    EXPECT_EQ(sessions[0].since, 2);
    ASSERT_EQ(store->DropSession("a", "p2", 8), 100);
    ASSERT_EQ(store->ListSessions(sessions), 100);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].uid, "b");
    ASSERT_EQ(store->PutSession({"a", "p1", 10, "10.0.0.2:5003", 4}), 100);  // and a sign-in after the close
    // DropSessions removes every row of one instance, whichever member holds it.
    ASSERT_EQ(store->DropSessions("p1"), 100);
    ASSERT_EQ(store->ListSessions(sessions), 100);
    EXPECT_TRUE(sessions.empty());
}

// This creates one instance of the suite for each store backend the fixture offers.
KELVARA_STORE_BACKENDS(SqlStoreTest);

}  // namespace

namespace {

// A database connection the server ends (a restart, an administrator) is opened again by the
// next transaction instead of failing every request from then on.
class SqlStoreReconnect : public svc_test::StoreTest {
protected:
    // A single pooled connection means the session ended next is the very one the store uses for
    // the next operation.
    int Connections() const override { return 1; }
};

// Ends the store's own session from another one: other tests may use the same database meanwhile.
void EndStoreSession(svc::SqlStore& store, svc::SqlSession& killer)
{
    std::vector<svc::SqlRow> rows;
    // The backend id is read through the store's own connection, and then the separate session
    // ends that backend.
    ASSERT_EQ(store.InTransaction([&](svc::SqlSession& s) { return s.Query("SELECT pg_backend_pid()", rows) ? 100 : -1; }),
              100);
    ASSERT_FALSE(rows.empty());
    const std::string pid = rows[0][0];
    ASSERT_TRUE(killer.Query("SELECT pg_terminate_backend(" + pid + ")", rows));
    ASSERT_FALSE(rows.empty());
}

TEST_P(SqlStoreReconnect, ASessionEndedByTheServerIsOpenedAgain)
{
    if (options.UsesSqliteFile()) GTEST_SKIP() << "a SQLite file has no server to end a session";
    ASSERT_EQ(store->AddMember({"r@k.kr", "pw", "R", "r@k.kr", ""}), 100);
    std::string error;
    auto killer = svc::ConnectOdbcSession(options.dsn, options.dbUser, options.dbPassword, error);
    ASSERT_TRUE(killer) << error;
    // Operations in a transaction of their own and single statements alike open it again, and
    // do what they were asked once.
    const struct {
        const char* what;
        std::function<int()> run;
    } cases[] = {
        {"password", [&] { return store->CheckPassword("r@k.kr", "pw"); }},
        {"expiry", [&] { return store->CheckExpiry("r@k.kr", 5); }},
        {"session put", [&] { return store->PutSession({"r@k.kr", "p", 3, "127.0.0.1:1", 4}); }},
        {"session drop", [&] { return store->DropSession("r@k.kr", "p", 3); }},
        {"session put again", [&] { return store->PutSession({"r@k.kr", "p", 5, "127.0.0.1:2", 6}); }},
        {"logins", [&] {
             std::vector<svc::GroupRow> groups;
             std::vector<EntryRow> entries;
             return store->LoadLogins("r@k.kr", groups, entries);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EndStoreSession(*store, *killer);
        // The first call must reconnect and succeed. The second shows that the reopened connection
        // keeps working.
        EXPECT_EQ(c.run(), 100);
        EXPECT_EQ(c.run(), 100);
    }
    std::vector<svc::SessionRow> sessions;
    ASSERT_EQ(store->ListSessions(sessions), 100);
    ASSERT_EQ(sessions.size(), 1u);
    // After put, drop and put again, only the last put's row remains, with connection 5 and its
    // peer.
    EXPECT_EQ(sessions[0].connection, 5u);
    EXPECT_EQ(sessions[0].peer, "127.0.0.1:2");
}

KELVARA_STORE_BACKENDS(SqlStoreReconnect);

}  // namespace
