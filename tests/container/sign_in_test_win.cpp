// The sign-in dialog against the running stand-in service: the whole sequence, every refusal
// text of every server, servers that go away, cancel, the kept connection with its forced
// log-off and its reconnection.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <iphlpapi.h>
#include <windows.h>

#include <string>
#include <vector>

#include "container/clientsocket/local_socket_bridge.h"
#include "container/container_resource.h"
#include "common/global_info.h"
#include "container/sign_in_rules.h"
#include "framework/control.h"
#include "tests/container/clientsocket/socket_fixture_win.h"
#include "tests/container/sign_in_fixture_win.h"
#include "tests/support/focus_win.h"

namespace {

using namespace signin_test;
using sockettest::PumpUntil;

// The account the service sets up when started through StartPointed, with password demo1234.
const char* const kDemo = "demo@kelvara.test";
// The status every test expects when a server is gone or cannot be reached.
const char* const kCommunicationFailed = "서버와의 통신에 장애가 발생했습니다.";

// Members are built in order. Winsock comes first; then the user store, so options and SERVER_INFO
// go to the private folder before any dialog reads them; then the box handler, so boxes are
// answered rather than blocking. They are torn down in reverse.
class SignIn : public ::testing::Test {
protected:
    sockettest::WinsockSession winsock;
    UserStore store;
    MessageBoxes boxes;
};

TEST_F(SignIn, DemoSignsInThroughTheFourServers)
{
    StandInService service;
    ASSERT_TRUE(StartPointed(service));
    SignInDialog d;
    // Showing the dialog clears the status line, which then offers the home page.
    EXPECT_EQ(d.Status(), std::string("홈페이지: ") + signin::kHomePage);
    // Spaces typed anywhere in the id and the password are not part of them.
    d.Type("demo @kelvara. test", " demo 1234");
    // Ticks keep-password before signing in, so the password is saved on success.
    SendMessageA(GetDlgItem(d.hwnd, IDC_LOGIN_KEEP_PASSWORD), BM_CLICK, 0, 0);
    d.Click(IDC_LOGIN_SIGNIN);
    // Checked right after the click without pumping: the inputs are disabled at once while the
    // sign-in carries on in later messages.
    EXPECT_FALSE(d.InputsEnabled());
    ASSERT_TRUE(d.WaitSignedIn());
    EXPECT_EQ(d.Status(), "동기화 서버 연결 성공");
    EXPECT_TRUE(d.dialog->SignedIn());
    // Exactly one command, and the address is the "cp" port, not the login port that was typed
    // into SERVER_INFO.
    EXPECT_EQ(d.container.commands,
              std::vector<std::string>{"login_success 127.0.0.1:" + std::to_string(service.Port("cp"))});
    // Three caption changes, in order: on showing, at the start of the sign-in and on success with
    // the account.
    EXPECT_EQ(d.container.captions,
              (std::vector<std::string>{"Kelvara - 로그인", "Kelvara - 접속 진행 중", "Kelvara (demo@kelvara.test)"}));
    EXPECT_EQ(CKSMPCommandHandler::GetGlobalString("USER_ID"), kDemo);

    // The "CLIENT_LSIN" handler answers by filling the fields of the same parser.
    CKSMPParser info("ATLN_DATA_MGR", "CLIENT_LSIN", "get_cpsvr_info");
    d.container.Execute(&info, 1);
    EXPECT_EQ(std::string(info.GetString("cpsvr_ip")), "127.0.0.1");
    EXPECT_EQ(info.GetInt("cpsvr_port"), service.Port("cp"));
    EXPECT_EQ(std::string(info.GetString("skey")), signin::kClientKey);
    EXPECT_EQ(std::string(info.GetString("uid")), kDemo);

    // The account is kept as typed without its spaces; the password only because it was asked for.
    CKSMPParser kept("test", "OPTION_MANAGER", "get_opt_data");
    // Each option asked for is marked "get" and comes back in the same parser.
    for (const char* name : {"KeepID", "KeepPWUsage", "KeepPW", "AutoLogin"}) kept.SetString(name, "get");
    d.container.Execute(&kept, 1);
    EXPECT_EQ(std::string(kept.GetString("KeepID")), kDemo);
    EXPECT_EQ(kept.GetInt("KeepPWUsage"), 1);
    EXPECT_EQ(std::string(kept.GetString("KeepPW")), "demo1234");
    EXPECT_EQ(kept.GetInt("AutoLogin"), 0);

    std::string sessions;
    ASSERT_EQ(service.Admin({"show-sessions"}, &sessions), 0);
    EXPECT_NE(sessions.find(kDemo), std::string::npos) << sessions;

    // The connection stays, and a sign-in once signed in does nothing.
    d.dialog->StartSignIn();
    // Gives a second sign-in time to act. The connection must still be up and no second
    // "login_success" recorded.
    sockettest::PumpFor(300);
    EXPECT_TRUE(d.dialog->SyncConnected());
    EXPECT_EQ(d.container.Count("login_success"), 1);
}

// Compares with BST_CHECKED, so an indeterminate state reads as unchecked.
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// No service is needed: the test only follows the ticks. Keep-password is enabled only with a
// password typed, and automatic sign-in only with keep-password ticked.
TEST_F(SignIn, SavePasswordAndAutomaticSignInFollowThePassword)
{
    SignInDialog d;
    EXPECT_FALSE(Enabled(d.hwnd, IDC_LOGIN_KEEP_PASSWORD));
    EXPECT_FALSE(Enabled(d.hwnd, IDC_LOGIN_AUTO));
    d.Type(kDemo, "demo1234");
    EXPECT_TRUE(Enabled(d.hwnd, IDC_LOGIN_KEEP_PASSWORD));
    EXPECT_FALSE(Enabled(d.hwnd, IDC_LOGIN_AUTO));
    d.Click(IDC_LOGIN_KEEP_PASSWORD);
    EXPECT_TRUE(Enabled(d.hwnd, IDC_LOGIN_AUTO));
    d.Click(IDC_LOGIN_AUTO);
    EXPECT_TRUE(Checked(d.hwnd, IDC_LOGIN_AUTO));
    // Clearing the password takes both back.
    d.Type(kDemo, "");
    EXPECT_FALSE(Checked(d.hwnd, IDC_LOGIN_KEEP_PASSWORD));
    EXPECT_FALSE(Enabled(d.hwnd, IDC_LOGIN_KEEP_PASSWORD));
    EXPECT_FALSE(Checked(d.hwnd, IDC_LOGIN_AUTO));
    EXPECT_FALSE(Enabled(d.hwnd, IDC_LOGIN_AUTO));
    // Unticking "save password" takes automatic sign-in back.
    d.Type(kDemo, "demo1234");
    d.Click(IDC_LOGIN_KEEP_PASSWORD);
    d.Click(IDC_LOGIN_AUTO);
    d.Click(IDC_LOGIN_KEEP_PASSWORD);
    EXPECT_FALSE(Checked(d.hwnd, IDC_LOGIN_AUTO));
    EXPECT_FALSE(Enabled(d.hwnd, IDC_LOGIN_AUTO));
}

TEST_F(SignIn, ShowsATipAndItsStatusLineIsALink)
{
    // Written before the dialog is made, because the tip is expected right after construction.
    theGlobal.WritePrivateInt("TIP", "COUNT", 1, "KELVARA_INFO_TIP");
    theGlobal.WritePrivateString("TIP", "INDEX0", "트레이 아이콘을 두 번 누르면 Kelvara 창이 열립니다.", "KELVARA_INFO_TIP");
    SignInDialog d;
    EXPECT_EQ(fw::GetWindowString(GetDlgItem(d.hwnd, IDC_LOGIN_TIP)), "트레이 아이콘을 두 번 누르면 Kelvara 창이 열립니다.");
    HWND status = GetDlgItem(d.hwnd, IDC_LOGIN_STATUS);
    EXPECT_TRUE(GetWindowLongPtrA(status, GWL_STYLE) & SS_NOTIFY);
    // A TRUE return from WM_SETCURSOR over the status control, with the hand cursor set, marks the
    // line as a link.
    EXPECT_TRUE(SendMessageA(d.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(status), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
    // Any other status text stays until the next one; an empty one offers the home page again.
    CKSMPParser message("ATLN_DATA_MGR", "CLIENT_LSIN", "show_msg");
    message.SetString("message", "즐겨찾기 정보 요청중...");
    d.container.Execute(&message, 1);
    EXPECT_EQ(d.Status(), "즐겨찾기 정보 요청중...");
    message.SetString("message", "");
    d.container.Execute(&message, 1);
    EXPECT_EQ(d.Status(), std::string("홈페이지: ") + signin::kHomePage);
}

// A kept account with automatic sign-in signs in as the dialog opens, unless the program was
// restarted by itself; the restart's message is shown as a notice.
TEST_F(SignIn, KeptAccountSignsInByItselfExceptAfterARestart)
{
    StandInService service;
    ASSERT_TRUE(StartPointed(service));
    struct Case {
        int restarted;
        const char* notice;
        bool signsIn;
    };
    const Case cases[] = {{0, "", true}, {2, "", true}, {1, "다른곳에서 로그인을하여 접속을 종료합니다.", false}};
    for (const Case& c : cases) {
        CKSMPCommandHandler::SetGlobalInt("CMD_R", c.restarted);
        CKSMPCommandHandler::SetGlobalString("CMD_RMSG", c.notice);
        {
            // A previous run that kept the account.
            RecordingContainer previous;
            CKSMPParser set("test", "OPTION_MANAGER", "set_opt_data");
            set.SetString("KeepID", kDemo);
            set.SetInt("KeepPWUsage", 1);
            set.SetString("KeepPW", "demo1234");
            set.SetInt("AutoLogin", 1);
            previous.Execute(&set, 1);
            CKSMPParser save("test", "OPTION_MANAGER", "save_option");
            save.SetInt("x", 0);
            save.SetInt("y", 0);
            previous.Execute(&save, 1);
            ASSERT_EQ(save.GetReturnString(), "success");
        }
        // The box list is shared by every case, so only boxes added during this case are counted.
        const std::size_t boxesBefore = boxes.Texts().size();
        SignInDialog d;
        EXPECT_EQ(fw::GetWindowString(GetDlgItem(d.hwnd, IDC_LOGIN_ID)), kDemo);
        EXPECT_EQ(fw::GetWindowString(GetDlgItem(d.hwnd, IDC_LOGIN_PASSWORD)), "demo1234");
        EXPECT_TRUE(Checked(d.hwnd, IDC_LOGIN_KEEP_PASSWORD));
        EXPECT_TRUE(Checked(d.hwnd, IDC_LOGIN_AUTO));
        if (c.signsIn) {
            EXPECT_TRUE(d.WaitSignedIn()) << c.restarted;
        } else {
            // Gives an unwanted sign-in time to happen before checking that none did.
            sockettest::PumpFor(1000);
            EXPECT_EQ(d.container.Count("login_success"), 0);
            EXPECT_TRUE(d.InputsEnabled());
        }
        const std::vector<std::string> texts = boxes.Texts();
        if (*c.notice) {
            ASSERT_EQ(texts.size(), boxesBefore + 1);
            EXPECT_EQ(texts.back(), c.notice);
        } else {
            EXPECT_EQ(texts.size(), boxesBefore);
        }
    }
    // The globals outlive the test, so they are put back for later tests.
    CKSMPCommandHandler::SetGlobalInt("CMD_R", 0);
    CKSMPCommandHandler::SetGlobalString("CMD_RMSG", "");
}

// Members for whom the service is told to refuse one step, and the text each refusal shows.
struct Refusal {
    const char* uid;
    const char* rule;  // empty: the service's own answer
    const char* password;
    const char* text;
    int focus;  // the control focused after it, 0 when not checked
};

// A rule reads server:request=code. The empty rules rely on an unknown account ("nobody") and a
// wrong password for the demo account.
const Refusal kRefusals[] = {
    {"svr200@k.kr", "login:req_svrinfo=200", "pass1234", "연결된 클라이언처리 서버 없음", 0},
    {"svr300@k.kr", "login:req_svrinfo=300", "pass1234", "연결된 동기화 관리 서버 없음", 0},
    {"svr700@k.kr", "login:req_svrinfo=700", "pass1234", "로그인 서버 장애 발생", 0},
    {"svr555@k.kr", "login:req_svrinfo=555", "pass1234", "Invalidate packet", 0},
    {"nobody@k.kr", "", "pass1234", "가입된 회원이 아닙니다.", IDC_LOGIN_ID},
    {"demo@kelvara.test", "", "wrong-pass", "비밀번호가 일치하지 않습니다.", IDC_LOGIN_PASSWORD},
    {"lsin400@k.kr", "cp:req_lsin=400", "pass1234", "사이트에 가입된 회원이 아닙니다.", IDC_LOGIN_ID},
    {"lsin510@k.kr", "cp:req_lsin=510", "pass1234", "사용 불가능한 회원 입니다.", 0},
    {"lsin520@k.kr", "cp:req_lsin=520", "pass1234", "사용 불가능한 회원 아이디 입니다.", 0},
    {"lsin600@k.kr", "cp:req_lsin=600", "pass1234", "인증 서버 서버 정보를 찾을 수 없음", 0},
    {"lsin700@k.kr", "cp:req_lsin=700", "pass1234", "인증 서버 장애 발생", 0},
    {"lsin900@k.kr", "cp:req_lsin=900", "pass1234", "클라이언트처리 서버 장애 발생", 0},
    {"lsin555@k.kr", "cp:req_lsin=555", "pass1234", "Invalidte packet", 0},
    {"exp200@k.kr", "cp:req_expire=200", "pass1234", "사용자를 찾을 수 없습니다.", 0},
    {"exp900@k.kr", "cp:req_expire=900", "pass1234", "클라이언트처리 서버 장애 발생", 0},
    {"exp300@k.kr", "cp:req_expire=300", "pass1234", "Invalidate packet", 0},
    {"mgr200@k.kr", "syncmgr:syncsvr_info=200", "pass1234", "연결된 동기화 서버가 없습니다.", 0},
    {"mgr600@k.kr", "syncmgr:syncsvr_info=600", "pass1234", "동기화 관리 서버 장애 발생", 0},
    {"mgr555@k.kr", "syncmgr:syncsvr_info=555", "pass1234", "Unknown error!", 0},
    {"con500@k.kr", "sync:connect=500", "pass1234", "동기화 서버 장애 발생", 0},
    {"con300@k.kr", "sync:connect=300", "pass1234", "Unknown error!", 0},
};

TEST_F(SignIn, EachRefusalShowsItsTextAndEnablesTheInputs)
{
    StandInService service;
    std::vector<std::string> rules;
    for (const Refusal& r : kRefusals)
        if (*r.rule) rules.insert(rules.end(), {"--answer", std::string(r.rule) + ",uid=" + r.uid});
    ASSERT_TRUE(StartPointed(service, rules));
    for (const Refusal& r : kRefusals) {
        // Adds every account that has a rule, except those whose uid starts with 's'. "nobody" is
        // never added, so the service refuses it by itself.
        if (*r.rule && r.uid[0] != 's') {
            ASSERT_EQ(service.Admin({"add-user", r.uid, r.password}), 0) << r.uid;
        }
    }

    SignInDialog d;
    // One dialog serves every refusal, so each refusal must leave it ready for the next press.
    for (const Refusal& r : kRefusals) {
        d.Press(r.uid, r.password);
        EXPECT_TRUE(d.WaitRefused(r.text)) << r.uid << ": " << d.Status();
        // Focus is read while the dialog is in the foreground; focus 0 skips the check.
        if (r.focus) {
            EXPECT_EQ(wintest::FocusWhileForeground(d.hwnd), GetDlgItem(d.hwnd, r.focus)) << r.uid;
        }
        EXPECT_FALSE(d.dialog->SyncConnected()) << r.uid << ": a refused connection is closed";
    }
    EXPECT_EQ(d.container.Count("login_success"), 0);
}

// No service is needed: " a b c " becomes "abc" and "1 2 3" becomes "123", both too short. The
// status is set before Press returns, with no pumping.
TEST_F(SignIn, TooShortIdOrPasswordIsAskedForAgain)
{
    SignInDialog d;
    d.Press(" a b c ", "pass1234");
    EXPECT_EQ(d.Status(), "아이디를 입력해 주세요.");
    EXPECT_EQ(wintest::FocusWhileForeground(d.hwnd), GetDlgItem(d.hwnd, IDC_LOGIN_ID));
    d.Press("user@k.kr", "1 2 3");
    EXPECT_EQ(d.Status(), "비밀번호를 입력해 주세요.");
    EXPECT_EQ(wintest::FocusWhileForeground(d.hwnd), GetDlgItem(d.hwnd, IDC_LOGIN_PASSWORD));
    EXPECT_TRUE(d.InputsEnabled());
}

TEST_F(SignIn, ManagerAskingAgainIsAskedUntilItAnswers)
{
    StandInService service;
    // The manager answers 300 three times. The dialog must keep asking, and the fourth answer lets
    // it sign in.
    ASSERT_TRUE(StartPointed(service, {"--answer", "syncmgr:syncsvr_info=300,times=3"}));
    SignInDialog d;
    d.Press(kDemo, "demo1234");
    ASSERT_TRUE(d.WaitSignedIn());
    EXPECT_EQ(d.Status(), "동기화 서버 연결 성공");
}

TEST_F(SignIn, ServerGoingAwayMidSignInIsAFailedStep)
{
    struct Case {
        const char* rule;     // holds the answer of one step back
        const char* waiting;  // the status while that step waits
    };
    // "-" with a delay holds that step's answer for 4 s, long enough to kill the service while the
    // dialog waits on that step.
    const Case cases[] = {
        {"cp:req_lsin=-,delay=4000", "아이디/비밀번호 검사중..."},
        {"syncmgr:syncsvr_info=-,delay=4000", "동기화 관리 서버 연결중..."},
        {"sync:connect=-,delay=4000", "동기화 서버 연결중..."},
    };
    StandInService service;
    SignInDialog d;
    for (const Case& c : cases) {
        // The same service object is started again for each case, with only that case's rule.
        ASSERT_TRUE(StartPointed(service, {"--answer", c.rule}));
        d.Press(kDemo, "demo1234");
        ASSERT_TRUE(d.WaitStatus(c.waiting)) << c.rule << ": " << d.Status();
        ASSERT_TRUE(service.Kill());
        EXPECT_TRUE(d.WaitRefused(kCommunicationFailed)) << c.rule << ": " << d.Status();
    }
    // No service at all: the connection to the login server fails.
    d.Press(kDemo, "demo1234");
    EXPECT_TRUE(d.WaitRefused(kCommunicationFailed)) << d.Status();
    EXPECT_EQ(d.container.Count("login_success"), 0);
}

// A cancelled sign-in's answers arriving during the next one must not carry that one on: here
// they would sign in an account whose password was never accepted.
TEST_F(SignIn, CancelEndsASignInAndItsLateAnswersChangeNothing)
{
    struct Case {
        const char* slow;     // the account whose sign-in is cancelled
        const char* waiting;  // its status while its held-back answer is on the way
    };
    // Victim's check is held 3 s, longer than the slow accounts' 1.5 s. The cancelled answer
    // therefore arrives while the victim still waits. Victim's password is wrong, so only a late
    // answer carried on could sign it in or leave a session with "@k.kr".
    const Case cases[] = {
        {"slow@k.kr", "아이디/비밀번호 검사중..."},
        {"slow2@k.kr", "동기화 관리 서버 연결중..."},
    };
    StandInService service;
    ASSERT_TRUE(StartPointed(service, {"--answer", "cp:req_lsin=-,uid=slow@k.kr,delay=1500", "--answer",
                                       "syncmgr:syncsvr_info=-,uid=slow2@k.kr,delay=1500", "--answer",
                                       "cp:req_lsin=-,uid=victim@k.kr,delay=3000"}));
    for (const char* uid : {"slow@k.kr", "slow2@k.kr", "victim@k.kr"})
        ASSERT_EQ(service.Admin({"add-user", uid, "pass1234"}), 0);
    for (const Case& c : cases) {
        SignInDialog d;
        d.Press(c.slow, "pass1234");
        ASSERT_TRUE(d.WaitStatus(c.waiting)) << c.slow << ": " << d.Status();
        d.Click(IDCANCEL);
        EXPECT_TRUE(d.InputsEnabled()) << c.slow;
        EXPECT_EQ(d.Status(), std::string("홈페이지: ") + signin::kHomePage);
        // Prefix count, so any command starting with "exit" would fail this.
        EXPECT_EQ(d.container.Count("exit"), 0) << "cancel during a sign-in does not quit";

        d.Press("victim@k.kr", "not-the-password");
        EXPECT_TRUE(d.WaitRefused("비밀번호가 일치하지 않습니다.")) << c.slow << ": " << d.Status();
        EXPECT_EQ(d.container.Count("login_success"), 0) << c.slow;
        std::string sessions;
        service.Admin({"show-sessions"}, &sessions);
        EXPECT_EQ(sessions.find("@k.kr"), std::string::npos) << sessions;
    }
}

// Pressing 로그인 again, or Enter, while a sign-in runs starts no second one.
TEST_F(SignIn, SecondStartDuringASignInIsIgnored)
{
    StandInService service;
    // The 500 ms hold keeps the first sign-in running while StartSignIn and Enter arrive.
    ASSERT_TRUE(StartPointed(service, {"--answer", "cp:req_lsin=-,delay=500"}));
    SignInDialog d;
    d.Press(kDemo, "demo1234");
    d.dialog->StartSignIn();
    SendMessageA(d.hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(d.WaitSignedIn());
    // Long enough for any second sign-in to have finished and been recorded.
    sockettest::PumpFor(1500);
    EXPECT_EQ(d.container.Count("login_success"), 1);
}

TEST_F(SignIn, CancelWhenIdleQuits)
{
    SignInDialog d;
    d.Click(IDCANCEL);
    // Exactly one command: cancelling with nothing running quits.
    EXPECT_EQ(d.container.commands, std::vector<std::string>{"exit"});
}

// The same account signing in elsewhere: the service pushes "logoff" to the first client.
TEST_F(SignIn, SigningInElsewhereLogsOffWithItsText)
{
    StandInService service;
    ASSERT_TRUE(StartPointed(service));
    SignInDialog d;
    d.Press(kDemo, "demo1234");
    ASSERT_TRUE(d.WaitSignedIn());

    OtherClient other;
    CKSMPParser connect("OTHER", "SYNCSVR", "connect");
    connect.SetString("skey", signin::kClientKey);
    connect.SetString("uid", kDemo);
    // A nonzero result means the other connection was opened and "connect" sent to the "sync"
    // port.
    ASSERT_NE(other.socket.ConnectAndSendSocket("127.0.0.1", service.Port("sync"), &connect, 0, nullptr), 0u);
    // The push to this client and the answer to the other one come on two connections, in either order.
    ASSERT_TRUE(PumpUntil([&] { return d.container.Count("logoff") > 0 && other.answered != 0; }, 10000));
    EXPECT_EQ(d.container.commands.back(), "logoff 다른곳에서 로그인을하여 접속을 종료합니다.");
    EXPECT_EQ(other.answered, 100);
    // After a forced log-off the connection is closed and no reconnection starts.
    EXPECT_FALSE(d.dialog->SyncConnected());
    EXPECT_FALSE(d.dialog->Reconnecting());
}

// Established connections from this machine to a port.
int ConnectionsTo(std::uint16_t port)
{
    // The first call only reports the size needed. The extra 4096 bytes cover rows added before
    // the second call.
    ULONG size = 0;
    GetTcpTable(nullptr, &size, FALSE);
    std::vector<char> buffer(size + 4096);
    auto* table = reinterpret_cast<MIB_TCPTABLE*>(buffer.data());
    size = static_cast<ULONG>(buffer.size());
    // -1 on failure. A check of ">= 1" then fails and the wait goes on.
    if (GetTcpTable(table, &size, FALSE) != NO_ERROR) return -1;
    int n = 0;
    for (DWORD i = 0; i < table->dwNumEntries; ++i)
        if (table->table[i].dwState == MIB_TCP_STATE_ESTAB && ntohs(static_cast<u_short>(table->table[i].dwRemotePort)) == port)
            ++n;
    return n;
}

TEST_F(SignIn, BrokenConnectionIsReconnectedOneAttemptAtATime)
{
    StandInService service;
    ASSERT_TRUE(StartPointed(service));
    SignInDialog d;
    // A 200 ms timer gives several ticks within the 1.5 s pump below.
    d.dialog->SetReconnectInterval(200);
    d.Press(kDemo, "demo1234");
    ASSERT_TRUE(d.WaitSignedIn());

    ASSERT_TRUE(service.Kill());
    ASSERT_TRUE(PumpUntil([&] { return d.dialog->Reconnecting(); }, 10000));
    // A manager that keeps asking to be asked again holds one attempt; the timer adds no other.
    ASSERT_TRUE(service.Start({"--syncmgr-busy", "1000000"}));
    const std::uint16_t manager = service.Port("syncmgr");
    ASSERT_TRUE(PumpUntil([&] { return ConnectionsTo(manager) >= 1; }, 10000));
    sockettest::PumpFor(1500);  // several ticks of the timer
    // Still one connection to the manager after several ticks: the timer did not start a second
    // attempt.
    EXPECT_EQ(ConnectionsTo(manager), 1);
    EXPECT_TRUE(d.dialog->Reconnecting());

    ASSERT_TRUE(service.Kill());
    ASSERT_TRUE(service.Start());
    ASSERT_TRUE(PumpUntil([&] { return !d.dialog->Reconnecting(); }, 15000));
    EXPECT_TRUE(d.dialog->SyncConnected());
    // The reconnection signed in again at the service without sending a second "login_success".
    EXPECT_EQ(d.container.Count("login_success"), 1) << "a reconnection is no new sign-in";
    std::string sessions;
    service.Admin({"show-sessions"}, &sessions);
    EXPECT_NE(sessions.find(kDemo), std::string::npos) << sessions;
}

// Uses the dialog's own interval. The time is counted from the moment reconnecting is first seen,
// so the window allows 14.5 s up to 20 s. The unsigned tick difference stays right across a
// tick-count wrap.
TEST_F(SignIn, ReconnectionWaitsFifteenSeconds)
{
    StandInService service;
    ASSERT_TRUE(StartPointed(service));
    SignInDialog d;
    d.Press(kDemo, "demo1234");
    ASSERT_TRUE(d.WaitSignedIn());
    ASSERT_TRUE(service.Kill());
    ASSERT_TRUE(PumpUntil([&] { return d.dialog->Reconnecting(); }, 10000));
    const DWORD broken = GetTickCount();
    ASSERT_TRUE(service.Start());
    ASSERT_TRUE(PumpUntil([&] { return !d.dialog->Reconnecting(); }, 30000));
    const DWORD waited = GetTickCount() - broken;
    EXPECT_GE(waited, 14500u);
    EXPECT_LT(waited, 20000u);
}

}  // namespace
