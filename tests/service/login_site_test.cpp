// The login server's three requests and the site-processing server's registration.
#include <gtest/gtest.h>

#include "handler_fixture.h"
#include "service/release_choice.h"

namespace {

using svc_test::Request;

// Empty, so the parameterised tests below can be instantiated over the store backends at the end.
class LoginSiteTest : public svc_test::HandlerTest {};

TEST_P(LoginSiteTest, ServerInfoNamesTheNextServersAndAnswersTheSender)
{
    const CKSMPParser a = Ask(*login, Request("CLIENT_LSIN", "lnsvr", "req_svrinfo"));
    EXPECT_EQ(a.GetNameFrom(), "lnsvr");
    // The answer goes back to the sender in lower case: a request from "CLIENT_LSIN" is answered
    // to "client_lsin".
    EXPECT_EQ(a.GetNameTo(), "client_lsin");
    EXPECT_EQ(a.GetCommand(), "res_svrinfo");
    EXPECT_EQ(a.GetReturnString(), "100");
    EXPECT_STREQ(a.GetString("CPSVR_IP"), "10.0.0.1");
    EXPECT_EQ(a.GetInt("CPSVR_PORT"), 7601);
    EXPECT_STREQ(a.GetString("syncmgr_ip"), "10.0.0.2");
    EXPECT_EQ(a.GetInt("syncmgr_port"), 7602);
}

TEST_P(LoginSiteTest, RefusalsOfTheLoginServer)
{
    CKSMPParser wrongKey = Request("CLIENT_LSIN", "lnsvr", "req_svrinfo");
    wrongKey.SetString("skey", "7C15A0D2-9F4B-4a1c-B36E-2D84F07C9E52");
    CKSMPParser noUid = Request("CLIENT_LSIN", "lnsvr", "req_svrinfo", nullptr);
    CKSMPParser site = Request("SITE", "lnsvr", "req_lsin", nullptr);
    // The copies are taken before `spasswd` is set on `site`, so each variant differs from the
    // accepted request in one field: a wrong key gives 400, a wrong password 200.
    CKSMPParser siteBadKey = site, siteBadPassword = site, notSite = site;
    site.SetString("spasswd", std::string(svc::kSitePassword).c_str());
    siteBadKey.SetString("spasswd", std::string(svc::kSitePassword).c_str());
    siteBadKey.SetString("skey", "x");
    siteBadPassword.SetString("spasswd", "BWVDTRBN-2R7V-3z9s-O70A-4S26D13R4K7");
    // Only the sender changes, so a req_lsin from anyone but "site" is refused with 990.
    notSite.SetHeader("client_lsin", "lnsvr", "req_lsin");
    const struct {
        CKSMPParser request;
        const char* code;
    } cases[] = {
        {wrongKey, "401"},         {noUid, "990"},
        {site, "100"},             {siteBadKey, "400"},
        {siteBadPassword, "200"},  {notSite, "990"},
        {Request("CLIENT_LSIN", "lnsvr", "req_nonsense"), "990"},
    };
    // A failing case prints its whole packet text.
    for (const auto& c : cases) EXPECT_EQ(Ask(*login, c.request).GetReturnString(), c.code) << c.request.GetPacketText();
    // The accepted site sign-in points the site at the site-processing server's address from the
    // context.
    const CKSMPParser a = Ask(*login, site);
    EXPECT_EQ(a.GetCommand(), "res_lsin");
    EXPECT_EQ(a.GetNameTo(), "site");
    EXPECT_STREQ(a.GetString("SPSVR_IP"), "10.0.0.4");
    EXPECT_EQ(a.GetInt("SPSVR_PORT"), 7604);
}

TEST_P(LoginSiteTest, ClientCheckHandsOutThePatchServer)
{
    // Release 1.0.1 has only a setup path, and 1.0.2 has only a patch path.
    ASSERT_EQ(store->AddRelease({"1.0.1", "/setup/1.0.1/setup.exe", "", 1}), 100);
    ASSERT_EQ(store->AddRelease({"1.0.2", "", "/patch/1.0.2", 2}), 100);
    CKSMPParser current = Request("CLIENT", "LNSVR", "req_clchk", nullptr);
    current.SetString("pver", "1.0.1");
    current.SetString("mver", "1.0.2");
    // The answer follows `mver`: 1.0.2 is the newest release, so there is nothing to fetch and the
    // code is 100.
    EXPECT_EQ(Ask(*login, current).GetReturnString(), "100");

    CKSMPParser old = current;
    old.SetString("mver", "1.0.1");
    // With `mver` at 1.0.1, the newer 1.0.2 patch applies, so the answer is 220 with the patch
    // server's address and account from the context.
    const CKSMPParser patch = Ask(*login, old);
    EXPECT_EQ(patch.GetCommand(), "res_clchk");
    EXPECT_EQ(patch.GetNameTo(), "client");
    EXPECT_EQ(patch.GetReturnString(), "220");
    EXPECT_STREQ(patch.GetString("PHSVR_IP"), "10.0.0.5");
    EXPECT_EQ(patch.GetInt("PHSVR_PORT"), 2121);
    EXPECT_STREQ(patch.GetString("PHSVR_ID"), "ftpuser");
    EXPECT_STREQ(patch.GetString("PHSVR_PASSWD"), "ftppass");
    EXPECT_STREQ(patch.GetString("PH_PATH"), "/patch/1.0.2");

    // No valid client: the launcher sends the number 0 for both versions and gets the setup.
    CKSMPParser none = Request("CLIENT", "LNSVR", "req_clchk", nullptr);
    none.SetInt("pver", 0);
    none.SetInt("mver", 0);
    const CKSMPParser setup = Ask(*login, none);
    // With nothing installed, the setup path of the only setup release is given, with code 210.
    EXPECT_EQ(setup.GetReturnString(), "210");
    EXPECT_STREQ(setup.GetString("PH_PATH"), "/setup/1.0.1/setup.exe");
}

TEST(ReleaseChoice, WhatTheLauncherIsToldToFetch)
{
    using R = svc::Release;
    const std::vector<R> setupThenPatch = {R{"1.0.1", "/s/1", "", 0}, R{"1.0.2", "", "/p/2", 0}};
    const std::vector<R> patchOnly = {R{"1.0.2", "", "/p/2", 0}};
    const std::vector<R> setupOnly = {R{"1.0.1", "/s/1", "", 0}, R{"1.0.3", "/s/3", "", 0}};
    const struct {
        const std::vector<R>* releases;
        const char* installed;
        int code;
        const char* path;
    } cases[] = {
        {&setupThenPatch, "1.0.2", 100, ""},  {&setupThenPatch, "1.0.1", 220, "/p/2"},
        {&setupThenPatch, "0.9", 220, "/p/2"}, {&setupThenPatch, "", 210, "/s/1"},
        {&patchOnly, "", 100, ""},             {&setupOnly, "1.0.1", 210, "/s/3"},
        {&setupOnly, "1.0.3", 100, ""},
    };
    for (const auto& c : cases) {
        const svc::ReleaseChoice choice = svc::ChooseRelease(*c.releases, c.installed);
        EXPECT_EQ(choice.code, c.code) << c.installed;
        EXPECT_EQ(choice.path, c.path) << c.installed;
    }
    // An empty release list gives 100, so there is nothing to fetch.
    EXPECT_EQ(svc::ChooseRelease({}, "1.0.1").code, 100);
}

// Builds a req_member with the given jumin parts. The email repeats the uid, and the name and
// password are fixed.
CKSMPParser Registration(const char* uid, const char* jumin1, const char* jumin2)
{
    CKSMPParser m = svc_test::Request("CLIENT_REGIST", "spsvr", "req_member", uid);
    m.SetString("jumin1", jumin1);
    m.SetString("jumin2", jumin2);
    m.SetString("name", "\xC8\xAB\xB1\xE6\xB5\xBF");
    m.SetString("email", uid);
    m.SetString("PASSWORD", "secret1");
    return m;
}

TEST_P(LoginSiteTest, RegistrationCreatesAMemberWhoCanSignIn)
{
    const CKSMPParser a = Ask(*site, Registration("new@k.kr", "800101", "1234567"));
    EXPECT_EQ(a.GetCommand(), "res_member");
    EXPECT_EQ(a.GetNameTo(), "client_regist");
    EXPECT_EQ(a.GetReturnString(), "100");
    // The same uid again gives 200. Another uid with the already registered jumin pair
    // 800101-1234567 gives 210.
    EXPECT_EQ(Ask(*site, Registration("new@k.kr", "900101", "1234567")).GetReturnString(), "200");
    EXPECT_EQ(Ask(*site, Registration("other@k.kr", "800101", "1234567")).GetReturnString(), "210");
    // A five-digit first part, a letter in the second part and an empty first part are each
    // answered with the text "fail", not a number.
    for (auto [j1, j2] : {std::pair{"80010", "1234567"}, {"800101", "123456a"}, {"", "1234567"}})
        EXPECT_EQ(Ask(*site, Registration("third@k.kr", j1, j2)).GetReturnString(), "fail") << j1 << "-" << j2;
    CKSMPParser noPassword = Registration("fourth@k.kr", "700101", "1234567");
    noPassword.DelData("password");
    EXPECT_EQ(Ask(*site, noPassword).GetReturnString(), "fail");

    CKSMPParser signIn = Request("CLIENT_LSIN", "cpsvr", "req_lsin", "new@k.kr");
    signIn.SetString("passwd", "secret1");
    // The new member signs in through the client-processing server with the password given at
    // registration.
    EXPECT_EQ(Ask(*client, signIn).GetReturnString(), "100");
    std::vector<svc::GroupRow> groups;
    std::vector<svc::EntryRow> entries;
    ASSERT_EQ(store->LoadLogins("new@k.kr", groups, entries), 100);
    // Registration leaves the member with exactly one group, whose seq is 1.
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].seq, 1);
}

// Instantiates the parameterised tests above once for each store backend.
KELVARA_STORE_BACKENDS(LoginSiteTest);

}  // namespace
