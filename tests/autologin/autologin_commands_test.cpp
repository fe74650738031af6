// The data manager's store commands, the server requests they call for, and loading the list.
#include <gtest/gtest.h>

#include "autologin/autologin_commands.h"
#include "autologin/server_list.h"
#include "autologin/wire_password.h"

namespace {

// The store starts with "Default" at seq 1 and a last seq of 4. The session's key and member id
// are copied into every request a change sends.
class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session.skey = "KEY";
        session.uid = "me@x";
        ASSERT_EQ(store.AddGroup("Default", 1), alcode::kDone);
        // With the last seq at 4, the next new group or entry gets 5 and the one after it gets 6.
        // The seq values checked below follow from this.
        store.SetLastSeq(4);
    }
    // Runs a command given as "name=value" pairs; the answer stays in `message`.
    int Run(const char* command, std::initializer_list<std::pair<const char*, std::string>> fields)
    {
        // A fresh message for each command, so no field from an earlier command is still present.
        // The handler writes its answer into this same message.
        message = CKSMPParser("KELVARA_COMP", "ATLN_DATA_MGR", command);
        for (const auto& [name, value] : fields) message.SetData(name, value.data(), static_cast<int>(value.size()));
        // Cleared so that each check of `sent` sees only the requests of the command just run.
        sent.clear();
        // Every command run through this helper is one the handler knows. The unknown command at
        // the end of ListsAndLookups is called directly instead.
        EXPECT_TRUE(autologin::ExecuteStoreCommand(store, session, message, sent));
        return message.GetReturnInt();
    }
    std::string Field(const CKSMPParser& m, const char* name) const { return m.GetString(name); }

    CAutoLoginStore store;
    autologin::ServerSession session;
    CKSMPParser message;
    std::vector<CKSMPParser> sent;
};

// Every change goes from atln_data_mgr to cpsvr with skey, uid and a seq. Single quotes in text
// fields are doubled, and the password is sent in wire form.
TEST_F(CommandsTest, ChangesSendTheirRequestsEscaped)
{
    ASSERT_EQ(Run("add_group", {{"group_name", "Bob's"}}), alcode::kDone);
    ASSERT_EQ(sent.size(), 1u);
    const CKSMPParser& group = sent[0];
    EXPECT_EQ(group.GetNameFrom() + "/" + group.GetNameTo() + "/" + group.GetCommand(), "atln_data_mgr/cpsvr/add_group");
    EXPECT_EQ(Field(group, "skey"), "KEY");
    EXPECT_EQ(Field(group, "uid"), "me@x");
    // The new group takes the last seq, 4, plus one.
    EXPECT_EQ(Field(group, "seq"), "5");
    EXPECT_EQ(Field(group, "group_name"), "Bob''s");
    EXPECT_NE(store.FindGroup("Bob's"), nullptr);  // the store keeps the text as typed

    // There is no group_name, so the entry goes to Default (g_seq 1) and takes the next seq, 6.
    ASSERT_EQ(Run("add_autologin", {{"url", "http://o'k.com"}, {"userid", "i'd"}, {"passwd", "pw"},
                                    {"desc", "it's"}, {"is_security", "1"}, {"domain", "o'k.com"}}),
              alcode::kDone);
    ASSERT_EQ(sent.size(), 1u);
    const CKSMPParser& add = sent[0];
    EXPECT_EQ(add.GetCommand(), "add_autologin");
    EXPECT_EQ(add.GetInt("g_seq"), 1);
    EXPECT_EQ(add.GetInt("seq"), 6);
    EXPECT_EQ(Field(add, "url"), "http://o''k.com");
    EXPECT_EQ(Field(add, "userid"), "i''d");
    EXPECT_EQ(Field(add, "passwd"), autologin::EncodeWirePassword("pw"));
    EXPECT_EQ(Field(add, "desc"), "it''s");
    EXPECT_EQ(add.GetInt("is_security"), 1);
    EXPECT_EQ(Field(add, "domain"), "o''k.com");

    // The entry is renamed and moved to "Bob's" (seq 5). It keeps its own seq 6, and the request's
    // url field carries the new url.
    ASSERT_EQ(Run("modify_autologin", {{"url", "http://o'k.com"}, {"new_url", "http://n.com"}, {"is_group_modify", "1"},
                                       {"new_group_name", "Bob's"}, {"userid", "u"}, {"passwd", ""}, {"desc", "d"}}),
              alcode::kDone);
    ASSERT_EQ(sent.size(), 1u);
    const CKSMPParser& modify = sent[0];
    EXPECT_EQ(modify.GetCommand(), "modify_autologin");
    EXPECT_EQ(modify.GetInt("g_seq"), 5);
    EXPECT_EQ(modify.GetInt("seq"), 6);
    EXPECT_EQ(Field(modify, "url"), "http://n.com");
    EXPECT_TRUE(modify.HasField("passwd"));  // an empty password is sent, empty
    EXPECT_EQ(Field(modify, "passwd"), "");

    // A group change sends that group's own seq, 5, not a new one.
    ASSERT_EQ(Run("modify_group", {{"old_group_name", "Bob's"}, {"new_group_name", "Ann's"}}), alcode::kDone);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetInt("seq"), 5);
    EXPECT_EQ(Field(sent[0], "new_group_name"), "Ann''s");

    // A delete sends the seq of the thing it removes: 6 for the entry, 5 for the group.
    ASSERT_EQ(Run("delete_autologin", {{"url", "http://n.com"}}), alcode::kDone);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetCommand(), "delete_autologin");
    EXPECT_EQ(sent[0].GetInt("seq"), 6);
    ASSERT_EQ(Run("delete_group", {{"group_name", "Ann's"}}), alcode::kDone);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetInt("seq"), 5);
}

