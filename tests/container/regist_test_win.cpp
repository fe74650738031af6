// The registration dialog against the running stand-in service, run modally as the user runs
// it while a second thread drives it with window messages: every refusal of the two servers, a
// server that is down, the registration and the sign-in that follows it.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "container/container_resource.h"
#include "container/regist_dlg.h"
#include "framework/control.h"
#include "tests/container/clientsocket/socket_fixture_win.h"
#include "tests/container/sign_in_fixture_win.h"
#include "tests/support/message_pump_win.h"
#include "util/utility_lib.h"

namespace {

using namespace signin_test;

const char* const kCaption = "처음 사용자 등록하기";

struct Form {
    std::string id;
    std::string password;
    std::string name = "홍길동";
    std::string jumin1 = "700110";
    std::string jumin2 = "1134561";
    bool agreed = true;
};

// Acts on the registration dialog from another thread while this one runs it.
class Driver {
public:
    explicit Driver(MessageBoxes& boxes) : m_boxes(boxes) {}

    // Runs open (which shows the dialog modally on this thread) while act drives it; whatever act
    // leaves open is cancelled.
    void Run(const std::function<void()>& open, const std::function<void(Driver&)>& act)
    {
        const DWORD ui = GetCurrentThreadId();
        std::thread driver([&] {
            wintest::WaitUntil([&] { return (dialog = FindOwnDialog(ui, kCaption)) != nullptr; },
                               std::chrono::seconds(10));
            if (dialog) act(*this);
            if (dialog && IsWindow(dialog)) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        open();
        driver.join();
        dialog = nullptr;
    }

    void Fill(const Form& f)
    {
        const std::pair<int, const std::string*> edits[] = {
            {IDC_REGIST_ID, &f.id},       {IDC_REGIST_PASSWORD, &f.password}, {IDC_REGIST_CONFIRM, &f.password},
            {IDC_REGIST_NAME, &f.name},   {IDC_REGIST_JUMIN1, &f.jumin1},     {IDC_REGIST_JUMIN2, &f.jumin2}};
        for (const auto& [id, text] : edits)
            SendMessageA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text->c_str()));
        SendMessageA(GetDlgItem(dialog, IDC_REGIST_AGREE), BM_SETCHECK, f.agreed ? BST_CHECKED : BST_UNCHECKED, 0);
    }

    // Presses 등록하기 and waits for the outcome: the text of the message box it brought (empty
    // when none), once the inputs are enabled again or the dialog has gone.
    std::string Submit()
    {
        const std::size_t before = m_boxes.Texts().size();
        SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        if (!wintest::WaitUntil([&] { return !IsWindow(dialog) || IsWindowEnabled(GetDlgItem(dialog, IDOK)); },
                                std::chrono::seconds(15)))
            return "(time-out)";
        const std::vector<std::string> texts = m_boxes.Texts();
        return texts.size() > before ? texts.back() : std::string();
    }

    // The control of the dialog's thread that has the focus, as an id.
    int FocusedControl() const
    {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
        return info.hwndFocus ? GetDlgCtrlID(info.hwndFocus) : 0;
    }

    // The dialog moves the focus by a posted message: true once the control has it, within 2 s.
    bool WaitFocus(int control) const
    {
        return wintest::WaitUntil([&] { return FocusedControl() == control; }, std::chrono::seconds(2));
    }

    bool InputsEnabled() const
    {
        for (int id : {IDC_REGIST_ID, IDC_REGIST_PASSWORD, IDC_REGIST_CONFIRM, IDC_REGIST_NAME, IDC_REGIST_JUMIN1,
                       IDC_REGIST_JUMIN2, IDOK})
            if (!IsWindowEnabled(GetDlgItem(dialog, id))) return false;
        return true;
    }

