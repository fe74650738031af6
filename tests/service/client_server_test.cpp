// The client-processing server: sign-in checks, the login list and its changes, the upload.
#include <gtest/gtest.h>

#include "handler_fixture.h"

namespace {

using svc_test::Request;

class ClientServerTest : public svc_test::HandlerTest {
protected:
    // Every list change goes from ATLN_DATA_MGR to cpsvr.
    CKSMPParser Change(const char* command) { return Request("ATLN_DATA_MGR", "cpsvr", command); }
    CKSMPParser AddGroup(int seq, const char* name)
    {
        CKSMPParser m = Change("add_group");
        m.SetString("seq", std::to_string(seq).c_str());
        m.SetString("group_name", name);
        return m;
    }
    CKSMPParser AddEntry(int gSeq, int seq, const char* url, const char* domain = "a.kr")
    {
        CKSMPParser m = Change("add_autologin");
        m.SetInt("g_seq", gSeq);
        m.SetInt("seq", seq);
        m.SetString("url", url);
        m.SetString("userid", "me");
        // The password is stored as sent; the list returns the same text.
        m.SetString("passwd", "cGFzcw==");
        m.SetString("desc", "d");
        m.SetInt("is_security", 0);
        m.SetString("domain", domain);
        return m;
    }
    std::string Code(const CKSMPParser& request) { return Ask(*client, request).GetReturnString(); }
    // Loading the list goes through the same change sender.
    CKSMPParser LoadList() { return Ask(*client, Change("req_autologin")); }
};

TEST_P(ClientServerTest, SignInAndExpiryCodes)
{
    AddMember();
    auto signIn = [](const char* uid, const char* passwd) {
        CKSMPParser m = Request("CLIENT_LSIN", "cpsvr", "req_lsin", uid);
        if (passwd) m.SetString("passwd", passwd);
        return m;
    };
    const CKSMPParser ok = Ask(*client, signIn("demo@k.kr", "demo1234"));
    EXPECT_EQ(ok.GetCommand(), "res_lsin");
    // The answer goes back to the sender's name, lower-cased.
    EXPECT_EQ(ok.GetNameTo(), "client_lsin");
    EXPECT_EQ(ok.GetReturnString(), "100");
    // A wrong password gives 300, an unknown member 200, and a missing or 65-character password
    // 990.
    EXPECT_EQ(Code(signIn("demo@k.kr", "demo12345")), "300");
    EXPECT_EQ(Code(signIn("nobody@k.kr", "demo1234")), "200");
    EXPECT_EQ(Code(signIn("demo@k.kr", nullptr)), "990");
    EXPECT_EQ(Code(signIn("demo@k.kr", std::string(65, 'x').c_str())), "990");
    CKSMPParser noKey = signIn("demo@k.kr", "demo1234");
    noKey.DelData("skey");
    // Without skey the sign-in is refused with 401.
    EXPECT_EQ(Code(noKey), "401");

    const CKSMPParser expire = Ask(*client, Request("CLIENT_LSIN", "cpsvr", "req_expire"));
    EXPECT_EQ(expire.GetCommand(), "res_expire");
    EXPECT_EQ(expire.GetReturnInt(), 100);
    EXPECT_EQ(Code(Request("CLIENT_LSIN", "cpsvr", "req_expire", "nobody@k.kr")), "200");
}

TEST_P(ClientServerTest, TheListCarriesGroupsThenEntriesAsTheClientReadsThem)
{
    AddMember();
    Connect();
    // The client doubles every quote of names and texts; the list gives them back as typed.
    ASSERT_EQ(Code(AddGroup(2, "Bob''s")), "100");
    ASSERT_EQ(Code(AddEntry(2, 3, "http://a.kr/?q=''x''")), "100");
    const CKSMPParser list = LoadList();
    EXPECT_EQ(list.GetCommand(), "res_autologin");
    EXPECT_EQ(list.GetNameTo(), "atln_data_mgr");
    ASSERT_EQ(list.GetReturnInt(), 100);
    // Three rows in order: the default group at al0, group 2 at al1 (its name in the url field),
    // then the entry at al2, whose g is its group 2.
    ASSERT_EQ(list.GetInt("retcnt"), 3);
    EXPECT_EQ(list.GetInt("al0_g"), 0);
    EXPECT_EQ(list.GetInt("al0_t"), 1);
    EXPECT_EQ(list.GetInt("al1_t"), 2);
    EXPECT_STREQ(list.GetString("al1_url"), "Bob's");
    EXPECT_EQ(list.GetInt("al2_g"), 2);
    EXPECT_EQ(list.GetInt("al2_t"), 3);
    EXPECT_STREQ(list.GetString("al2_url"), "http://a.kr/?q='x'");
    EXPECT_STREQ(list.GetString("al2_id"), "me");
    EXPECT_STREQ(list.GetString("al2_pwd"), "cGFzcw==");
    EXPECT_STREQ(list.GetString("al2_desc"), "d");
    EXPECT_EQ(list.GetInt("al2_is_security"), 0);
    EXPECT_STREQ(list.GetString("al2_domain"), "a.kr");
}

TEST_P(ClientServerTest, EveryChangeRequestAndItsRefusals)
{
    AddMember();
    Connect();
    CKSMPParser modifyGroup = Change("modify_group");
    modifyGroup.SetInt("seq", 2);
    modifyGroup.SetString("new_group_name", "Renamed");
    CKSMPParser deleteDefault = Change("delete_group");
    deleteDefault.SetInt("seq", 1);
    CKSMPParser modifyEntry = AddEntry(2, 3, "http://b.kr");
    modifyEntry.SetHeader("ATLN_DATA_MGR", "cpsvr", "modify_autologin");
    modifyEntry.DelData("domain");
    CKSMPParser moveToMissing = modifyEntry;
    moveToMissing.SetInt("g_seq", 77);
    CKSMPParser deleteEntry = Change("delete_autologin");
    deleteEntry.SetInt("seq", 3);
    CKSMPParser deleteGroup = Change("delete_group");
    deleteGroup.SetInt("seq", 2);
    CKSMPParser badSeq = AddGroup(4, "X");
    badSeq.SetString("seq", "4x");
    CKSMPParser noUrl = AddEntry(1, 5, "http://c.kr");
    noUrl.DelData("url");
    CKSMPParser longUrl = AddEntry(1, 5, std::string(1025, 'u').c_str());
    CKSMPParser security2 = AddEntry(1, 5, "http://c.kr");
    security2.SetInt("is_security", 2);
    CKSMPParser otherMember = AddGroup(4, "X");
    otherMember.SetString("uid", "nobody@k.kr");

    const struct {
        CKSMPParser request;
        const char* code;
    } steps[] = {
        {AddGroup(2, "Work"), "100"},       {AddGroup(3, "Work"), "200"},
        {modifyGroup, "100"},               {deleteDefault, "220"},
        {AddEntry(2, 3, "http://a.kr"), "100"}, {AddEntry(1, 4, "http://a.kr"), "220"},
        {AddEntry(9, 4, "http://z.kr"), "210"}, {moveToMissing, "230"},
        {modifyEntry, "100"},               {deleteEntry, "100"},
        {deleteEntry, "200"},               {deleteGroup, "100"},
        {badSeq, "990"},                    {noUrl, "990"},
        {longUrl, "990"},                   {security2, "990"},
        {otherMember, "990"},  // nobody's session
    };
    for (const auto& step : steps) {
        const CKSMPParser answer = Ask(*client, step.request);
        EXPECT_EQ(answer.GetReturnString(), step.code) << step.request.GetPacketText();
        // Change answers carry the request's own command, unlike sign-in, which answers res_lsin.
        EXPECT_EQ(answer.GetCommand(), step.request.GetCommand());
    }
    // Group 2 and its entry were deleted, leaving the default group only.
    EXPECT_EQ(LoadList().GetInt("retcnt"), 1);  // only the default group is left
}

TEST_P(ClientServerTest, AnUploadIsAppliedWholeOrRefusedWhole)
{
    AddMember();
    Connect();
    ASSERT_EQ(Code(AddEntry(1, 2, "http://old.kr")), "100");
    // Each packet's text goes under integer key i, and the return value carries the packet count.
    auto upload = [](const std::vector<CKSMPParser>& packets) {
        CKSMPParser m("ATLN_DATA_MGR", "cpsvr", "ie_favorite");
        for (std::size_t i = 0; i < packets.size(); ++i) m.SetString(static_cast<int>(i), packets[i].GetPacketText().c_str());
        m.SetReturnInt(static_cast<int>(packets.size()));
        return m;
    };
    // One duplicate URL refuses the whole upload.
    const CKSMPParser refused = Ask(*client, upload({AddGroup(3, "Links"), AddEntry(3, 4, "http://new.kr"),
                                                     AddEntry(3, 5, "http://old.kr")}));
    EXPECT_EQ(refused.GetCommand(), "ie_favorite");
    EXPECT_EQ(refused.GetReturnString(), "220");
    // Still two: the default group and the old entry, with none of the upload's group or entries.
    EXPECT_EQ(LoadList().GetInt("retcnt"), 2);

    CKSMPParser nested = upload({AddGroup(3, "Links"), AddEntry(3, 4, "http://new.kr")});
    // A packet may also be stored whole with its terminating NUL.
    const CKSMPParser third = AddEntry(1, 5, "http://third.kr");
    // Key 2 holds a whole parser instead of text, and the count is raised to 3 to cover it.
    nested.SetKSMPParser(2, &third);
    nested.SetReturnInt(3);
    EXPECT_EQ(Code(nested), "100");
    // Five rows: the default group, the old entry, "Links", and the new and third entries.
    EXPECT_EQ(LoadList().GetInt("retcnt"), 5);

    CKSMPParser missing = upload({AddGroup(6, "More")});
    // Refusals: a count larger than the packets, a packet for another member, a packet that is not
    // an add, unreadable text, a count over kBatch, no count, and a packet with a wrong skey.
    missing.SetReturnInt(2);
    CKSMPParser twoMembers = upload({AddGroup(6, "More"), AddGroup(7, "Other")});
    CKSMPParser other = AddGroup(7, "Other");
    other.SetString("uid", "else@k.kr");
    twoMembers.SetString(1, other.GetPacketText().c_str());
    CKSMPParser notAnAdd = upload({Change("delete_group")});
    CKSMPParser garbage = upload({});
    garbage.SetString(0, "ksmp://broken");
    garbage.SetReturnInt(1);
    CKSMPParser tooMany = upload({});
    tooMany.SetReturnInt(svc::limit::kBatch + 1);
    CKSMPParser noCount = upload({AddGroup(6, "More")});
    noCount.SetReturnString("");
    CKSMPParser wrongInnerKey = upload({AddGroup(6, "More")});
    CKSMPParser keyless = AddGroup(6, "More");
    keyless.SetString("skey", "bad");
    wrongInnerKey.SetString(0, keyless.GetPacketText().c_str());
    for (const CKSMPParser* bad : {&missing, &twoMembers, &notAnAdd, &garbage, &tooMany, &noCount, &wrongInnerKey})
        EXPECT_NE(Code(*bad), "100") << bad->GetPacketText();
    EXPECT_EQ(LoadList().GetInt("retcnt"), 5);
    // A count of 0 is accepted with 100.
    EXPECT_EQ(Code(upload({})), "100");  // an import that found nothing new
}

// A group may be named with as many bytes as the client allows (a favourites folder's name),
// counted as typed, before the client doubles its quotes.
TEST_P(ClientServerTest, GroupNamesTakeWhatTheClientAllows)
{
    AddMember();
    Connect();
    // 127 two-byte pairs make 254 bytes; with one quote the typed name is 255 bytes, and the wire
    // form doubles the quote to 256.
    std::string typed255;
    while (typed255.size() < 254) typed255 += "\xB1\xD7";  // code page 949 double-byte characters
    typed255 += "'";
    const std::string wire255 = typed255 + "'";
    std::string renamed255 = typed255;
    // Only the first byte changes, so the renamed name is still 255 bytes as typed.
    renamed255[0] = '\xC7';
    CKSMPParser rename = Change("modify_group");
    rename.SetInt("seq", 2);
    rename.SetString("new_group_name", (renamed255 + "'").c_str());
    // 256 typed bytes, one more than allowed, with no quote to undo.
    const std::string typed256 = std::string(256, 'n');

    EXPECT_EQ(Code(AddGroup(2, wire255.c_str())), "100");
    EXPECT_EQ(Code(AddGroup(3, typed256.c_str())), "990");
    CKSMPParser list = LoadList();
    ASSERT_EQ(list.GetInt("retcnt"), 2);
    EXPECT_EQ(list.GetString("al1_url"), typed255);
    EXPECT_EQ(Code(rename), "100");
    list = LoadList();
    EXPECT_EQ(list.GetString("al1_url"), renamed255);
}

// A member's data goes only to the address of the member's synchronisation session, and for a
// minute after it ended; signing in needs no session.
TEST_P(ClientServerTest, MemberDataGoesOnlyToTheAddressOfItsSession)
{
    AddMember();
    AddMember("other@k.kr");
    // Reading, one change and an upload of the member from `peer`: "s" served, "x" refused.
    // (Once the group exists the change and the upload are served with a refusal of their own.)
    auto codes = [&](const char* peer, const char* uid = "demo@k.kr") {
        CKSMPParser load = Change("req_autologin");
        load.SetString("uid", uid);
        CKSMPParser add = AddGroup(2, "Work");
        add.SetString("uid", uid);
        CKSMPParser upload("ATLN_DATA_MGR", "cpsvr", "ie_favorite");
        upload.SetString(0, add.GetPacketText().c_str());
        upload.SetReturnInt(1);
        std::string out;
        for (const CKSMPParser* m : {&load, &add, &upload})
            out += Ask(*client, *m, 1, peer).GetReturnString() == "990" ? 'x' : 's';
        return out;
    };
    const char* home = "10.1.1.1:5000";
    const char* homeOtherPort = "10.1.1.1:6001";
    const char* stranger = "10.1.1.2:5000";
    EXPECT_EQ(codes(home), "xxx") << "no session yet";

    Connect("demo@k.kr", 21, home);
    // Only the host is compared: the session came from port 5000, yet port 6001 on the same host
    // is served.
    EXPECT_EQ(codes(homeOtherPort), "sss");
    EXPECT_EQ(codes(stranger), "xxx");
    EXPECT_EQ(codes(homeOtherPort, "other@k.kr"), "xxx") << "another member's data";
    CKSMPParser signIn = Request("CLIENT_LSIN", "cpsvr", "req_lsin", "other@k.kr");
    signIn.SetString("passwd", "demo1234");
    // Sign-in and the expiry check are served from an address with no session.
    EXPECT_EQ(Ask(*client, signIn, 1, stranger).GetReturnString(), "100");
    EXPECT_EQ(Ask(*client, Request("CLIENT_LSIN", "cpsvr", "req_expire"), 1, stranger).GetReturnString(), "100");

    // The session ends; the client reconnects within the minute, or it is locked out after it.
    syncServer->Closed(21);
    clock += svc::MemberSessions::kGraceSeconds;
    EXPECT_EQ(codes(homeOtherPort), "sss");
    clock += 1;
    EXPECT_EQ(codes(homeOtherPort), "xxx");

    // Signed in again from elsewhere: the older address keeps its minute, the new one is served.
    Connect("demo@k.kr", 22, home);
    Connect("demo@k.kr", 23, stranger);
    EXPECT_EQ(codes(stranger), "sss");
    clock += svc::MemberSessions::kGraceSeconds;
    EXPECT_EQ(codes(home), "sss");
    clock += 1;
    EXPECT_EQ(codes(home), "xxx");
    EXPECT_EQ(codes(stranger), "sss");

    // A connection that signs in another member ends its first member's session.
    Connect("other@k.kr", 23, stranger);
    EXPECT_EQ(codes(stranger, "other@k.kr"), "sss");
    clock += svc::MemberSessions::kGraceSeconds + 1;
    EXPECT_EQ(codes(stranger), "xxx");
}

KELVARA_STORE_BACKENDS(ClientServerTest);

}  // namespace