// The first add creates a.com, so the duplicate and lookup cases below have an existing entry to
// run into. Every refusal answers its code and sends nothing.
TEST_F(CommandsTest, RefusalsAndEmptyFieldsSendNothing)
{
    ASSERT_EQ(Run("add_autologin", {{"url", "http://a.com"}, {"userid", "u"}, {"passwd", "p"}, {"domain", "a.com"}}),
              alcode::kDone);
    // Codes are checked exactly as the handler returns them. For example, an unknown url on
    // modify_autologin answers kNoSuchGroup, and deleting Default answers kAlreadyPresent.
    const struct {
        const char* command;
        std::initializer_list<std::pair<const char*, std::string>> fields;
        int code;
    } cases[] = {
        {"add_group", {}, alcode::kEmptyField},
        {"add_group", {{"group_name", "Default"}}, alcode::kExistsOrNotFound},
        {"modify_group", {{"old_group_name", "Default"}}, alcode::kEmptyField},
        {"modify_group", {{"old_group_name", "None"}, {"new_group_name", "X"}}, alcode::kNoSuchGroup},
        {"delete_group", {{"group_name", "Default"}}, alcode::kAlreadyPresent},
        {"delete_group", {{"group_name", ""}}, alcode::kEmptyField},
        {"add_autologin", {{"group_name", "None"}, {"url", "http://b.com"}}, alcode::kNoSuchGroup},
        {"add_autologin", {{"url", "http://a.com"}}, alcode::kAlreadyPresent},
        {"add_autologin", {{"userid", "u"}}, alcode::kEmptyField},
        {"modify_autologin", {{"url", "http://none"}}, alcode::kNoSuchGroup},
        {"modify_autologin", {{"url", "http://a.com"}, {"is_group_modify", "1"}, {"new_group_name", "X"}},
         alcode::kTargetGroupMissing},
        {"delete_autologin", {{"url", "http://none"}}, alcode::kExistsOrNotFound},
        {"delete_autologin", {}, alcode::kEmptyField},
        {"get_info_by_url", {{"url", "http://none"}}, alcode::kExistsOrNotFound},
        {"get_info_by_url", {}, alcode::kEmptyField},
        {"get_info_by_domain", {{"domain", "none"}}, alcode::kExistsOrNotFound},
    };
    // The command name labels a failure, because a command appears in several cases.
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.command, c.fields), c.code) << c.command;
        EXPECT_TRUE(sent.empty()) << c.command;
    }
    // The lookup answers userid and passwd as stored in plain text, "u" and "p", not in wire form.
    ASSERT_EQ(Run("get_info_by_url", {{"url", "http://a.com"}}), alcode::kDone);
    EXPECT_EQ(Field(message, "userid") + Field(message, "passwd"), "up");
}

