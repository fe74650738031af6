// KelvaraContainer.exe signing in against the stand-in service as a real process: the account
// typed into its sign-in dialog, the sign-in dialog hidden once signed in, and a sign-in of the
// same account elsewhere ending it with a restart whose new instance shows why.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <chrono>
#include <string>

#include "common/global_info.h"
#include "container/clientsocket/local_socket_bridge.h"
#include "container/container_resource.h"
#include "container/sign_in_rules.h"
#include "tests/container/clientsocket/socket_fixture_win.h"
#include "tests/container/container_process.h"
#include "tests/container/sign_in_fixture_win.h"
#include "tests/support/message_pump_win.h"
#include "tests/support/window_search_win.h"
#include "util/utility_lib.h"

namespace {

using signin_test::OtherClient;
using signin_test::PointLoginServer;

const char* const kDemo = "demo@kelvara.test";

// The shown message box captioned "알림" of any process, waiting up to 15 s: the instance that
// shows it was started by the program, so the test does not know its process.
HWND WaitNotice()
{
    HWND found = nullptr;
    wintest::WaitUntil(
        [&] {
            EnumWindows(
                [](HWND w, LPARAM param) -> BOOL {
                    if (!IsWindowVisible(w) || WindowCaption(w) != "알림") return TRUE;
                    *reinterpret_cast<HWND*>(param) = w;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(&found));
            return found != nullptr;
        },
        std::chrono::seconds(15));
    return found;
}

TEST(ContainerSignIn, SignsInAndRestartsWhenSignedInElsewhere)
{
    CUtilityLib::DeleteRegistryKey(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion", "AppHandles");
    sockettest::WinsockSession winsock;
    Installation install;
    // Signed in, the container hosts its components: a test component stands in for the
    // auto-login one, listed in the user's copy of the installed-components store.
    std::string bin;
    ASSERT_TRUE(theGlobal.GetDirectory("MODULE", bin));
    ASSERT_TRUE(CopyFileA((bin + "\\test_component_a.dll").c_str(), (install.Folder() + "\\test_component_a.dll").c_str(),
                          FALSE));
    WriteText(install.UserFolder() + "\\INSTALLED_COMPONENT_INFO.ini",
              "[Info]\nComponent count=1\n[Component0]\nVersion=1.0\nName=a\nFile=test_component_a.dll\nDesc=\n"
              "Default show=true\nAbsPos=TOP,0\nEnable hide=false\n");
    StandInService service;
    ASSERT_TRUE(service.Start());
    PointLoginServer(service);

    ContainerProcess process(install);
    HWND main = process.WaitMainWindow();
    ASSERT_NE(main, nullptr);
    HWND login = wintest::WaitForWindowOf(process.Id(), "#32770", "로그인", std::chrono::seconds(15));
    ASSERT_NE(login, nullptr);
    SendMessageA(GetDlgItem(login, IDC_LOGIN_ID), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kDemo));
    SendMessageA(GetDlgItem(login, IDC_LOGIN_PASSWORD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("demo1234"));
    SendMessageA(GetDlgItem(login, IDC_LOGIN_SIGNIN), BM_CLICK, 0, 0);

    std::string sessions;
    for (int i = 0; i < 100 && sessions.find(kDemo) == std::string::npos; ++i) service.Admin({"show-sessions"}, &sessions);
    ASSERT_NE(sessions.find(kDemo), std::string::npos) << sessions;
    ASSERT_TRUE(sockettest::PumpUntil([&] { return !IsWindowVisible(login); }, 10000)) << "hidden once signed in";
    EXPECT_EQ(WindowCaption(main), "Kelvara (demo@kelvara.test)");

    OtherClient other;
    CKSMPParser connect("OTHER", "SYNCSVR", "connect");
    connect.SetString("skey", signin::kClientKey);
    connect.SetString("uid", kDemo);
    ASSERT_NE(other.socket.ConnectAndSendSocket("127.0.0.1", service.Port("sync"), &connect, 0, nullptr), 0u);
    ASSERT_TRUE(sockettest::PumpUntil([&] { return other.answered != 0; }, 10000));
    EXPECT_EQ(other.answered, 100);
    EXPECT_EQ(process.WaitExit(), 0u);

    // The new instance, started by the first, says why.
    HWND notice = WaitNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(MessageBoxText(notice), "다른곳에서 로그인을하여 접속을 종료합니다.");
    PressOk(notice);
    // It does not sign in by itself after a restart; close it.
    HWND again = nullptr;
    wintest::WaitUntil(
        [&] {
            const std::string record = InstanceRecord();
            again = record == "<none>" ? nullptr : reinterpret_cast<HWND>(static_cast<INT_PTR>(atol(record.c_str())));
            if (again && !IsWindow(again)) again = nullptr;
            return again != nullptr;
        },
        std::chrono::seconds(10));
    ASSERT_NE(again, nullptr);
    DWORD restarted = 0;
    GetWindowThreadProcessId(again, &restarted);
    fw::UniqueHandle handle(OpenProcess(SYNCHRONIZE, FALSE, restarted));
    PostMessageA(again, WM_CLOSE, 0, 0);
    if (handle) EXPECT_EQ(WaitForSingleObject(handle.get(), 15000), WAIT_OBJECT_0);
}

}  // namespace
