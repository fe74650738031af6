// The component pipe's answers: what the host decodes is what the component encoded, and
// anything else is no answer.
#include <gtest/gtest.h>

#include "autologin/browser_pipe_message.h"

namespace {

using autologin::BrowserLogin;

TEST(BrowserPipeMessage, AnswersSurviveTheTripAndDamagedOnesAreRefused)
{
    const BrowserLogin logins[] = {
        {BrowserLogin::Status::kFound, "kim", "pw"},
        {BrowserLogin::Status::kFound, std::string("a\0b", 3), ""},
        {BrowserLogin::Status::kNone, "", ""},
        {BrowserLogin::Status::kNotSignedIn, "", ""},
    };
    for (const BrowserLogin& login : logins) {
        const std::string message = autologin::EncodeBrowserLogin(login);
        const auto back = autologin::DecodeBrowserLogin(message);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->status, login.status);
        EXPECT_EQ(back->userid, login.userid);
        EXPECT_EQ(back->passwd, login.passwd);
        // Every cut of a found answer is refused, as is a byte too many.
        if (login.status == BrowserLogin::Status::kFound) {
            for (std::size_t n = 0; n < message.size(); ++n) {
                EXPECT_FALSE(autologin::DecodeBrowserLogin(message.substr(0, n))) << n;
            }
        }
        EXPECT_FALSE(autologin::DecodeBrowserLogin(message + 'x'));
    }
    EXPECT_FALSE(autologin::DecodeBrowserLogin(std::string(1, '\x03')));
    // A length that points past the end.
    EXPECT_FALSE(autologin::DecodeBrowserLogin(std::string("\x01\xFF\xFF\xFF\xFF", 5)));
}

TEST(BrowserPipeMessage, ALoginTooLargeForThePipeIsNoLogin)
{
    const BrowserLogin huge{BrowserLogin::Status::kFound, "kim", std::string(autologin::kMaxPipeAnswerBytes, 'p')};
    const auto back = autologin::DecodeBrowserLogin(autologin::EncodeBrowserLogin(huge));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, BrowserLogin::Status::kNone);
    EXPECT_TRUE(back->passwd.empty());
}

}  // namespace