// A change that gives its login to other entries of the domain sends each of them too, so that
// the server's copy (and every later reload) has the new login everywhere.
TEST_F(CommandsTest, SharedLoginChangesAreSentForEveryEntryTheyTouch)
{
    ASSERT_EQ(Run("add_autologin", {{"url", "http://site.com/a"}, {"userid", "u"}, {"passwd", "old"}, {"domain", "site.com"}}),
              alcode::kDone);
    ASSERT_EQ(Run("add_autologin", {{"url", "http://site.com/b"}, {"userid", "u"}, {"passwd", "old"}, {"domain", "site.com"}}),
              alcode::kDone);
    // The second entry shares site.com with a, but a already has login u/old, so only b's own add
    // is sent.
    EXPECT_EQ(sent.size(), 1u);  // nothing changed for a
    // Changing a's password gives b the new login too. Two requests follow: a's first, then b's.
    ASSERT_EQ(Run("modify_autologin", {{"url", "http://site.com/a"}, {"userid", "u"}, {"passwd", "new"}}), alcode::kDone);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Field(sent[0], "url"), "http://site.com/a");
    EXPECT_EQ(sent[1].GetCommand(), "modify_autologin");
    EXPECT_EQ(Field(sent[1], "url"), "http://site.com/b");
    // b's request carries b's own seq, not a's.
    EXPECT_EQ(sent[1].GetInt("seq"), store.FindByUrl("http://site.com/b")->seq);
    EXPECT_EQ(autologin::DecodeWirePassword(Field(sent[1], "passwd")), "new");
}

