// The installed client from process start, started as the launcher starts it, with the account
// typed into its sign-in dialog: a sign-in of the same account elsewhere ends it and the instance
// it starts again says why; a login added through its panel reaches the service and is there
// again after a restart; a stored site's login page opened in Chromium is filled. The
// uninstaller removes the client at the end.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include "autologin/component_window_resource.h"
#include "autologin/entry_dialogs_resource.h"
#include "container/container_resource.h"
#include "container/sign_in_rules.h"
#include "tests/browserhost/chromium_driver_win.h"
#include "tests/container/clientsocket/socket_fixture_win.h"
#include "tests/container/container_process.h"
#include "tests/container/sign_in_fixture_win.h"
#include "tests/endtoend/installed_client_win.h"
#include "tests/support/child_process_win.h"
#include "tests/support/message_pump_win.h"
#include "tests/support/native_command.h"
#include "tests/support/stand_in_service.h"
#include "tests/support/window_search_win.h"
#include "util/utility_lib.h"

namespace {

const char* const kDemo = "demo@kelvara.test";

void Click(HWND dialog, int control)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, control)));
}

// The panel's site tree below the container's main dialog, or null.
HWND SiteTree(HWND main)
{
    HWND tree = nullptr;
    EnumChildWindows(
        main,
        [](HWND child, LPARAM param) -> BOOL {
            char name[32] = {};
            GetClassNameA(child, name, sizeof name);
            if (GetDlgCtrlID(child) != IDC_SITE_TREE || _stricmp(name, WC_TREEVIEWA) != 0) return TRUE;
            *reinterpret_cast<HWND*>(param) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&tree));
    return tree;
}

int TreeCount(HWND tree) { return tree ? static_cast<int>(SendMessageA(tree, TVM_GETCOUNT, 0, 0)) : -1; }

class InstalledClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.Start());
        signin_test::PointLoginServer(service);
        ASSERT_EQ(InstallSilently(folder.Wine()), 0u);
    }
    void TearDown() override
    {
        running.clear();  // a client still running keeps its files: the uninstaller would refuse
        EXPECT_TRUE(UninstallSilently(folder.Wine()));
        char version[64] = {};
        EXPECT_FALSE(CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, "Software\\Kelvara\\Kelvara", "Version", version,
                                               sizeof version))
            << version;
    }

    // Starts the installed container as the launcher does and signs in through its dialog: the
    // main dialog once the sign-in dialog has gone, or null. Screenshot "<shot>".
    HWND StartAndSignIn(const std::string& shot)
    {
        const std::string installed = folder.Wine();
        const DWORD before = running.empty() ? 0 : ProcessOfFile(installed + "\\KelvaraContainer.exe");
        running.push_back(std::make_unique<wintest::ChildProcess>(
            "\"" + installed + "\\KelvaraContainer.exe\" ksmp:////CMDLINE?CMD_R:1=2", installed));
        const HWND main = WaitInstalledContainer(installed, before);
        const HWND login =
            main ? wintest::WaitForWindowOf(ProcessOfWindow(main), "#32770", "로그인", std::chrono::seconds(30)) : nullptr;
        if (!login) {
            ADD_FAILURE() << (main ? "no sign-in dialog" : "no main dialog");
            KeepScreenshot(shot + "-failed");
            return nullptr;
        }
        SendMessageA(GetDlgItem(login, IDC_LOGIN_ID), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kDemo));
        SendMessageA(GetDlgItem(login, IDC_LOGIN_PASSWORD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("demo1234"));
        Click(login, IDC_LOGIN_SIGNIN);
        // Wine has no Internet Explorer: the browser watcher says so once, after the panel has
        // shown the member's tree.
        const DWORD process = ProcessOfWindow(main);
        std::vector<std::string> notices;
        const bool hidden = sockettest::PumpUntil(
            [&] {
                const HWND box = wintest::FindWindowOf(process, "#32770");
                if (box && box != login && box != main && IsWindowVisible(box)) {
                    notices.push_back(MessageBoxText(box));
                    KeepScreenshot(shot + "-notice");
                    PressOk(box);
                    wintest::WaitUntil([box] { return !IsWindowVisible(box); }, std::chrono::seconds(2));
                }
                return !IsWindowVisible(login) && !notices.empty() && !(box && box != login && box != main);
            },
            30000);
        KeepScreenshot(shot);
        for (const std::string& text : notices) EXPECT_EQ(text, "Shell Windows interface is not avilable");
        return hidden ? main : nullptr;
    }

    sockettest::WinsockSession winsock;
    StandInService service;
    signin_test::UserStore user;  // the user's stores, pointed at this test's service
    native::TempFolder folder{"client"};
    std::vector<std::unique_ptr<wintest::ChildProcess>> running;  // ended with the test if still running
};

