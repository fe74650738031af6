// Auto-fill in headless Chromium end to end: our extension, the host program under Wine and
// KelvaraComp.dll's component window, loaded as the container loads it and signed in to the
// stand-in service with the demo member (www.naver.com, www.daum.net and www.gmarket.co.kr
// stored). Pages come from the watcher's login-form fixtures, served on every host name.
#include <gtest/gtest.h>

#include "tests/autologin/component_window_fixture_win.h"
#include "tests/browserhost/chromium_driver_win.h"

namespace {

using chromiumtest::Answer;
using chromiumtest::Frame;

std::string Describe(const Answer& answer)
{
    std::string out = answer.error + (answer.complete ? "" : " (incomplete)");
    for (const Frame& frame : answer.frames) {
        out += "\n  " + frame.url + " -> " + frame.outcome + ":";
        for (const auto& input : frame.inputs) out += " " + input.name + "=" + input.value;
    }
    for (const std::string& exception : answer.exceptions) out += "\n  exception: " + exception;
    return out;
}

class ChromiumFillTest : public comptest::ComponentWindowTest {
protected:
    void SetUp() override
    {
        ComponentWindowTest::SetUp();
        if (HasFatalFailure()) return;
        browser = std::make_unique<chromiumtest::ChromiumDriver>();
        ASSERT_EQ(browser->StartError(), "");
    }
    void TearDown() override
    {
        browser.reset();
        ComponentWindowTest::TearDown();
    }
    // Opens the page; every frame's outcome is known and nothing was thrown.
    Answer Visit(const std::string& url)
    {
        Answer answer = browser->Open(url);
        EXPECT_TRUE(answer.error.empty() && answer.complete) << url << Describe(answer);
        EXPECT_TRUE(answer.exceptions.empty()) << url << Describe(answer);
        return answer;
    }
    void ExpectFrame(const Answer& answer, const std::string& url, const std::string& outcome,
                     std::initializer_list<std::pair<const char*, const char*>> values)
    {
        const Frame* frame = answer.FrameAt(url);
        ASSERT_NE(frame, nullptr) << url << Describe(answer);
        EXPECT_EQ(frame->outcome, outcome) << url << Describe(answer);
        for (const auto& [name, value] : values) EXPECT_EQ(frame->ValueOf(name), value) << url << " " << name;
    }

    std::unique_ptr<chromiumtest::ChromiumDriver> browser;
};

TEST_F(ChromiumFillTest, EachFrameGetsOnlyItsOwnLoginUntilTheUserIsLoggedOff)
{
    ASSERT_NE(Open(), nullptr);

    // The stored site: the user id and the password, the hidden inputs as they were.
    ExpectFrame(Visit("http://www.naver.com/portal_login.html"), "http://www.naver.com/", "filled",
                {{"login_type", "normal"}, {"encpw", ""}, {"id", "demo_user"}, {"pw", "naver-pass"}, {"nvlong", "off"}});
    // A site with nothing stored is left alone.
    ExpectFrame(Visit("http://www.unknown.example/portal_login.html"), "http://www.unknown.example/", "none",
                {{"id", ""}, {"pw", ""}});
    // The stored site's page with two frames: the other stored site's frame gets its own login,
    // the unknown partner's frame nothing of either.
    const Answer framed = Visit("http://www.naver.com/framed_login.html");
    ExpectFrame(framed, "http://www.naver.com/", "filled", {{"user_id", "demo_user"}, {"user_pw", "naver-pass"}});
    ExpectFrame(framed, "http://www.daum.net/", "filled", {{"username", "demo_user"}, {"password", "daum-pass"}});
    ExpectFrame(framed, "http://ads.partner.example/", "none", {{"username", ""}, {"password", ""}});
    // Hidden inputs named like login fields stay empty.
    ExpectFrame(Visit("http://www.gmarket.co.kr/hidden_decoys.html"), "http://www.gmarket.co.kr/", "filled",
                {{"userid", ""}, {"login_pw", ""}, {"login_id", "shopper"}, {"passwd", ""}, {"password", "shop-pass"},
                 {"login", "Password login"}});

    // A forced log-off ends the component: the same browser session gets nothing more.
    Close();
    ExpectFrame(Visit("http://www.naver.com/portal_login.html"), "http://www.naver.com/", "not signed in",
                {{"id", ""}, {"pw", ""}});
}

TEST_F(ChromiumFillTest, WithoutTheProductRunningNothingIsFilledAndNothingFails)
{
    ExpectFrame(Visit("http://www.naver.com/portal_login.html"), "http://www.naver.com/", "not signed in",
                {{"id", ""}, {"pw", ""}});
    // Started later, the product fills the next page of the same browser session.
    ASSERT_NE(Open(), nullptr);
    ExpectFrame(Visit("http://www.naver.com/portal_login.html"), "http://www.naver.com/", "filled",
                {{"id", "demo_user"}, {"pw", "naver-pass"}});
}

}  // namespace
