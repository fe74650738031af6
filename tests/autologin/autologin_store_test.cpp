// The auto-login store's rules, and the wire password the component sends and reads back.
#include <gtest/gtest.h>

#include <random>

#include "autologin/autologin_store.h"
#include "autologin/wire_password.h"

namespace {

// The values are userid, passwd, desc and is_security, in that order.
AutoLoginValues Login(const std::string& userid, const std::string& passwd, const std::string& desc = "",
                      int security = 0)
{
    return {userid, passwd, desc, security};
}

// The store starts with "Default" at seq 1, "Work" at seq 5 and a last seq of 10, so the next new
// item gets 11.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(store.AddGroup("Default", 1), alcode::kDone);
        ASSERT_EQ(store.AddGroup("Work", 5), alcode::kDone);
        store.SetLastSeq(10);
    }
    const AutoLoginEntry* At(const std::string& url) const { return store.FindByUrl(url); }
    CAutoLoginStore store;
};

TEST_F(StoreTest, GroupChangesAndTheirRefusals)
{
    int seq = 0;
    // Passing a seq of 0 assigns the next seq, 11, and moves the last seq to it.
    EXPECT_EQ(store.AddGroup("Work", 0), alcode::kExistsOrNotFound);
    EXPECT_EQ(store.AddGroup("work", 0, &seq), alcode::kDone);  // names compare by exact bytes
    EXPECT_EQ(seq, 11);
    EXPECT_EQ(store.LastSeq(), 11);

    // Renaming onto an existing name, or renaming an unknown group, is refused.
    EXPECT_EQ(store.RenameGroup("Work", "work"), alcode::kAlreadyPresent);
    EXPECT_EQ(store.RenameGroup("Nope", "Other"), alcode::kNoSuchGroup);
    ASSERT_EQ(store.AddEntry("Work", "http://a.com", Login("u", "p"), "a.com", 0), alcode::kDone);
    // A renamed group keeps its seq, 5. Its entries follow it in both the url and the domain
    // lookups.
    EXPECT_EQ(store.RenameGroup("Work", "Job", &seq), alcode::kDone);
    EXPECT_EQ(seq, 5);
    EXPECT_EQ(store.FindGroup("Work"), nullptr);
    ASSERT_NE(store.FindGroupBySeq(5), nullptr);
    EXPECT_EQ(store.FindGroupBySeq(5)->name, "Job");
    const AutoLoginGroup* group = nullptr;
    ASSERT_NE(store.FindByUrl("http://a.com", &group), nullptr);
    EXPECT_EQ(group->name, "Job");
    ASSERT_NE(store.FindByDomain("a.com", &group), nullptr);
    EXPECT_EQ(group->name, "Job");

    // Deleting Default is refused. A successful delete reports the deleted group's seq.
    EXPECT_EQ(store.DeleteGroup("Default"), alcode::kAlreadyPresent);
    EXPECT_EQ(store.DeleteGroup("Nope"), alcode::kNoSuchGroup);
    EXPECT_EQ(store.DeleteGroup("Job", &seq), alcode::kDone);
    EXPECT_EQ(seq, 5);
    // Its entries go with it, from every index.
    EXPECT_EQ(At("http://a.com"), nullptr);
    EXPECT_EQ(store.FindByDomain("a.com"), nullptr);
    // The url is free again after its group is deleted.
    EXPECT_EQ(store.AddEntry("", "http://a.com", Login("u", "p"), "a.com", 0), alcode::kDone);
}

TEST_F(StoreTest, EntryAddsKeepUrlsUniqueOverTheStore)
{
    int seq = 0;
    // An empty group name places the entry in Default. The entry gets the next seq, 11.
    ASSERT_EQ(store.AddEntry("", "http://a.com", Login("u", "p"), "a.com", 0, &seq), alcode::kDone);
    EXPECT_EQ(seq, 11);
    EXPECT_EQ(At("http://a.com")->g_seq, 1);  // no group name: the default group
    EXPECT_EQ(store.AddEntry("Work", "http://a.com", Login("u", "p"), "a.com", 0), alcode::kAlreadyPresent);
    EXPECT_EQ(store.AddEntry("Work", "HTTP://A.com", Login("u", "p"), "a.com", 0), alcode::kDone);
    // A missing group refuses the add and leaves nothing behind.
    EXPECT_EQ(store.AddEntry("Missing", "http://b.com", Login("u", "p"), "b.com", 0), alcode::kNoSuchGroup);
    EXPECT_EQ(At("http://b.com"), nullptr);
    EXPECT_EQ(store.DeleteEntry("http://b.com"), alcode::kExistsOrNotFound);
    // A delete reports the removed entry's seq.
    EXPECT_EQ(store.DeleteEntry("http://a.com", &seq), alcode::kDone);
    EXPECT_EQ(seq, 11);
    EXPECT_EQ(At("http://a.com"), nullptr);
}