    HWND dialog = nullptr;

private:
    MessageBoxes& m_boxes;
};

class Registration : public ::testing::Test {
protected:
    sockettest::WinsockSession winsock;
    UserStore store;
    MessageBoxes boxes;
    RecordingContainer container;
};

TEST_F(Registration, EachRefusalOfEitherServerIsShownAndTheFormStaysOpen)
{
    StandInService service;
    std::vector<std::string> rules;
    // The site sign-in is refused once each, in this order, then accepted.
    for (const char* code : {"200", "400", "500", "700", "fail", "999"})
        rules.insert(rules.end(), {"--answer", std::string("login:req_lsin=") + code + ",times=1"});
    for (const char* rule : {"site:req_member=800,uid=m800@k.kr", "site:req_member=fail,uid=mfail@k.kr",
                             "site:req_member=FAIL,uid=mfail2@k.kr", "site:req_member=555,uid=m555@k.kr",
                             "site:req_member=110,uid=m110@k.kr"})
        rules.insert(rules.end(), {"--answer", rule});
    ASSERT_TRUE(StartPointed(service, rules));

    struct Case {
        const char* id;
        const char* text;
        int focus;
    };
    const Case cases[] = {
        {"a@k.kr", "등록된 SiteKey가 아닙니다.", 0},
        {"a@k.kr", "사용 불가능한 SiteKey 입니다.", 0},
        {"a@k.kr", "연결된 SiteProc 서버가 없습니다.", 0},
        {"a@k.kr", "로그인 서버에 장애가 발생했습니다.", 0},
        {"a@k.kr", "잘못된 패킷입니다.", 0},
        {"a@k.kr", "", 0},
        {"m800@k.kr", "SiteProc 서버에 장애가 발생했습니다.", 0},
        {"mfail@k.kr", "잘못된 패킷입니다.", 0},
        {"mfail2@k.kr", "잘못된 패킷입니다.", 0},
        {"m555@k.kr", "", 0},
        {"demo@kelvara.test", "이미 가입되어 있는 아이디입니다.", IDC_REGIST_ID},
    };
    Driver driver(boxes);
    CRegistDlg regist;
    driver.Run([&] { EXPECT_EQ(regist.DoModal(container.window), IDOK); },
               [&](Driver& d) {
                   for (const Case& c : cases) {
                       Form form;
                       form.id = c.id;
                       form.password = "pass1234";
                       d.Fill(form);
                       EXPECT_EQ(d.Submit(), c.text) << c.id;
                       EXPECT_TRUE(d.InputsEnabled()) << c.id;
                       if (c.focus) {
                           EXPECT_TRUE(d.WaitFocus(c.focus)) << c.id << ": " << d.FocusedControl();
                       }
                   }
                   // Answered 110: registered all the same.
                   Form form;
                   form.id = "m110@k.kr";
                   form.password = "pass1234";
                   d.Fill(form);
                   EXPECT_EQ(d.Submit(), "Kelvara 사용자로 등록되었습니다.");
               });
    char firstRun[16] = {};
    CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, "Software\\Kelvara\\Kelvara", "FirstRun", firstRun, 15);
    EXPECT_STREQ(firstRun, "1");

    // The resident registration number of those members again; and a form that fails a local check.
    CRegistDlg third;
    driver.Run([&] { EXPECT_EQ(third.DoModal(container.window), IDCANCEL); },
               [&](Driver& d) {
                   Form form;
                   form.id = "third@k.kr";
                   form.password = "pass1234";
                   d.Fill(form);
                   EXPECT_EQ(d.Submit(), "이미 가입되어 있는 주민등록번호입니다.");
                   EXPECT_TRUE(d.WaitFocus(IDC_REGIST_JUMIN1)) << d.FocusedControl();
                   form.agreed = false;
                   d.Fill(form);
                   EXPECT_EQ(d.Submit(), "회원으로 등록하려면 약관에 동의해 주십시오.");
                   EXPECT_EQ(d.FocusedControl(), IDC_REGIST_AGREE);
               });
}

TEST_F(Registration, ServerThatIsDownFailsTheStepAndEnablesTheForm)
{
    StandInService service;
    ASSERT_TRUE(StartPointed(service));
    ASSERT_TRUE(service.Kill());
    Driver driver(boxes);
    CRegistDlg regist;
    driver.Run([&] { regist.DoModal(container.window); },
               [&](Driver& d) {
                   Form form;
                   form.id = "down@k.kr";
                   form.password = "pass1234";
                   d.Fill(form);
                   EXPECT_EQ(d.Submit(), "서버와의 통신에 장애가 발생했습니다.");
                   EXPECT_TRUE(d.InputsEnabled());
               });
}

// An account typed with inner spaces is registered as sign-in reads it, and signs in at once.
TEST_F(Registration, RegisteredAccountSignsInAtOnce)
{
    StandInService service;
    ASSERT_TRUE(StartPointed(service));
    SignInDialog login;
    Driver driver(boxes);
    driver.Run([&] { SendMessageA(GetDlgItem(login.hwnd, IDC_LOGIN_REGIST), BM_CLICK, 0, 0); },
               [&](Driver& d) {
                   Form form;
                   form.id = "new user@k.kr";
                   form.password = "pass 1234";
                   form.jumin1 = "710211";
                   form.jumin2 = "1234569";
                   d.Fill(form);
                   EXPECT_EQ(d.Submit(), "Kelvara 사용자로 등록되었습니다.");
               });
    ASSERT_TRUE(login.WaitSignedIn()) << login.Status();
    CKSMPParser info("test", "CLIENT_LSIN", "get_cpsvr_info");
    login.container.Execute(&info, 1);
    EXPECT_EQ(std::string(info.GetString("uid")), "newuser@k.kr");
    std::string users;
    service.Admin({"list-users"}, &users);
    EXPECT_NE(users.find("newuser@k.kr"), std::string::npos) << users;
}

}  // namespace