// When send_to_server is "false" in any letter case, nothing is sent. Instead the request packet
// comes back in the answer's snd_packet field.
TEST_F(CommandsTest, HeldBackAddsAnswerTheirPacket)
{
    ASSERT_EQ(Run("add_group", {{"group_name", "Work"}, {"send_to_server", "false"}}), alcode::kDone);
    EXPECT_TRUE(sent.empty());
    CKSMPParser packet;
    // SetPacketData returns 1 when the packet text parses, as checked here.
    ASSERT_EQ(packet.SetPacketData(message.GetString("snd_packet")), 1);
    EXPECT_EQ(packet.GetCommand(), "add_group");
    EXPECT_EQ(Field(packet, "group_name"), "Work");
    ASSERT_EQ(Run("add_autologin", {{"group_name", "Work"}, {"url", "u"}, {"send_to_server", "FALSE"}}), alcode::kDone);
    EXPECT_TRUE(sent.empty());
    ASSERT_EQ(packet.SetPacketData(message.GetString("snd_packet")), 1);
    // Work took seq 5 when it was added, so the held-back entry names g_seq 5.
    EXPECT_EQ(packet.GetInt("g_seq"), 5);
    // A refused change answers no packet at all.
    EXPECT_EQ(Run("add_group", {{"group_name", "Work"}, {"send_to_server", "FALSE"}}), alcode::kExistsOrNotFound);
    EXPECT_FALSE(message.HasField("snd_packet"));
    // Any value other than "false" sends as usual, so "yes" sends one request.
    ASSERT_EQ(Run("add_group", {{"group_name", "Other"}, {"send_to_server", "yes"}}), alcode::kDone);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(CommandsTest, ListsAndLookups)
{
    ASSERT_EQ(Run("add_group", {{"group_name", "Work"}}), alcode::kDone);
    ASSERT_EQ(Run("add_autologin", {{"group_name", "Work"}, {"url", "b"}, {"userid", "ub"}, {"passwd", "secret"},
                                    {"desc", "B"}, {"domain", "d"}}),
              alcode::kDone);
    ASSERT_EQ(Run("add_autologin", {{"group_name", "Work"}, {"url", "a"}, {"userid", "ua"}, {"desc", "A"}, {"domain", "e"}}),
              alcode::kDone);
    // group_list answers the group count and puts the names in fields 0 and 1, in the order
    // Default, Work.
    ASSERT_EQ(Run("group_list", {}), 2);
    EXPECT_EQ(std::string(message.GetString(0)) + "," + message.GetString(1), "Default,Work");
    // Entries come back ordered by url, so a comes before b even though b was added first.
    // Passwords are left out of this list.
    ASSERT_EQ(Run("get_info_by_group", {{"group_name", "Work"}}), 2);
    EXPECT_EQ(Field(message, "0_url") + Field(message, "0_desc") + Field(message, "0_userid"), "aAua");
    EXPECT_EQ(Field(message, "1_url") + Field(message, "1_desc") + Field(message, "1_userid"), "bBub");
    EXPECT_FALSE(message.HasField("1_passwd"));
    // An unknown group answers -1, and the message then holds a single field.
    EXPECT_EQ(Run("get_info_by_group", {{"group_name", "None"}}), -1);
    EXPECT_EQ(message.FieldCount(), 1u);
    // A domain lookup, unlike the group list, includes the password.
    ASSERT_EQ(Run("get_info_by_domain", {{"domain", "d"}}), alcode::kDone);
    EXPECT_EQ(Field(message, "group_name") + Field(message, "url") + Field(message, "passwd"), "Workbsecret");
    // An unknown command is not handled, and the call returns false.
    CKSMPParser other("x", "y", "no_such_command");
    EXPECT_FALSE(autologin::ExecuteStoreCommand(store, session, other, sent));
}

// "res_autologin" rows: "g" 0 is a group (seq in "t", name in "url"), any other "g" an entry.
class ServerListTest : public ::testing::Test {
protected:
    void Group(int seq, const std::string& name) { Row(0, seq, name); }
    void Row(int g, int t, const std::string& url, const std::string& pwd = "", const std::string& domain = "")
    {
        // Rows are numbered from 0 in the order they are added, with the prefix "al0_", "al1_" and
        // so on. retcnt is raised to match after each row.
        const std::string p = "al" + std::to_string(rows++) + "_";
        answer.SetInt(p + "g", g);
        answer.SetInt(p + "t", t);
        answer.SetString(p + "url", url.c_str());
        answer.SetString(p + "id", "id");
        answer.SetString(p + "pwd", pwd.c_str());
        answer.SetString(p + "domain", domain.c_str());
        answer.SetInt("retcnt", rows);
    }
    // The answer keeps every row added so far, so a second Load reads the earlier rows again along
    // with the new ones.
    bool Load() { return autologin::LoadServerList(answer, store, problems); }

    CKSMPParser answer{"cpsvr", "local", "res_autologin"};
    CAutoLoginStore store;
    std::vector<autologin::LoadProblem> problems;
    int rows = 0;
};

// Loading replaces the store: the "stale" group is gone. Group rows are taken before entry rows,
// whatever their order in the answer.
TEST_F(ServerListTest, GroupsBeforeEntriesInAnyOrder)
{
    store.AddGroup("stale", 0);
    Row(7, 12, "http://w.com", autologin::EncodeWirePassword("p@ss word"), "w.com");
    Row(99, 13, "http://lost.com");  // no such group: the default group takes it
    Group(7, "Work");
    Group(1, "Default");
    Row(1, 3, "http://d.com");
    ASSERT_TRUE(Load());
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(store.FindGroup("stale"), nullptr);
    const AutoLoginGroup* group = nullptr;
    const AutoLoginEntry* w = store.FindByUrl("http://w.com", &group);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(group->name, "Work");
    EXPECT_EQ(w->seq, 12);
    // The password is decoded from its wire form on load.
    EXPECT_EQ(w->passwd, "p@ss word");
    EXPECT_EQ(w->domain, "w.com");
    ASSERT_NE(store.FindByUrl("http://lost.com", &group), nullptr);
    // The entry whose group 99 does not exist lands in the default group, seq 1.
    EXPECT_EQ(group->seq, 1);
    // The last seq is the highest seq of any row. Entry rows have 12, 13 and 3 in "t", and the
    // group rows 7 and 1, so it is 13.
    EXPECT_EQ(store.LastSeq(), 13);
}

TEST_F(ServerListTest, RowsThatCannotBeTakenAreReported)
{
    Group(4, "Work");
    Row(4, 5, "http://a.com");
    Row(4, 6, "http://a.com");
    Row(9, 20, "http://orphan.com");  // no such group and no default group either
    ASSERT_TRUE(Load());
    // The second a.com row and the orphan row are both reported. The load still succeeds with the
    // rows it could take.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].text, "\"http://a.com\"는 이미 등록되어 있는 URL 입니다.");
    EXPECT_EQ(problems[1].text, "\"http://orphan.com\"의 그룹의 정보를 찾을 수 없습니다.");
    // The orphan row's seq 20 still raises the last seq, even though the row was not taken.
    EXPECT_EQ(store.LastSeq(), 20);

    // A second "Work" group row (seq 8) makes the whole load fail.
    Group(8, "Work");
    Row(4, 7, "http://never.com");
    problems.clear();
    EXPECT_FALSE(Load());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].text, "그룹명 \"Work\"은 이미 등록 되어 있는 그룹명 입니다.");
    // After the failed load, the entries from the earlier load are no longer in the store.
    EXPECT_EQ(store.FindByUrl("http://a.com"), nullptr);
}

TEST_F(ServerListTest, EmptyAndOverstatedLists)
{
    // With retcnt 0 nothing is read, and the last seq stays 0.
    answer.SetInt("retcnt", 0);
    ASSERT_TRUE(Load());
    EXPECT_TRUE(store.Groups().empty());
    EXPECT_EQ(store.LastSeq(), 0);
    // A count far beyond the rows present reads only what is there.
    Group(1, "Default");
    // Only the one row actually present is read, despite the huge count.
    answer.SetInt("retcnt", 2000000000);
    ASSERT_TRUE(Load());
    EXPECT_EQ(store.Groups().size(), 1u);
}

}  // namespace