using SignIn = InstalledClient;
using KeepingLogins = InstalledClient;
using PageFilled = InstalledClient;

TEST_F(SignIn, SignedInClientIsLoggedOffBySignInElsewhere)
{
    const HWND main = StartAndSignIn("signed-in");
    ASSERT_NE(main, nullptr);
    std::string sessions;
    service.Admin({"show-sessions"}, &sessions);
    EXPECT_NE(sessions.find(kDemo), std::string::npos) << sessions;
    // The installer does not replace the files of a running client.
    EXPECT_NE(InstallSilently(folder.Wine()), 0u);

    signin_test::OtherClient other;
    CKSMPParser connect("OTHER", "SYNCSVR", "connect");
    connect.SetString("skey", signin::kClientKey);
    connect.SetString("uid", kDemo);
    ASSERT_NE(other.socket.ConnectAndSendSocket("127.0.0.1", service.Port("sync"), &connect, 0, nullptr), 0u);
    ASSERT_TRUE(sockettest::PumpUntil([&] { return other.answered != 0; }, 15000));
    EXPECT_EQ(other.answered, 100);

    // The first instance ends and starts the client again, which tells the user why.
    const DWORD first = ProcessOfWindow(main);
    fw::UniqueHandle firstProcess(OpenProcess(SYNCHRONIZE, FALSE, first));
    ASSERT_TRUE(firstProcess);
    EXPECT_EQ(WaitForSingleObject(firstProcess.get(), 30000), WAIT_OBJECT_0);
    HWND notice = nullptr;
    wintest::WaitUntil(
        [&] {
            const DWORD again = ProcessOfFile(folder.Wine() + "\\KelvaraContainer.exe");
            if (again && again != first) notice = wintest::FindWindowOf(again, "#32770", "알림");
            return notice != nullptr;
        },
        std::chrono::seconds(30));
    ASSERT_NE(notice, nullptr);
    KeepScreenshot("logged-off-elsewhere");
    EXPECT_EQ(MessageBoxText(notice), "다른곳에서 로그인을하여 접속을 종료합니다.");
    PostMessageA(notice, WM_COMMAND, IDOK, 0);
    // It does not sign in by itself after such a restart: it waits for the user; closed here.
    const HWND restarted = WaitInstalledContainer(folder.Wine(), first);
    ASSERT_NE(restarted, nullptr);
    EXPECT_TRUE(CloseAndWait(restarted));
}

