// The data manager against the stand-in service: loading, every change, refusals that reload the
// server's copy, and broken connections.
#include <gtest/gtest.h>

#include <algorithm>

#include "protocol/ksmp_socket_handler.h"
#include "tests/autologin/data_mgr_fixture_win.h"

namespace altest {
namespace {

// The entries of the store as "group:url:userid:password:desc" lines, in map order.
std::string Dump(const CAutoLoginStore& store)
{
    std::string out;
    for (const auto& [name, group] : store.Groups()) {
        out += "[" + name + " " + std::to_string(group.seq) + "]";
        for (const auto& [url, e] : group.entries)
            out += url + ":" + e.userid + ":" + e.passwd + ":" + e.desc + ":" + std::to_string(e.is_security) + ";";
    }
    return out;
}

TEST_F(DataMgrTest, LoadsTheMembersList)
{
    ASSERT_TRUE(Load());
    const AutoLoginGroup* portal = mgr->Store().FindGroup("포털");
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->seq, 2);
    const AutoLoginEntry* naver = mgr->Store().FindByUrl("http://www.naver.com");
    ASSERT_NE(naver, nullptr);
    EXPECT_EQ(naver->g_seq, 2);
    EXPECT_EQ(naver->userid, "demo_user");
    EXPECT_EQ(naver->passwd, "naver-pass");
    EXPECT_EQ(naver->desc, "네이버");
    EXPECT_EQ(naver->domain, "www.naver.com");
    EXPECT_EQ(mgr->Store().FindByUrl("http://example.com/login")->passwd, "");
    EXPECT_EQ(mgr->Store().LastSeq(), 7);
    EXPECT_EQ(lsin->shown, (std::vector<std::string>{"즐겨찾기 정보 요청중...", "즐겨찾기 정보 수신중..."}));
    EXPECT_EQ(lsin->resets, 0);
    EXPECT_EQ(Captions(), "");
    // The answered connection was closed through the socket id table and has left it.
    void* table = nullptr;
    CKSMPSocketHandler::GetObjectInfo(table);
    for (const auto& [id, wnd] : *static_cast<std::map<std::uint16_t, IKSMPSocketWnd*>*>(table))
        EXPECT_NE(wnd, &mgr->Socket()) << id;
}

// Each change goes to the server on a connection of its own; a reload then gives back exactly
// what memory held, passwords of any bytes included.
TEST_F(DataMgrTest, ChangesSurviveAReload)
{
    ASSERT_TRUE(Load());
    std::string awkward;
    for (int c = 1; c < 256; c += 7) awkward += static_cast<char>(c);
    const struct {
        const char* command;
        std::initializer_list<std::pair<const char*, std::string>> fields;
    } changes[] = {
        {"add_group", {{"group_name", "Bob's 그룹"}}},
        {"add_autologin", {{"group_name", "Bob's 그룹"}, {"url", "http://o'k.com/a"}, {"userid", "bo'b"},
                           {"passwd", awkward}, {"desc", "it's"}, {"is_security", "1"}, {"domain", "o'k.com"}}},
        {"add_autologin", {{"url", "http://plain.com"}, {"userid", "p"}, {"passwd", "x"}, {"domain", "plain.com"}}},
        {"modify_autologin", {{"url", "http://www.daum.net"}, {"new_url", "http://www.daum.net/new"},
                              {"is_group_modify", "1"}, {"new_group_name", "쇼핑"}, {"userid", "d2"},
                              {"passwd", "new pass"}, {"desc", "다음2"}}},
        {"modify_group", {{"old_group_name", "쇼핑"}, {"new_group_name", "Shop"}}},
        {"delete_autologin", {{"url", "http://www.gmarket.co.kr"}}},
        {"add_group", {{"group_name", "Gone"}}},
        {"delete_group", {{"group_name", "Gone"}}},
    };
    for (const auto& change : changes) {
        EXPECT_EQ(Run(change.command, change.fields).GetReturnInt(), alcode::kDone) << change.command;
        ASSERT_TRUE(Settle()) << change.command;
    }
    EXPECT_EQ(Captions(), "");
    const std::string before = Dump(mgr->Store());
    EXPECT_NE(before.find(awkward), std::string::npos);
    ASSERT_TRUE(Load());
    EXPECT_EQ(Dump(mgr->Store()), before);
    EXPECT_EQ(Captions(), "");
}

// Changing one login of a domain changes the others in memory; the server gets them all, so that
// a reload does not bring the old login back over the new one.
TEST_F(DataMgrTest, SharedLoginReachesTheServerForEveryEntry)
{
    ASSERT_TRUE(Load());
    ASSERT_EQ(Run("add_autologin", {{"url", "http://www.naver.com/mail"}, {"userid", "demo_user"},
                                    {"passwd", "naver-pass"}, {"domain", "www.naver.com"}})
                  .GetReturnInt(),
              alcode::kDone);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Run("modify_autologin", {{"url", "http://www.naver.com/mail"}, {"userid", "demo_user"}, {"passwd", "fresh"}})
                  .GetReturnInt(),
              alcode::kDone);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Load());
    EXPECT_EQ(mgr->Store().FindByUrl("http://www.naver.com")->passwd, "fresh");
    EXPECT_EQ(mgr->Store().FindByUrl("http://www.naver.com/mail")->passwd, "fresh");
}

