// The host program and the component's pipe server together, with the data manager signed in to
// the stand-in service with the demo member: what the browser gets for an origin, who may ask,
// and that signing out ends the answers at once.
#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include "autologin/browser_pipe_name.h"
#include "autologin/browser_pipe_server.h"
#include "tests/autologin/data_mgr_fixture_win.h"
#include "tests/browserhost/host_process_win.h"
#include "tests/support/message_pump_win.h"

namespace {

std::wstring Wide(const std::string& text)
{
    std::wstring wide(text.size(), L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), static_cast<int>(wide.size()))));
    return wide;
}

std::string Request(const char* origin) { return std::string(R"({"id":5,"origin":")") + origin + "\"}"; }

class HostComponentTest : public altest::DataMgrTest {
protected:
    void SetUp() override
    {
        DataMgrTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Load());
        server = std::make_unique<autologin::BrowserPipeServer>(Wide(hosttest::HostProgram()));
    }
    void TearDown() override
    {
        server.reset();
        DataMgrTest::TearDown();
    }
    std::unique_ptr<autologin::BrowserPipeServer> server;
};

TEST_F(HostComponentTest, AnswersEachOriginWithItsStoredLogin)
{
    // Text of the store is code page 949; the browser gets UTF-8.
    ASSERT_EQ(Run("add_autologin", {{"url", "http://www.hangul.example/"}, {"userid", "김철수"}, {"passwd", "비밀"},
                                    {"domain", "www.hangul.example"}})
                  .GetReturnInt(),
              100);
    ASSERT_TRUE(Settle());
    ASSERT_NE(mgr->Store().FindByUrl("http://www.hangul.example/"), nullptr) << Captions();
    EXPECT_EQ(Run("get_info_by_domain", {{"domain", "www.hangul.example"}}).GetReturnInt(), 100);
    ASSERT_TRUE(server->Start());
    hosttest::HostProcess host;
    ASSERT_TRUE(host.Started());
    const struct {
        const char* origin;
        const char* answer;
    } cases[] = {
        {"http://www.naver.com", R"({"id":5,"status":"found","userid":"demo_user","passwd":"naver-pass"})"},
        // The watcher's tries: the domain, then with "www.", then the parent domain.
        {"https://naver.com", R"({"id":5,"status":"found","userid":"demo_user","passwd":"naver-pass"})"},
        {"https://login.daum.net:8443", R"({"id":5,"status":"found","userid":"demo_user","passwd":"daum-pass"})"},
        {"http://example.com", R"({"id":5,"status":"found","userid":"demo","passwd":""})"},
        {"http://www.hangul.example",
         "{\"id\":5,\"status\":\"found\",\"userid\":\"\xEA\xB9\x80\xEC\xB2\xA0\xEC\x88\x98\",\"passwd\":\"\xEB\xB9\x84\xEB\xB0\x80\"}"},
        {"http://www.unknown.example", R"({"id":5,"status":"none"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(host.Ask(Request(c.origin)), c.answer) << c.origin;
    // A second browser's host is answered while the first keeps its connection.
    hosttest::HostProcess other;
    ASSERT_TRUE(other.Started());
    EXPECT_EQ(other.Ask(Request("http://www.gmarket.co.kr")), R"({"id":5,"status":"found","userid":"shopper","passwd":"shop-pass"})");
    EXPECT_EQ(host.Ask(Request("http://www.daum.net")), R"({"id":5,"status":"found","userid":"demo_user","passwd":"daum-pass"})");
    EXPECT_EQ(host.Close(), 0u);
    EXPECT_EQ(other.Close(), 0u);
    EXPECT_EQ(server->Refused(), 0);
}

TEST_F(HostComponentTest, SigningOutEndsTheAnswersAtOnce)
{
    ASSERT_TRUE(server->Start());
    hosttest::HostProcess host;
    ASSERT_TRUE(host.Started());
    EXPECT_EQ(host.Ask(Request("http://www.naver.com")), R"({"id":5,"status":"found","userid":"demo_user","passwd":"naver-pass"})");
    // The store goes with the data manager: nothing is found any more.
    mgr.reset();
    EXPECT_EQ(host.Ask(Request("http://www.naver.com")), R"({"id":5,"status":"none"})");
    // The component's end stops the server; the browser's host lives on and says so.
    server->Stop();
    EXPECT_EQ(host.Ask(Request("http://www.naver.com")), R"({"id":5,"status":"not signed in"})");
    // A component started again is found by the same host.
    ASSERT_TRUE(server->Start());
    EXPECT_EQ(host.Ask(Request("http://www.naver.com")), R"({"id":5,"status":"none"})");
    EXPECT_EQ(host.Close(), 0u);
}

TEST_F(HostComponentTest, AHostEndingWhileItsQuestionIsAnsweredLeavesTheOthersAnswered)
{
    ASSERT_TRUE(server->Start());
    hosttest::HostProcess other;
    ASSERT_TRUE(other.Started());
    {
        hosttest::HostProcess gone;
        ASSERT_TRUE(gone.Started());
        wintest::PumpPending();
        ASSERT_TRUE(gone.Send(Request("http://www.naver.com")));
        // The question waits for this thread's messages; the host ends before it is answered.
        ASSERT_TRUE(wintest::WaitUntil([] { return HIWORD(GetQueueStatus(QS_POSTMESSAGE)) != 0; }));
        ASSERT_TRUE(gone.Kill());
    }
    EXPECT_EQ(other.Ask(Request("http://www.daum.net")), R"({"id":5,"status":"found","userid":"demo_user","passwd":"daum-pass"})");
    hosttest::HostProcess next;
    ASSERT_TRUE(next.Started());
    EXPECT_EQ(next.Ask(Request("http://www.naver.com")), R"({"id":5,"status":"found","userid":"demo_user","passwd":"naver-pass"})");
    EXPECT_EQ(other.Close(), 0u);
    EXPECT_EQ(next.Close(), 0u);
}

TEST_F(HostComponentTest, WithoutAComponentTheHostSaysNotSignedIn)
{
    hosttest::HostProcess host;
    ASSERT_TRUE(host.Started());
    EXPECT_EQ(host.Ask(Request("http://www.naver.com")), R"({"id":5,"status":"not signed in"})");
    EXPECT_EQ(host.Ask("{\"id\":6,\"origin\":\"file://\"}"), R"({"id":6,"status":"bad request"})");
    EXPECT_EQ(host.Close(), 0u);
}

TEST_F(HostComponentTest, OnlyTheInstalledHostProgramIsAnswered)
{
    // A server that expects its host elsewhere (this test program stands for that other file).
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    autologin::BrowserPipeServer elsewhere(Wide(self));
    ASSERT_TRUE(elsewhere.Start());
    {
        hosttest::HostProcess host;
        ASSERT_TRUE(host.Started());
        // The host connects as it starts, before the browser asks anything.
        EXPECT_TRUE(wintest::PumpUntil([&] { return elsewhere.Refused() == 1; }));
        EXPECT_EQ(host.Ask(Request("http://www.naver.com")), R"({"id":5,"status":"not signed in"})");
        EXPECT_EQ(host.Close(), 0u);
    }
    // The host connects as it starts, and its question finds that connection dropped and tries
    // once more: both refused.
    EXPECT_EQ(elsewhere.Refused(), 2);
    elsewhere.Stop();

    // Any other program of the user reaches the pipe but gets no answer.
    ASSERT_TRUE(server->Start());
    fw::Unique<fw::FileHandlePolicy> pipe(CreateFileA(autologin::BrowserPipeName().c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                                       nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(pipe);
    DWORD written = 0;
    WriteFile(pipe.get(), "http://www.naver.com", 20, &written, nullptr);
    char answer[256];
    DWORD read = 0;
    EXPECT_FALSE(ReadFile(pipe.get(), answer, sizeof answer, &read, nullptr));
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(server->Refused(), 1);
}

TEST_F(HostComponentTest, ThePipeIsTheUsersAndOnlyOneServerHoldsIt)
{
    // This program stands for the host, so that the server keeps the connection while it is looked at.
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    server = std::make_unique<autologin::BrowserPipeServer>(Wide(self));
    ASSERT_TRUE(server->Start());
    autologin::BrowserPipeServer second(Wide(hosttest::HostProgram()));
    EXPECT_FALSE(second.Start());

    // One access entry: the user's own.
    fw::Unique<fw::FileHandlePolicy> pipe(CreateFileA(autologin::BrowserPipeName().c_str(), READ_CONTROL, 0, nullptr,
                                                       OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(pipe);
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetSecurityInfo(pipe.get(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                              &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_NE(dacl, nullptr);
    EXPECT_EQ(dacl->AceCount, 1);
    ACCESS_ALLOWED_ACE* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, 0, reinterpret_cast<void**>(&ace)));
    EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    char* sid = nullptr;
    ASSERT_TRUE(ConvertSidToStringSidA(&ace->SidStart, &sid));
    EXPECT_EQ(std::string(sid), autologin::CurrentUserSid());
    LocalFree(sid);
    LocalFree(descriptor);
    pipe.reset();

    server->Stop();
    EXPECT_TRUE(second.Start());
    EXPECT_EQ(server->Refused(), 0);
}

}  // namespace
