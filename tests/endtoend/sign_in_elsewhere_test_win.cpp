// Signing in from process start: the client installed by its installer, started as the launcher
// starts it, takes the account typed into its sign-in dialog; a sign-in of the same account
// elsewhere ends it, and the instance it starts again says why. The uninstaller then removes it.
#include <gtest/gtest.h>

#include "container/container_resource.h"
#include "container/sign_in_rules.h"
#include "tests/container/clientsocket/socket_fixture_win.h"
#include "tests/container/container_process.h"
#include "tests/container/sign_in_fixture_win.h"
#include "tests/endtoend/installed_client_win.h"
#include "tests/support/child_process_win.h"
#include "tests/support/native_command.h"
#include "tests/support/stand_in_service.h"
#include "tests/support/window_search_win.h"
#include "util/utility_lib.h"

namespace {

const char* const kDemo = "demo@kelvara.test";

TEST(SignIn, SignedInClientIsLoggedOffBySignInElsewhere)
{
    sockettest::WinsockSession winsock;
    StandInService service;
    ASSERT_TRUE(service.Start());
    signin_test::UserStore user;  // the user's stores, pointed at this test's service
    signin_test::PointLoginServer(service);
    native::TempFolder folder("client");
    ASSERT_EQ(InstallSilently(folder.Wine()), 0u);
    const std::string installed = folder.Wine();

    wintest::ChildProcess container("\"" + installed + "\\KelvaraContainer.exe\" ksmp:////CMDLINE?CMD_R:1=2", installed);
    const HWND main = WaitInstalledContainer(installed);
    ASSERT_NE(main, nullptr);
    const DWORD first = ProcessOfWindow(main);
    const HWND login = wintest::WaitForWindowOf(first, "#32770", "로그인", std::chrono::seconds(30));
    ASSERT_NE(login, nullptr);
    SendMessageA(GetDlgItem(login, IDC_LOGIN_ID), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kDemo));
    SendMessageA(GetDlgItem(login, IDC_LOGIN_PASSWORD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("demo1234"));
    KeepScreenshot("sign-in");
    PostMessageA(login, WM_COMMAND, MAKEWPARAM(IDC_LOGIN_SIGNIN, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(login, IDC_LOGIN_SIGNIN)));

    std::string sessions;
    for (int i = 0; i < 150 && sessions.find(kDemo) == std::string::npos; ++i) service.Admin({"show-sessions"}, &sessions);
    ASSERT_NE(sessions.find(kDemo), std::string::npos) << sessions;
    const bool hidden = sockettest::PumpUntil([&] { return !IsWindowVisible(login); }, 15000);
    KeepScreenshot("signed-in");
    ASSERT_TRUE(hidden) << "hidden once signed in";
    // The installer does not replace the files of a running client.
    EXPECT_NE(InstallSilently(installed), 0u);

    signin_test::OtherClient other;
    CKSMPParser connect("OTHER", "SYNCSVR", "connect");
    connect.SetString("skey", signin::kClientKey);
    connect.SetString("uid", kDemo);
    ASSERT_NE(other.socket.ConnectAndSendSocket("127.0.0.1", service.Port("sync"), &connect, 0, nullptr), 0u);
    ASSERT_TRUE(sockettest::PumpUntil([&] { return other.answered != 0; }, 15000));
    EXPECT_EQ(other.answered, 100);

    // The first instance ends and starts the client again, which tells the user why.
    fw::UniqueHandle firstProcess(OpenProcess(SYNCHRONIZE, FALSE, first));
    ASSERT_TRUE(firstProcess);
    EXPECT_EQ(WaitForSingleObject(firstProcess.get(), 30000), WAIT_OBJECT_0);
    DWORD again = 0;
    HWND notice = nullptr;
    for (int i = 0; i < 600 && !notice; ++i) {
        again = ProcessOfFile(installed + "\\KelvaraContainer.exe");
        if (again && again != first) notice = wintest::FindWindowOf(again, "#32770", "알림");
        if (!notice) Sleep(50);
    }
    ASSERT_NE(notice, nullptr);
    KeepScreenshot("logged-off-elsewhere");
    EXPECT_EQ(MessageBoxText(notice), "다른곳에서 로그인을하여 접속을 종료합니다.");
    PostMessageA(notice, WM_COMMAND, IDOK, 0);
    // It does not sign in by itself after such a restart: it waits for the user; closed here.
    const HWND restarted = WaitInstalledContainer(installed, first);
    ASSERT_NE(restarted, nullptr);
    EXPECT_TRUE(CloseAndWait(restarted));

    EXPECT_TRUE(UninstallSilently(installed));
    char version[64] = {};
    EXPECT_FALSE(CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, "Software\\Kelvara\\Kelvara", "Version", version, sizeof version))
        << version;
}

}  // namespace
