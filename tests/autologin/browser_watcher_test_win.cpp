// The browser watcher under Wine against the browser double, which it reaches through COM
// activation of the ShellWindows class: shell events, sinks and their lists, finished pages and
// their frames, full scans, closed browsers, and the top-most browser page for the add dialog.
#include <gtest/gtest.h>

#include "autologin/browser_page.h"
#include "autologin/browser_watcher.h"
#include "framework/message_box.h"
#include "tests/autologin/browser_double/com_double.h"
#include "tests/autologin/browser_double/store_on_bus.h"

namespace {

using browser_double::ValueOf;

class HostWindow : public fw::Window {};

class BrowserWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        double_ = std::make_unique<browser_double::BrowserDouble>(pages);
        ASSERT_TRUE(double_->Registered());
        ASSERT_TRUE(host.Create(0, "host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100));
        // Korean text goes to the page and back through the browser's UTF-16 strings.
        data.AddLogin("http://portal.example/", "김철수", "pw-portal");
        data.AddLogin("https://www.bank.example/", "cust1", "pw-bank");
    }
    void TearDown() override
    {
        watcher.reset();
        host.Destroy();
        double_.reset();
        CoUninitialize();
    }
    void StartWatcher()
    {
        watcher = std::make_unique<CBrowserWatcher>();
        ASSERT_TRUE(watcher->CreateWatcher(host.Hwnd()));
        ASSERT_TRUE(watcher->HasShellEvents());
    }

    browser_double::PageSet pages{browser_double::FixtureFolder()};
    browser_double::StoreOnBus data;
    std::unique_ptr<browser_double::BrowserDouble> double_;
    HostWindow host;
    std::unique_ptr<CBrowserWatcher> watcher;
};

TEST_F(BrowserWatcherTest, RegisteredWindowIsFilledOnDocumentComplete)
{
    StartWatcher();
    EXPECT_EQ(GetDlgCtrlID(watcher->Hwnd()), 100);
    EXPECT_EQ(double_->ShellSinks(), 1);
    pages.LoadFile("https://nid.portal.example/nidlogin.login", "portal_login.html");
    const int window = double_->OpenWindow("https://nid.portal.example/nidlogin.login");
    EXPECT_EQ(double_->BrowserSinks(window), 1);
    auto page = double_->Page(window);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ValueOf(*page, "id"), "");  // registering a window does not fill its page

    double_->CompleteDocument(window);
    EXPECT_EQ(ValueOf(*page, "id"), "김철수");
    EXPECT_EQ(ValueOf(*page, "pw"), "pw-portal");
    EXPECT_EQ(ValueOf(*page, "login_type"), "normal");
    EXPECT_EQ(data.asked.front(), "nid.portal.example");

    // A page without a login for its site and a folder address are left alone.
    data.asked.clear();
    pages.LoadFile("http://other.example/login", "portal_login.html");
    double_->Navigate(window, "http://other.example/login");
    double_->CompleteDocument(window);
    EXPECT_EQ(ValueOf(*double_->Page(window), "id"), "");
    pages.LoadFile("file:///C:/a.htm?u=http://portal.example/", "portal_login.html");
    double_->Navigate(window, "file:///C:/a.htm?u=http://portal.example/");
    double_->CompleteDocument(window);
    EXPECT_EQ(ValueOf(*double_->Page(window), "id"), "");
    EXPECT_EQ(data.asked, (std::vector<std::string>{"other.example", "www.other.example", "www.example", "example"}));
}

TEST_F(BrowserWatcherTest, FramesAreFilledByTheirOwnEventsWithTheirOwnSitesLogin)
{
    StartWatcher();
    const int window = double_->OpenWindow("https://www.bank.example/bank_frameset.html");
    double_->CompleteDocument(window);
    auto login = pages.Load("https://www.bank.example/bank_login_frame.html");
    auto partner = pages.Load("https://ads.partner.example/partner_login.html");
    ASSERT_TRUE(login && partner);
    EXPECT_EQ(ValueOf(*login, "custId"), "cust1");
    EXPECT_EQ(ValueOf(*login, "custPwd"), "pw-bank");
    EXPECT_EQ(ValueOf(*partner, "username"), "");
}