TEST_F(StoreTest, OneLoginPerDomainButOwnDescriptions)
{
    std::vector<std::string> shared;
    ASSERT_EQ(store.AddEntry("", "http://site.com/a", Login("ann", "old", "A", 0), "site.com", 0), alcode::kDone);
    // The new entry's userid, password and security flag are copied to a, which shares its domain.
    // The shared list names the urls that were changed this way.
    ASSERT_EQ(store.AddEntry("Work", "http://site.com/b", Login("bob", "new", "B", 1), "site.com", 0, nullptr, &shared),
              alcode::kDone);
    EXPECT_EQ(shared, std::vector<std::string>{"http://site.com/a"});
    const AutoLoginEntry* a = At("http://site.com/a");
    EXPECT_EQ(a->userid, "bob");
    EXPECT_EQ(a->passwd, "new");
    EXPECT_EQ(a->is_security, 1);
    // a keeps its own description.
    EXPECT_EQ(a->desc, "A");

    // A change that gives the others nothing new reports no one; an empty domain is a domain too.
    shared.clear();
    // Only the description changes here, so no other entry gets anything new and `shared` stays
    // empty.
    ASSERT_EQ(store.ModifyEntry("http://site.com/a", "", false, "", Login("bob", "new", "A2", 1), nullptr, &shared),
              alcode::kDone);
    EXPECT_TRUE(shared.empty());
    ASSERT_EQ(store.AddEntry("", "x", Login("x", "1"), "", 0), alcode::kDone);
    ASSERT_EQ(store.AddEntry("", "y", Login("y", "2"), "", 0, nullptr, &shared), alcode::kDone);
    // Entries with an empty domain share a login too: adding y overwrote x's userid.
    EXPECT_EQ(At("x")->userid, "y");
    EXPECT_EQ(At("http://site.com/a")->userid, "bob");
}

TEST_F(StoreTest, ModifyRekeysThenMoves)
{
    ASSERT_EQ(store.AddEntry("", "http://a.com", Login("u", "p", "d"), "a.com", 0), alcode::kDone);
    int seq = 0;
    // The entry is renamed to a new url and moved to Work in one call. It keeps its seq, 11.
    ASSERT_EQ(store.ModifyEntry("http://a.com", "http://a.com/new", true, "Work", Login("u2", "p2", "d2", 1), &seq),
              alcode::kDone);
    EXPECT_EQ(seq, 11);
    EXPECT_EQ(At("http://a.com"), nullptr);
    const AutoLoginGroup* group = nullptr;
    const AutoLoginEntry* e = store.FindByUrl("http://a.com/new", &group);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(group->name, "Work");
    EXPECT_EQ(e->url, "http://a.com/new");
    EXPECT_EQ(e->g_seq, 5);
    EXPECT_EQ(e->passwd, "p2");
    // The domain lookup returns the same entry object, now under its new url.
    EXPECT_EQ(store.FindByDomain("a.com"), e);
}

