// Filling stored logins into real-world-like login pages read from HTML files, with the login
// asked of a stand-in data manager on the bus as the watcher asks it.
#include <gtest/gtest.h>

#include "autologin/browser_lookup.h"
#include "tests/autologin/browser_double/html_page.h"
#include "tests/autologin/browser_double/store_on_bus.h"

namespace {

using browser_double::ValueOf;

// Each test gets a fresh store of logins and a page set over the fixture folder; lookups go out
// through sender and are answered by data, which records each domain asked for.
class BrowserFillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.AddLogin("http://portal.example/", "kim", "pw-portal");
        data.AddLogin("https://codehost.example/", "octo", "pw-code");
        data.AddLogin("http://www.members.example/", "lee", "pw-members");
        data.AddLogin("http://gw.corp.example/", "park", "pw-corp");
        data.AddLogin("http://old.example/", "choi", "pw-old");
        data.AddLogin("https://accounts.example/", "jung@accounts.example", "pw-acc");
        data.AddLogin("https://www.bank.example/", "cust1", "pw-bank");
        // A login with an empty user id, used to show that such a login fills nothing.
        data.AddLogin("http://nouser.example/", "", "pw-nouser");
    }
    // LoadFile parses the file again on every call, so each case starts from the values written in
    // the file; the check is non-fatal, so callers assert on the result themselves.
    std::shared_ptr<browser_double::HtmlPage> Open(const std::string& url, const std::string& file)
    {
        auto page = pages.LoadFile(url, file);
        EXPECT_NE(page, nullptr) << file;
        return page;
    }

    browser_double::StoreOnBus data;
    browser_double::BusSender sender;
    // Members are built in declaration order, so sender exists before lookup is made from it.
    autologin::DomainLookup lookup = autologin::BusDomainLookup(sender);
    browser_double::PageSet pages{browser_double::FixtureFolder()};
};

TEST_F(BrowserFillTest, FinishedLoginPages)
{
    using Values = std::vector<std::pair<const char*, const char*>>;
    // In the cases below, nid.portal.example is filled with portal.example's login through the
    // domain tries, hidden inputs keep their values, other.example has no login, nouser.example's
    // login has no user id, and the file and about addresses carry a portal address only inside
    // their query, so they are not web addresses.
    const struct {
        const char* file;
        const char* url;
        bool filled;
        Values values;  // input name -> value after the fill
    } cases[] = {
        {"portal_login.html", "https://nid.portal.example/nidlogin.login?mode=form", true,
         {{"login_type", "normal"}, {"encpw", ""}, {"id", "kim"}, {"pw", "pw-portal"}, {"nvlong", "off"}}},
        {"code_host_login.html", "https://codehost.example/login", true,
         {{"authenticity_token", "q1w2e3r4t5"}, {"login", "octo"}, {"password", "pw-code"}, {"commit", "Sign in"}}},
        {"old_style_login.html", "http://old.example/index.html", true,
         {{"returl", "/main.html"}, {"loginId", "choi"}, {"loginPwd", "pw-old"}}},
        // The user field comes second; nothing after it takes the password.
        {"password_first.html", "http://www.members.example/login.html", true, {{"passwd", ""}, {"userid", "lee"}}},
        // The password goes past the ordinary fields whose names hold "pa" into the password input.
        {"company_portal.html", "http://gw.corp.example/", true,
         {{"query", ""}, {"param", "all"}, {"user_id", "park"}, {"company", ""}, {"page", "1"}, {"user_pw", "pw-corp"}}},
        // No word "password" on the page: left alone though a login is stored.
        {"identifier_first.html", "https://accounts.example/signin", false, {{"identifier", ""}}},
        {"portal_login.html", "https://other.example/login", false, {{"id", ""}, {"pw", ""}}},
        {"portal_login.html", "http://nouser.example/", false, {{"id", ""}, {"pw", ""}}},
        {"portal_login.html", "file:///C:/a.htm?u=http://portal.example/", false, {{"id", ""}, {"pw", ""}}},
        {"portal_login.html", "about:blank?http://portal.example/", false, {{"id", ""}, {"pw", ""}}},
    };
    for (const auto& c : cases) {
        auto page = Open(c.url, c.file);
        ASSERT_NE(page, nullptr);
        auto document = browser_double::MakeDocument(pages, page);
        // The sink login starts non-empty; what a fill leaves in it is checked in
        // SinkLoginIsEmptiedByAPasswordPageWithoutLogin, not here.
        autologin::StoredLogin sinkLogin{"stale", "stale"};
        EXPECT_EQ(autologin::FillFinishedPage(document.get(), c.url, lookup, sinkLogin), c.filled) << c.file << " " << c.url;
        // This page object is the one the document's inputs write into, so the values can be read
        // from it directly after the fill.
        for (const auto& [name, value] : c.values) EXPECT_EQ(ValueOf(*page, name), value) << c.file << " " << name;
    }
}