TEST_F(KeepingLogins, LoginAddedThroughThePanelSurvivesARestart)
{
    HWND main = StartAndSignIn("signed-in");
    ASSERT_NE(main, nullptr);
    HWND tree = SiteTree(main);
    ASSERT_NE(tree, nullptr) << "no panel";
    int shown = 0;
    ASSERT_TRUE(sockettest::PumpUntil([&] { return (shown = TreeCount(tree)) > 0; }, 15000)) << "no demo tree";
    KeepScreenshot("panel");

    // The panel's menu command "새 즐겨찾기 추가": the entry dialog, filled in and registered.
    PostMessageA(GetParent(tree), WM_COMMAND, MAKEWPARAM(ID_COMP_ADD_ENTRY, 0), 0);
    const DWORD client = ProcessOfWindow(main);
    HWND dialog = nullptr;
    ASSERT_TRUE(sockettest::PumpUntil(
        [&] {
            dialog = wintest::FindWindowOf(client, "#32770");
            return dialog && GetDlgItem(dialog, IDC_ENTRY_URL);
        },
        15000));
    // As a user types: the address, then on to the next field, which makes the dialog look up the
    // address's domain and put that domain's stored login (none here) into the login fields; only
    // then the login itself.
    const auto focus = [dialog](int control) {
        SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, control)), TRUE);
    };
    const auto type = [dialog](int control, const char* text) {
        SendMessageA(GetDlgItem(dialog, control), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    };
    focus(IDC_ENTRY_URL);
    type(IDC_ENTRY_URL, "http://keep.example/login");
    focus(IDC_ENTRY_DESC);
    ASSERT_TRUE(wintest::WaitUntil([&] { return WindowText(GetDlgItem(dialog, IDC_ENTRY_DOMAIN)) == "keep.example"; },
                                   std::chrono::seconds(15)));
    type(IDC_ENTRY_DESC, "지킬 사이트");
    type(IDC_ENTRY_USERID, "keeper");
    type(IDC_ENTRY_PASSWORD, "pw-keep");
    KeepScreenshot("entry-dialog");
    Click(dialog, IDC_ADD_REGISTER);
    ASSERT_TRUE(sockettest::PumpUntil([&] { return TreeCount(tree) == shown + 1; }, 15000)) << TreeCount(tree);
    std::string logins;
    service.Admin({"list-logins", kDemo}, &logins);
    EXPECT_NE(logins.find("http://keep.example/login"), std::string::npos) << logins;
    EXPECT_NE(logins.find("keeper"), std::string::npos) << logins;

    // Closing, the panel asks once whether to import the browser's favourites: not now.
    std::vector<std::string> questions;
    ASSERT_TRUE(CloseAndWait(main, &questions));
    for (const std::string& text : questions) EXPECT_EQ(text.rfind("Internet Explorer의 즐겨찾기 정보를", 0), 0u) << text;
    main = StartAndSignIn("signed-in-again");
    ASSERT_NE(main, nullptr);
    tree = SiteTree(main);
    EXPECT_TRUE(sockettest::PumpUntil([&] { return TreeCount(tree) == shown + 1; }, 15000)) << TreeCount(tree);
    KeepScreenshot("panel-after-restart");
    EXPECT_TRUE(CloseAndWait(main, &questions));
}

// Chromium with our extension opens a stored demo site's login page while the installed client
// runs signed in: the extension asks the installed browser host, which asks the running panel, and
// the page's fields are filled (nothing is submitted). Wine has no Internet Explorer, whose pages
// the panel's watcher fills; the same store and rules fill Chromium's.
TEST_F(PageFilled, StoredSitesLoginPageIsFilledInChromium)
{
    const HWND main = StartAndSignIn("signed-in");
    ASSERT_NE(main, nullptr);
    // The logins arrive from the service after the sign-in; the panel's tree shows them.
    ASSERT_TRUE(wintest::WaitUntil([&] { return TreeCount(SiteTree(main)) > 0; }, std::chrono::seconds(30)));
    chromiumtest::ChromiumDriver browser(true, folder.Linux() + "/KelvaraBrowserHost.exe");
    ASSERT_EQ(browser.StartError(), "");
    const chromiumtest::Answer page = browser.Open("http://www.naver.com/portal_login.html");
    ASSERT_EQ(page.error, "");
    const chromiumtest::Frame* top = page.FrameAt("http://www.naver.com/");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->outcome, "filled");
    EXPECT_EQ(top->ValueOf("id"), "demo_user");
    EXPECT_EQ(top->ValueOf("pw"), "naver-pass");
    EXPECT_EQ(top->ValueOf("encpw"), "") << "a hidden input is never filled";
}

}  // namespace
