// What the server shell takes as a request, and the login password form the client reads back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "autologin/wire_password.h"
#include "protocol/ksmp_parser.h"
#include "service/ksmp_server.h"
#include "service/login_password.h"
#include "service/request_fields.h"

namespace {

bool Parses(const std::string& text, bool withNul = true)
{
    CKSMPParser m;
    return svc::ParseRequest(text.c_str(), static_cast<int>(text.size() + (withNul ? 1 : 0)), m);
}

TEST(ParseRequest, TakesWholeMessagesAndHeaderOnlyOnes)
{
    EXPECT_TRUE(Parses("ksmp://a/cpsvr/req_expire?uid:1=x"));
    EXPECT_TRUE(Parses("ksmp://a/cpsvr/req_expire?uid:1=x", false));
    EXPECT_TRUE(Parses("ksmp://atln_data_mgr/cpsvr/ie_favorite.0?"));  // an upload of nothing
    const char* refused[] = {
        "",
        "ksmp://a/cpsvr/?uid:1=x",          // no command
        "ksmp://a/cpsvr/.5?",               // no command either
        "ksmp://a/cpsvr/req_expire",        // no "?"
        "ksmp://a/cpsvr/req_expire?uid:5=x",
        "ksmp://a/cpsvr/c?x",               // a header that does not account for the whole text
        "KSMP://a/cpsvr/req_expire?uid:1=x",
    };
    for (const char* text : refused) EXPECT_FALSE(Parses(text)) << text;
    CKSMPParser m;
    EXPECT_FALSE(svc::ParseRequest(nullptr, 5, m));
}

TEST(ParseDecimal, OnlyPlainNumbersInRange)
{
    int v = 0;
    EXPECT_TRUE(svc::ParseDecimal("42", 1, 100, v));
    EXPECT_EQ(v, 42);
    EXPECT_TRUE(svc::ParseDecimal("-3", -5, 5, v));
    for (const char* bad : {"", "-", "+4", " 4", "4 ", "4x", "0x10", "101", "99999999999", "2147483648"})
        EXPECT_FALSE(svc::ParseDecimal(bad, 1, 100, v)) << bad;
    EXPECT_EQ(svc::UndoubleQuotes("a''b'c''''"), "a'b'c''");
}

// What the service stores for a login (the administration command, the demo set-up) is what the
// component sends, so the component's receiving steps give the password back.
TEST(LoginPassword, TheClientReadsBackWhatWasStored)
{
    const std::vector<std::string> passwords = {"naver-pass", "demo1234", "a", "\xBA\xF1\xB9\xD0\xB9\xF8\xC8\xA3",
                                                "with space&=:", std::string(64, '\xFF')};
    for (const std::string& plain : passwords)
        EXPECT_EQ(autologin::DecodeWirePassword(svc::EncodeLoginPassword(plain)), plain);
    EXPECT_EQ(svc::EncodeLoginPassword(""), "");
}

}  // namespace