// A refused change leaves the entry as it was, so that memory does not drift from the server.
TEST_F(StoreTest, RefusedModifyChangesNothing)
{
    ASSERT_EQ(store.AddEntry("", "http://a.com", Login("u", "p", "d"), "a.com", 0), alcode::kDone);
    ASSERT_EQ(store.AddEntry("", "http://b.com", Login("v", "q", "e"), "b.com", 0), alcode::kDone);
    // The cases cover: a new url already used by b; the entry's own url; a missing target group
    // with no rename; and a missing target group together with a rename.
    const struct {
        const char* newUrl;
        bool move;
        const char* group;
        int code;
    } refused[] = {
        {"http://b.com", false, "", alcode::kAlreadyPresent},
        {"http://a.com", false, "", alcode::kAlreadyPresent},
        {"", true, "Missing", alcode::kTargetGroupMissing},
        {"http://c.com", true, "Missing", alcode::kTargetGroupMissing},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(store.ModifyEntry("http://a.com", r.newUrl, r.move, r.group, Login("X", "Y", "Z", 1)), r.code);
        const AutoLoginEntry* a = At("http://a.com");
        ASSERT_NE(a, nullptr) << r.newUrl;
        EXPECT_EQ(a->userid + a->passwd + a->desc, "upd") << r.newUrl;
        EXPECT_EQ(a->is_security, 0);
        // c.com must not appear, so a rename is not applied when the move is refused.
        EXPECT_EQ(At("http://c.com"), nullptr);
    }
    // An unknown url is answered with kNoSuchGroup.
    EXPECT_EQ(store.ModifyEntry("http://none", "", false, "", Login("X", "Y")), alcode::kNoSuchGroup);
}

// With many groups and entries the domain lookup answers as a walk in map order would.
TEST(StoreLookup, FirstByDomainInMapOrder)
{
    CAutoLoginStore store;
    for (const char* name : {"b", "a", "c"}) ASSERT_EQ(store.AddGroup(name, 0), alcode::kDone);
    ASSERT_EQ(store.AddEntry("c", "http://d.com/1", Login("", ""), "d.com", 0), alcode::kDone);
    ASSERT_EQ(store.AddEntry("b", "http://d.com/3", Login("", ""), "d.com", 0), alcode::kDone);
    ASSERT_EQ(store.AddEntry("b", "http://d.com/2", Login("", ""), "d.com", 0), alcode::kDone);
    // Groups are ordered by name, and entries within a group by url. Group b comes before c, and
    // "/2" sorts before "/3" even though it was added later.
    EXPECT_EQ(store.FindByDomain("d.com")->url, "http://d.com/2");
    ASSERT_EQ(store.AddEntry("a", "http://d.com/9", Login("", ""), "d.com", 0), alcode::kDone);
    // Group a now comes first, so its entry wins.
    EXPECT_EQ(store.FindByDomain("d.com")->url, "http://d.com/9");
    ASSERT_EQ(store.ModifyEntry("http://d.com/9", "", true, "c", Login("", "")), alcode::kDone);
    // Moving /9 into c gives the first place back to b's /2.
    EXPECT_EQ(store.FindByDomain("d.com")->url, "http://d.com/2");
    // Domains compare by exact bytes.
    EXPECT_EQ(store.FindByDomain("D.com"), nullptr);
}

// Every password of 1 to 64 non-zero bytes comes back from the component's sending and receiving
// steps; the common library's transform is what makes that so.
TEST(WirePassword, EveryNonZeroPasswordComesBack)
{
    // A fixed seed keeps the sample the same on every run. The bytes range from 1 to 255, so none
    // is zero.
    std::mt19937 random(11);
    for (std::size_t length = 1; length <= 64; ++length) {
        for (int round = 0; round < 16; ++round) {
            std::string password(length, 'x');
            for (char& c : password) c = static_cast<char>(1 + random() % 255);
            const std::string wire = autologin::EncodeWirePassword(password);
            ASSERT_EQ(autologin::DecodeWirePassword(wire), password) << wire;
        }
    }
    const struct {
        const char* plain;
        const char* wire;
    } known[] = {{"demo1234", "ICCNENK+4zQ="}, {"abc", "HR1j"}, {"ab cdef", "HR1ABAbxZg=="}, {"", ""}};
    for (const auto& k : known) {
        EXPECT_EQ(autologin::EncodeWirePassword(k.plain), k.wire);
        EXPECT_EQ(autologin::DecodeWirePassword(k.wire), k.plain);
    }
    // Malformed input decodes to an empty string, so an empty result does not tell a bad input
    // apart from an empty password.
    for (const char* bad : {"", "*", "Zg=", "AAA="}) EXPECT_EQ(autologin::DecodeWirePassword(bad), "") << bad;
}

}  // namespace