TEST_F(BrowserWatcherTest, FullScanConnectsEveryBrowserAndFillsWebPagesWithTheirFrames)
{
    const int bank = double_->OpenWindow("https://www.bank.example/bank_frameset.html", false);
    pages.LoadFile("file:///C:/Users/kim/portal_login.html", "portal_login.html");
    const int folder = double_->OpenWindow("file:///C:/Users/kim/portal_login.html", false);
    StartWatcher();
    EXPECT_EQ(watcher->SinkCount(), 0u);

    watcher->FullScan();
    EXPECT_EQ(watcher->SinkCount(), 2u);
    EXPECT_EQ(double_->BrowserSinks(bank), 1);
    EXPECT_EQ(double_->BrowserSinks(folder), 1);
    auto login = pages.Load("https://www.bank.example/bank_login_frame.html");
    auto partner = pages.Load("https://ads.partner.example/partner_login.html");
    ASSERT_TRUE(login && partner);
    EXPECT_EQ(ValueOf(*login, "custId"), "cust1");
    EXPECT_EQ(ValueOf(*login, "custPwd"), "pw-bank");
    EXPECT_EQ(ValueOf(*partner, "username"), "");  // another site's inline frame
    EXPECT_EQ(ValueOf(*double_->Page(folder), "id"), "");

    // The next scan replaces the last one's sinks.
    watcher->FullScan();
    EXPECT_EQ(watcher->SinkCount(), 2u);
    EXPECT_EQ(double_->BrowserSinks(bank), 1);
}

TEST_F(BrowserWatcherTest, RevokedWindowsAndClosedBrowsersAreLetGo)
{
    StartWatcher();
    const int browsersBefore = double_->LiveBrowsers();
    pages.LoadFile("http://portal.example/a", "portal_login.html");
    pages.LoadFile("http://portal.example/b", "portal_login.html");
    pages.LoadFile("http://portal.example/c", "portal_login.html");
    const int a = double_->OpenWindow("http://portal.example/a");
    const int b = double_->OpenWindow("http://portal.example/b");
    const int c = double_->OpenWindow("http://portal.example/c");
    // Each registration makes a list with a sink for every window open at that time.
    EXPECT_EQ(watcher->SinkCount(), 6u);
    EXPECT_EQ(double_->BrowserSinks(a), 3);
    EXPECT_EQ(double_->BrowserSinks(c), 1);
    EXPECT_EQ(double_->LiveBrowsers(), browsersBefore + 3);

    // Closing a browser lets go of it from every list, not only its own registration's.
    double_->CloseWindow(a);
    EXPECT_EQ(double_->LiveBrowsers(), browsersBefore + 2);
    EXPECT_EQ(watcher->SinkCount(), 3u);
    EXPECT_EQ(double_->BrowserSinks(b), 2);

    double_->CompleteDocument(b);
    EXPECT_EQ(ValueOf(*double_->Page(b), "id"), "김철수");

    // The watcher's end disconnects everything it held.
    watcher.reset();
    EXPECT_EQ(double_->ShellSinks(), 0);
    EXPECT_EQ(double_->BrowserSinks(b), 0);
    EXPECT_EQ(double_->BrowserSinks(c), 0);
}

TEST_F(BrowserWatcherTest, ShellListThatCannotBeReachedIsReported)
{
    double_.reset();  // no ShellWindows class of ours; the system's offers no window events here
    std::vector<std::string> shown;
    fw::ScopedMessageHandler answer([&](const fw::MessageRequest& request) {
        shown.push_back(request.text);
        return IDOK;
    });
    CBrowserWatcher plain;
    ASSERT_TRUE(plain.CreateWatcher(host.Hwnd()));
    EXPECT_FALSE(plain.HasShellEvents());
    EXPECT_EQ(shown, (std::vector<std::string>{"Shell Windows interface is not avilable"}));
}

TEST_F(BrowserWatcherTest, TopMostBrowserPage)
{
    std::string url = "x", title = "x";
    EXPECT_FALSE(autologin::GetTopBrowserPage(url, title));
    EXPECT_TRUE(url.empty() && title.empty());

    pages.LoadFile("https://codehost.example/login?return_to=%2Frepo", "code_host_login.html");
    const int window = double_->OpenWindow("https://codehost.example/login?return_to=%2Frepo", false);
    HWND frame = double_->ShowFrameWindow(window);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(autologin::FindTopBrowserFrame(), frame);
    EXPECT_TRUE(autologin::GetTopBrowserPage(url, title));
    EXPECT_EQ(url, "https://codehost.example/login?return_to=%2Frepo");
    EXPECT_EQ(title, "Sign in to CodeHost");
}

}  // namespace