TEST_F(BrowserFillTest, DomainTriesGoToTheDataManagerInOrderUntilAHit)
{
    autologin::StoredLogin login;
    // Cleared so that only this test's lookups are compared.
    data.asked.clear();
    // The tries for nid.portal.example end at the fourth, portal.example, where the login is
    // stored; no request follows a hit.
    EXPECT_TRUE(autologin::FindLoginForAddress("https://nid.portal.example/x", lookup, login));
    EXPECT_EQ(data.asked, (std::vector<std::string>{"nid.portal.example", "www.nid.portal.example",
                                                    "www.portal.example", "portal.example"}));
    EXPECT_EQ(login.userid, "kim");
    EXPECT_EQ(login.passwd, "pw-portal");

    // A login stored for the domain is found from its www host, and the other way round.
    EXPECT_TRUE(autologin::FindLoginForAddress("http://www.portal.example/", lookup, login));
    EXPECT_EQ(login.userid, "kim");
    EXPECT_TRUE(autologin::FindLoginForAddress("http://members.example/", lookup, login));
    EXPECT_EQ(login.userid, "lee");

    // A miss leaves the login empty rather than holding the last hit's values.
    EXPECT_FALSE(autologin::FindLoginForAddress("http://nothing.example/", lookup, login));
    EXPECT_TRUE(login.userid.empty() && login.passwd.empty());
}

TEST_F(BrowserFillTest, SinkLoginIsEmptiedByAPasswordPageWithoutLogin)
{
    auto page = Open("https://other.example/login", "portal_login.html");
    auto document = browser_double::MakeDocument(pages, page);
    // other.example has no stored login, so this sink login, preset with portal.example's values,
    // must come back empty.
    autologin::StoredLogin sinkLogin{"kim", "pw-portal"};
    EXPECT_FALSE(autologin::FillFinishedPage(document.get(), page->url, lookup, sinkLogin));
    EXPECT_TRUE(sinkLogin.userid.empty() && sinkLogin.passwd.empty());
}

TEST_F(BrowserFillTest, FramesetTopIsLeftToItsFramesOwnEvents)
{
    // The frameset top itself is not filled and does not fill its frames; each frame is filled
    // only by a call on its own document.
    auto top = Open("https://www.bank.example/bank_frameset.html", "bank_frameset.html");
    autologin::StoredLogin sinkLogin;
    EXPECT_FALSE(autologin::FillFinishedPage(browser_double::MakeDocument(pages, top).get(), top->url, lookup, sinkLogin));
    // Load returns the frame from the set or reads it under its own address; its user field must
    // still be empty before its own fill.
    auto frame = pages.Load("https://www.bank.example/bank_login_frame.html");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(ValueOf(*frame, "custId"), "");
    EXPECT_TRUE(autologin::FillFinishedPage(browser_double::MakeDocument(pages, frame).get(), frame->url, lookup, sinkLogin));
    EXPECT_EQ(ValueOf(*frame, "custId"), "cust1");
    EXPECT_EQ(ValueOf(*frame, "custPwd"), "pw-bank");
}

TEST_F(BrowserFillTest, ScannedPageFillsEachFrameWithItsOwnSitesLogin)
{
    auto top = Open("https://www.bank.example/bank_frameset.html", "bank_frameset.html");
    EXPECT_EQ(autologin::FillScannedPage(browser_double::MakeDocument(pages, top).get(), top->url, lookup), 1);
    auto menu = pages.Load("https://www.bank.example/bank_menu.html");
    auto login = pages.Load("https://www.bank.example/bank_login_frame.html");
    auto partner = pages.Load("https://ads.partner.example/partner_login.html");
    ASSERT_TRUE(menu && login && partner);
    EXPECT_EQ(ValueOf(*menu, "search_keyword"), "");
    EXPECT_EQ(ValueOf(*login, "custId"), "cust1");
    EXPECT_EQ(ValueOf(*login, "custPwd"), "pw-bank");
    // The inline frame of another site never receives the bank's login.
    EXPECT_EQ(ValueOf(*partner, "username"), "");
    EXPECT_EQ(ValueOf(*partner, "password"), "");

    // With a login for partner.example the partner frame's fourth try hits, so the second scan
    // counts 2: the bank frame again and the partner frame.
    data.AddLogin("https://partner.example/", "adpartner", "pw-partner");
    EXPECT_EQ(autologin::FillScannedPage(browser_double::MakeDocument(pages, top).get(), top->url, lookup), 2);
    EXPECT_EQ(ValueOf(*partner, "username"), "adpartner");
    EXPECT_EQ(ValueOf(*partner, "password"), "pw-partner");
}

TEST_F(BrowserFillTest, ScannedPageChecksTheAddressAndEndsOnAPageThatFramesItself)
{
    auto folder = Open("file:///C:/Users/kim/portal_login.html", "portal_login.html");
    // A file address is not a web address, so the count is 0 and the page keeps its empty user
    // field.
    EXPECT_EQ(autologin::FillScannedPage(browser_double::MakeDocument(pages, folder).get(), folder->url, lookup), 0);
    EXPECT_EQ(ValueOf(*folder, "id"), "");

    // Each level frames the page four times again: the walk stops within its bounds.
    auto self = pages.Add("http://portal.example/self.html",
                          "<body>password <input name=userid><input type=password name=pw>"
                          "<iframe src=\"self.html\"></iframe><iframe src=\"self.html\"></iframe>"
                          "<iframe src=\"self.html\"></iframe><iframe src=\"self.html\"></iframe></body>");
    // Because the page is added under self.html's own address, each relative source resolves back
    // to it and Load returns the same cached page, so every level is the same page; the test only
    // bounds the count between 1 and 257.
    const int filled = autologin::FillScannedPage(browser_double::MakeDocument(pages, self).get(), self->url, lookup);
    EXPECT_GE(filled, 1);
    EXPECT_LE(filled, 1 + 256);
    // The top page's address is on portal.example, so its user field gets kim.
    EXPECT_EQ(ValueOf(*self, "userid"), "kim");
}

}  // namespace
