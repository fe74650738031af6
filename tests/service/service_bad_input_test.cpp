// Bad peers of the running service: each is answered with an error code or loses its own
// connection, while a well-behaved client is served throughout.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "tests/support/raw_peer.h"
#include "tests/support/wire_frames.h"
#include "service/request_fields.h"
#include "service_process.h"
#include "store_fixture.h"

namespace {

using nettest::Header;
using nettest::MessageFrame;
using RawClient = nettest::RawPeer;

class ServiceBadInput : public ::testing::Test {
protected:
    // One service process, started with "--demo", is shared by every case of the suite.
    static void SetUpTestSuite()
    {
        s_dir = svc_test::MakeTempDir();
        s_service = new svc_test::ServiceProcess;
        // An ASSERT here does not stop the cases, so SetUp checks the pid instead.
        ASSERT_TRUE(s_service->Start(s_dir + "/state", {"--demo"}));
    }
    static void TearDownTestSuite()
    {
        delete s_service;
        std::filesystem::remove_all(s_dir);
    }
    void SetUp() override { ASSERT_GT(s_service->Pid(), 0) << "the service did not start"; }
    // After each case, a fresh connection signs in the demo member, proving that the bad peer left
    // the service serving others.
    void TearDown() override
    {
        // Whatever the case did, the service still signs members in.
        RawClient good;
        CKSMPParser request("CLIENT_LSIN", "cpsvr", "req_lsin"), answer;
        request.SetString("skey", std::string(svc::kClientKey).c_str());
        request.SetString("uid", "demo@kelvara.test");
        request.SetString("passwd", "demo1234");
        ASSERT_TRUE(good.Connect(s_service->Port("cp")));
        ASSERT_TRUE(good.Ask(request, answer));
        EXPECT_EQ(answer.GetReturnString(), "100");
    }

    static std::string s_dir;
    static svc_test::ServiceProcess* s_service;
};

std::string ServiceBadInput::s_dir;
svc_test::ServiceProcess* ServiceBadInput::s_service = nullptr;

TEST_F(ServiceBadInput, BrokenFramesCloseOnlyTheirConnection)
{
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not the frame magic", "GET / HTTP/1.0\r\n\r\n"},
        {"a length no buffer takes", Header(0, 0, 0x7FFFFFF0u)},
        {"an unknown frame kind", Header(9, 0, 0)},
        {"no KSMP text", MessageFrame("hello")},
        {"a field longer than the text", MessageFrame("ksmp://client_lsin/cpsvr/req_lsin?uid:99=x")},
        {"no header separators", MessageFrame("ksmp://client_lsin")},
        {"a close request", Header(3, 0, 0)},
    };
    // Each bad peer gets its own connection, and only that connection must end.
    for (const auto& c : cases) {
        RawClient bad;
        ASSERT_TRUE(bad.Connect(s_service->Port("cp")));
        ASSERT_TRUE(bad.SendBytes(c.bytes));
        EXPECT_TRUE(bad.WaitEnded()) << c.what;
    }
}

TEST_F(ServiceBadInput, BadRequestsAreAnsweredWithErrorCodes)
{
    auto request = [](const char* command) {
        CKSMPParser m("ATLN_DATA_MGR", "cpsvr", command);
        m.SetString("skey", std::string(svc::kClientKey).c_str());
        m.SetString("uid", "demo@kelvara.test");
        return m;
    };
    CKSMPParser longUid = request("req_autologin");
    // A 100000-byte uid is refused with 990 rather than ending the connection.
    longUid.SetString("uid", std::string(100000, 'u').c_str());
    CKSMPParser nulInName = request("add_group");
    nulInName.SetString("seq", "20");
    // SetData with an explicit length of 3 puts a NUL inside the group name.
    nulInName.SetData("group_name", "a\0b", 3);
    CKSMPParser wrongKey = request("req_autologin");
    wrongKey.SetString("skey", "7C15A0D2-9F4B-4a1c-B36E-2D84F07C9E5");
    const struct {
        CKSMPParser request;
        const char* code;
    } cases[] = {
        {request("req_nonsense"), "990"}, {longUid, "990"}, {nulInName, "990"},
        {wrongKey, "401"},                {request("delete_group"), "990"},
    };
    RawClient client;
    ASSERT_TRUE(client.Connect(s_service->Port("cp")));
    for (const auto& c : cases) {
        CKSMPParser answer;
        // Every case runs on the same connection, so each error answer must leave it open for the
        // next request.
        ASSERT_TRUE(client.Ask(c.request, answer)) << c.request.GetCommand();  // the connection stays
        EXPECT_EQ(answer.GetReturnString(), c.code) << c.request.GetCommand();
    }
    // The check-alive probe of a peer is answered on the same connection.
    ASSERT_TRUE(client.SendBytes(Header(1, 0, 0)));
    CKSMPParser answer;
    ASSERT_TRUE(client.Ask(request("req_expire"), answer));
    EXPECT_EQ(answer.GetReturnInt(), 100);
}

TEST_F(ServiceBadInput, VanishingAndSilentClientsBlockNobody)
{
    // Keeping every peer here holds the half-sent connections open until the test ends, so they
    // are still hanging while TearDown signs in.
    std::vector<std::unique_ptr<RawClient>> stuck;
    const std::string frame = MessageFrame("ksmp://client_lsin/cpsvr/req_expire?uid:4=abcd");
    for (int i = 0; i < 20; ++i) {
        auto c = std::make_unique<RawClient>();
        // Odd i go to the client-processing port and even i to the synchronisation port.
        ASSERT_TRUE(c->Connect(s_service->Port(i % 2 ? "cp" : "sync")));
        // Half a frame, then nothing; every other one goes away at once.
        ASSERT_TRUE(c->SendBytes(frame.substr(0, frame.size() / 2)));
        // Five peers, i = 0, 4, 8, 12 and 16, all on the synchronisation port, close at once after
        // their half frame.
        if (i % 4 == 0) c->Close();
        stuck.push_back(std::move(c));
    }
    // Served while they hang (the fixture's check), and the service goes on after they are gone.
}

}  // namespace