// The server refuses what memory accepted: the failure is shown and the server's copy comes back.
TEST_F(DataMgrTest, RefusedChangeRestoresTheServersCopy)
{
    ASSERT_TRUE(Load());
    // Another device adds a group under the seq this client takes next.
    sockettest::RecordingSocketWnd other;
    CKSMPParser elsewhere("ATLN_DATA_MGR", "cpsvr", "add_group");
    elsewhere.SetString("skey", kClientKey);
    elsewhere.SetString("uid", kDemoUser);
    elsewhere.SetString("seq", "8");
    elsewhere.SetString("group_name", "Elsewhere");
    ASSERT_NE(other.ConnectAndSendSocket("127.0.0.1", service->Port("cp"), &elsewhere, 0, nullptr), 0u);
    ASSERT_TRUE(other.WaitForEvent("data "));
    // The answer can come before the socket reports its send done, so it is looked up, not taken last.
    const auto answer = std::find_if(other.events.begin(), other.events.end(),
                                     [](const std::string& event) { return event.rfind("data ", 0) == 0; });
    ASSERT_NE(answer->find("/add_group.100?"), std::string::npos) << *answer;
    const struct {
        const char* command;
        std::initializer_list<std::pair<const char*, std::string>> fields;
    } refused[] = {
        {"add_group", {{"group_name", "Mine"}}},                  // the seq is in use
        {"add_group", {{"group_name", std::string(256, 'g')}}},  // longer than the server keeps
        {"modify_autologin", {{"url", "http://www.naver.com"}, {"new_url", "http://x.com/" + std::string(1100, 'u')},
                              {"userid", "other"}, {"passwd", "other"}, {"desc", "other"}}},
    };
    for (const auto& change : refused) {
        const int before = comp->Count("res_autologin");
        EXPECT_EQ(Run(change.command, change.fields).GetReturnInt(), alcode::kDone) << change.command;
        ASSERT_TRUE(sockettest::PumpUntil([&] { return comp->Count("res_autologin") > before; }, 15000))
            << change.command;
        ASSERT_TRUE(Settle());
    }
    EXPECT_EQ(Captions(), "장애:정보 변경에 실패 했습니다.|장애:정보 변경에 실패 했습니다.|장애:정보 변경에 실패 했습니다.|");
    EXPECT_EQ(boxes.at(0).flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_NE(mgr->Store().FindGroup("Elsewhere"), nullptr);
    EXPECT_EQ(mgr->Store().FindGroup("Mine"), nullptr);
    EXPECT_EQ(mgr->Store().Groups().size(), 4u);
    const AutoLoginEntry* naver = mgr->Store().FindByUrl("http://www.naver.com");
    ASSERT_NE(naver, nullptr);
    EXPECT_EQ(naver->userid + ":" + naver->passwd + ":" + naver->desc, "demo_user:naver-pass:네이버");
}

// A connection that cannot be made is reported once, as a network failure, each time.
TEST_F(DataMgrTest, BrokenConnectionShowsTheNetworkMessageOncePerConnection)
{
    lsin->port = FreeLoopbackPort();
    Run("init_mgr", {});
    ASSERT_TRUE(sockettest::PumpUntil([&] { return mgr->OpenConnections() == 0; }, 15000));
    EXPECT_EQ(Captions(), "네트워크 장애:네트워크에 장애가 발생했습니다.\n네트워크 환경을 점검해 주십시요.|");
    EXPECT_EQ(lsin->resets, 1);
    EXPECT_EQ(lsin->shown.back(), "네트워크 장애");
    EXPECT_EQ(comp->Count("res_autologin"), 0);
    EXPECT_TRUE(mgr->Store().Groups().empty());

    // The store is empty now, so a change to it has a group of its own to go to.
    EXPECT_EQ(Run("add_group", {{"group_name", "A"}}).GetReturnInt(), alcode::kDone);
    EXPECT_EQ(Run("add_group", {{"group_name", "B"}}).GetReturnInt(), alcode::kDone);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_EQ(lsin->resets, 3);
    sockettest::PumpFor(200);
    EXPECT_EQ(boxes.size(), 3u);
}

TEST_F(DataMgrTest, UnreachableAddressFailsTheSendAtOnce)
{
    ASSERT_TRUE(Load());
    lsin->host.clear();  // no address: connecting fails at once
    Run("init_mgr", {});
    EXPECT_EQ(lsin->shown.back(), "클라이언트처리 서버 접속 실패");
    EXPECT_EQ(lsin->resets, 1);
    EXPECT_EQ(Run("add_group", {{"group_name", "A"}}).GetReturnInt(), alcode::kSendFailed);
    EXPECT_NE(mgr->Store().FindGroup("A"), nullptr);  // the change stays in memory
}

}  // namespace
}  // namespace altest
