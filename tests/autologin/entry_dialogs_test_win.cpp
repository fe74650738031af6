// The site and group dialogs against a real data manager signed in to the stand-in service: each
// runs modally on the test's thread while a script of steps types into it and presses its
// buttons, as a user would; message boxes are answered and recorded by the fixture.
#include <gtest/gtest.h>

#include <objbase.h>

#include <string>

#include "autologin/entry_dialogs.h"
#include "autologin/entry_dialogs_resource.h"
#include "framework/control.h"
#include "tests/autologin/browser_double/com_double.h"
#include "tests/autologin/browser_double/html_page.h"
#include "tests/autologin/data_mgr_fixture_win.h"
#include "tests/support/focus_win.h"
#include "tests/support/modal_script_win.h"

namespace altest {
namespace {

using wintest::ModalScript;

void Type(HWND dialog, int id, const std::string& text)
{
    SendMessageA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string Text(HWND dialog, int id) { return fw::GetWindowString(GetDlgItem(dialog, id)); }

void Click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// Moves the focus as the Tab key does, so that the fields see it come and go.
void Focus(HWND dialog, int id)
{
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, id)), TRUE);
}

bool Focused(HWND dialog, int id) { return wintest::FocusWhileForeground(dialog) == GetDlgItem(dialog, id); }

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// Types an address into the URL field and leaves it for the description.
void TypeAddress(HWND dialog, const std::string& url)
{
    Focus(dialog, IDC_ENTRY_URL);
    Type(dialog, IDC_ENTRY_URL, url);
    Focus(dialog, IDC_ENTRY_DESC);
}

void ChooseGroup(HWND dialog, const char* name)
{
    HWND list = GetDlgItem(dialog, IDC_ENTRY_GROUP);
    const LRESULT index = SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    ASSERT_NE(index, CB_ERR) << name;
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

std::string ChosenGroup(HWND dialog) { return Text(dialog, IDC_ENTRY_GROUP); }

// The most a user may type into the address, description, user id and password fields.
std::string Limits(HWND dialog)
{
    std::string out;
    for (int id : {IDC_ENTRY_URL, IDC_ENTRY_DESC, IDC_ENTRY_USERID, IDC_ENTRY_PASSWORD})
        out += std::to_string(SendMessageA(GetDlgItem(dialog, id), EM_GETLIMITTEXT, 0, 0)) + " ";
    return out;
}

std::string GroupList(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_ENTRY_GROUP);
    std::string out;
    const int count = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char item[256] = {};
        SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
        out += std::string(item) + "|";
    }
    return out;
}

class EntryDialogs : public DataMgrTest {
protected:
    void SetUp() override
    {
        DataMgrTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Load());
    }

    // The last message box as "caption:text", and whether it carried the icon.
    std::string LastBox(UINT icon) const
    {
        if (boxes.empty()) return "(none)";
        const fw::MessageRequest& box = boxes.back();
        return box.caption + ":" + box.text + ((box.flags & MB_ICONMASK) == icon ? "" : " (other icon)");
    }

    // "group seq:userid:password:desc:security" of the entry stored under url, or "(none)".
    std::string Stored(const std::string& url) const
    {
        const AutoLoginEntry* e = mgr->Store().FindByUrl(url);
        if (!e) return "(none)";
        return std::to_string(e->g_seq) + ":" + e->userid + ":" + e->passwd + ":" + e->desc + ":" +
               std::to_string(e->is_security);
    }

    struct Refusal {
        const char* typed;
        const char* box;  // "caption:text"
    };
    // Types each name into a group dialog and presses its OK button: each is refused with its
    // box, and the dialog stays open with the focus on the name.
    void ExpectRefused(HWND dialog, int okId, std::initializer_list<Refusal> refusals)
    {
        for (const Refusal& r : refusals) {
            Type(dialog, IDC_GROUP_NAME, r.typed);
            Click(dialog, okId);
            EXPECT_EQ(LastBox(MB_ICONINFORMATION), r.box) << r.typed;
            EXPECT_TRUE(IsWindowVisible(dialog));
            EXPECT_TRUE(Focused(dialog, IDC_GROUP_NAME));
        }
    }

    // From here on the manager's sends fail at once (its session has no address), and it holds a
    // group "G" the server never got; the service is there again for the next load.
    void CutOffWithAGroupOnlyInMemory()
    {
        const std::string host = lsin->host;
        lsin->host.clear();
        Run("init_mgr", {});
        ASSERT_EQ(Run("add_group", {{"group_name", "G"}}).GetReturnInt(), alcode::kSendFailed);
        lsin->host = host;
        m_loads = comp->Count("res_autologin");
    }
    // The list has been loaded again since the cut: memory is the server's copy once more.
    bool Reloaded()
    {
        return sockettest::PumpUntil([&] { return comp->Count("res_autologin") > m_loads; }, 15000) && Settle() &&
               GroupSeq("G") == -1 && GroupSeq("포털") == 2;
    }

    int GroupSeq(const char* name) const
    {
        const AutoLoginGroup* group = mgr->Store().FindGroup(name);
        return group ? group->seq : -1;
    }

private:
    int m_loads = 0;
};

// What was typed is registered under the address it was sent with, which is what the window
// keys the tree item by.
TEST_F(EntryDialogs, AddRegistersTheAddressAsSent)
{
    const struct {
        const char* typed;
        const char* stored;
        bool enter;  // Enter in the description instead of the button
    } cases[] = {
        {" www.exam ple.com/a b ", "http://www.example.com/ab", false},
        {"https://secure.example.com/login", "https://secure.example.com/login", true},
        {"http://plain.example.com", "http://plain.example.com", false},
        {"ftp://files.example.com/pub", "ftp://files.example.com/pub", false},
        {"go.example.com/?next=ftp://x", "go.example.com/?next=ftp://x", false},
    };
    for (const auto& c : cases) {
        CAddURLDlg dialog("포털");
        ModalScript script;
        script.Then("추가하기", [&](HWND d) {
            TypeAddress(d, c.typed);
            Type(d, IDC_ENTRY_DESC, "사이트  ");
            Type(d, IDC_ENTRY_USERID, " me @x ");
            Type(d, IDC_ENTRY_PASSWORD, "p w ");
            if (c.enter) {
                PostMessageA(GetDlgItem(d, IDC_ENTRY_DESC), WM_KEYDOWN, VK_RETURN, 0);
            } else {
                Click(d, IDC_ADD_REGISTER);
            }
        });
        ASSERT_EQ(script.Run([&] { return dialog.DoModal(nullptr); }), IDOK) << c.typed << " " << Captions();
        EXPECT_EQ(dialog.Saved().url, c.stored);
        EXPECT_EQ(dialog.Saved().description, "사이트");
        EXPECT_EQ(dialog.Saved().group, "포털");
        EXPECT_EQ(dialog.Saved().userId, "me@x");
        EXPECT_EQ(Stored(c.stored), "2:me@x:p w :사이트:0") << c.typed;
        ASSERT_TRUE(Settle());
    }
    EXPECT_EQ(Captions(), "");
    // The server holds them under the same keys.
    ASSERT_TRUE(Load());
    for (const auto& c : cases) EXPECT_EQ(Stored(c.stored), "2:me@x:p w :사이트:0") << c.typed;
}

// Typing an address writes the description while it is empty; leaving the address shows its
// domain and the login stored for that domain, if any.
TEST_F(EntryDialogs, AddFollowsTheAddressAndFillsAKnownDomainsLogin)
{
    CAddURLDlg dialog("");
    ModalScript script;
    script.Then("추가하기", [&](HWND d) {
        // No browser window: nothing to start from.
        EXPECT_EQ(Text(d, IDC_ENTRY_URL), "");
        EXPECT_EQ(Text(d, IDC_ENTRY_DESC), "");
        EXPECT_FALSE(Enabled(d, IDC_ENTRY_USERID));
        EXPECT_EQ(Limits(d), "255 100 40 40 ");
        EXPECT_EQ(GroupList(d), "(그룹없음)|Default|쇼핑|포털|");
        EXPECT_EQ(ChosenGroup(d), "(그룹없음)");

        Focus(d, IDC_ENTRY_URL);
        Type(d, IDC_ENTRY_URL, "www.naver.com/news");
        EXPECT_EQ(Text(d, IDC_ENTRY_DESC), "www.naver.com/news");
        Type(d, IDC_ENTRY_URL, "http://www.naver.com/news");
        EXPECT_EQ(Text(d, IDC_ENTRY_DESC), "www.naver.com/news");
        Focus(d, IDC_ENTRY_DESC);
        EXPECT_EQ(Text(d, IDC_ENTRY_DOMAIN), "www.naver.com");
        EXPECT_TRUE(Enabled(d, IDC_ENTRY_USERID) && Enabled(d, IDC_ENTRY_PASSWORD));
        EXPECT_EQ(Text(d, IDC_ENTRY_USERID), "demo_user");
        EXPECT_EQ(Text(d, IDC_ENTRY_PASSWORD), "naver-pass");

        // The description is the user's now: another address leaves it alone.
        TypeAddress(d, "http://unknown.example.org/");
        EXPECT_EQ(Text(d, IDC_ENTRY_DESC), "www.naver.com/news");
        EXPECT_EQ(Text(d, IDC_ENTRY_DOMAIN), "unknown.example.org");
        EXPECT_EQ(Text(d, IDC_ENTRY_USERID), "");
        EXPECT_EQ(Text(d, IDC_ENTRY_PASSWORD), "");

        TypeAddress(d, "");
        EXPECT_EQ(Text(d, IDC_ENTRY_DOMAIN), "");
        EXPECT_FALSE(Enabled(d, IDC_ENTRY_USERID) || Enabled(d, IDC_ENTRY_PASSWORD));
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(script.Run([&] { return dialog.DoModal(nullptr); }), IDCANCEL);
    EXPECT_EQ(mgr->OpenConnections(), 0);
}

TEST_F(EntryDialogs, AddStartsFromTheTopMostBrowserPage)
{
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    {
        browser_double::PageSet pages{browser_double::FixtureFolder()};
        browser_double::BrowserDouble browser(pages);
        // Longer than a user may type: the page's address is still kept whole.
        const std::string url = "https://nid.portal.example/nidlogin.login?url=" + std::string(300, 'r');
        pages.LoadFile(url, "portal_login.html");
        ASSERT_NE(browser.ShowFrameWindow(browser.OpenWindow(url, false)), nullptr);

        CAddURLDlg dialog("쇼핑");
        ModalScript script;
        script.Then("추가하기", [&](HWND d) {
            EXPECT_EQ(Text(d, IDC_ENTRY_URL), url);
            EXPECT_EQ(Text(d, IDC_ENTRY_DESC), "Portal : Sign in");
            EXPECT_EQ(Text(d, IDC_ENTRY_DOMAIN), "nid.portal.example");
            EXPECT_TRUE(Enabled(d, IDC_ENTRY_USERID));
            EXPECT_EQ(ChosenGroup(d), "쇼핑");
            // Entering the address keeps the page's title.
            Focus(d, IDC_ENTRY_URL);
            Type(d, IDC_ENTRY_URL, url + "?x=1");
            EXPECT_EQ(Text(d, IDC_ENTRY_DESC), "Portal : Sign in");
            Focus(d, IDC_ENTRY_USERID);
            Type(d, IDC_ENTRY_USERID, "portal-user");
            Click(d, IDC_ADD_REGISTER);
        });
        ASSERT_EQ(script.Run([&] { return dialog.DoModal(nullptr); }), IDOK) << Captions();
        EXPECT_EQ(Stored(url + "?x=1"), "3:portal-user::Portal : Sign in:0");
        ASSERT_TRUE(Settle());
    }
    CoUninitialize();
}

// "(그룹없음)" files the entry into the default group; an unknown preset group is no group.
TEST_F(EntryDialogs, AddWithoutAGroupFilesIntoTheDefaultGroup)
{
    CAddURLDlg dialog("지워진 그룹");
    ModalScript script;
    script.Then("추가하기", [&](HWND d) {
        EXPECT_EQ(ChosenGroup(d), "(그룹없음)");
        TypeAddress(d, "mail.example.com");
        Click(d, IDC_ADD_REGISTER);
    });
    ASSERT_EQ(script.Run([&] { return dialog.DoModal(nullptr); }), IDOK) << Captions();
    EXPECT_EQ(dialog.Saved().group, "");
    EXPECT_EQ(dialog.Saved().description, "mail.example.com");
    EXPECT_EQ(Stored("http://mail.example.com"), "1:::mail.example.com:0");
    ASSERT_TRUE(Settle());
}

// Each refusal is shown and leaves the dialog open with what was typed.
TEST_F(EntryDialogs, AddRefusalsKeepTheDialogOpen)
{
    CAddURLDlg dialog("쇼핑");
    ModalScript script;
    script.Then("추가하기", [&](HWND d) {
        const struct {
            const char* url;
            const char* desc;
            bool dropGroup;  // the group goes away while the dialog is open
            const char* box;
            UINT icon;
            int focus;
        } cases[] = {
            {"  ", "설명", false, "추가하기:등록하실 URL을 입력해 주십시요.", MB_ICONINFORMATION, IDC_ENTRY_URL},
            {"new.example.com", "   ", false, "추가하기:등록하실 URL을 설명을 입력해 주십시요.", MB_ICONINFORMATION,
             IDC_ENTRY_DESC},
            {"www.naver.com", "again", false, "추가하기:이미 등록된 URL 입니다.", MB_ICONINFORMATION, 0},
            {"new.example.com", "설명", true, "추가하기:등록하고지 하는 그룹의 정보를 찾을 수 없습니다.", MB_ICONERROR, 0},
        };
        for (const auto& c : cases) {
            TypeAddress(d, c.url);
            Type(d, IDC_ENTRY_DESC, c.desc);
            if (c.dropGroup) {
                ASSERT_EQ(Run("delete_group", {{"group_name", "쇼핑"}}).GetReturnInt(), alcode::kDone);
            }
            Focus(d, IDC_ENTRY_PASSWORD);
            Click(d, IDC_ADD_REGISTER);
            EXPECT_EQ(LastBox(c.icon), c.box);
            EXPECT_TRUE(IsWindowVisible(d)) << c.box;
            if (c.focus) {
                EXPECT_TRUE(Focused(d, c.focus)) << c.box;
            }
            EXPECT_EQ(Text(d, IDC_ENTRY_DESC), c.desc);
        }
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(script.Run([&] { return dialog.DoModal(nullptr); }), IDCANCEL);
    EXPECT_EQ(boxes.size(), 4u) << Captions();
    EXPECT_EQ(Stored("http://new.example.com"), "(none)");
    EXPECT_EQ(Stored("http://www.naver.com"), "2:demo_user:naver-pass:네이버:0");
    ASSERT_TRUE(Settle());
}

// An entry the server never got is not left looking saved: the failure is shown, the dialog
// closes, and the server's copy is loaded again, so the same address can be added afterwards.
TEST_F(EntryDialogs, AddThatCannotReachTheServerSaysSoAndReloads)
{
    CutOffWithAGroupOnlyInMemory();
    CAddURLDlg dialog("G");
    ModalScript script;
    script.Then("추가하기", [&](HWND d) {
        TypeAddress(d, "lost.example.com");
        Click(d, IDC_ADD_REGISTER);
    });
    EXPECT_EQ(script.Run([&] { return dialog.DoModal(nullptr); }), IDCANCEL);
    EXPECT_EQ(LastBox(MB_ICONERROR), "추가하기:서버에 저장하지 못했습니다. 목록을 다시 불러옵니다.");
    ASSERT_TRUE(Reloaded());
    EXPECT_EQ(Stored("http://lost.example.com"), "(none)");

    CAddURLDlg again("");
    ModalScript retry;
    retry.Then("추가하기", [&](HWND d) {
        TypeAddress(d, "lost.example.com");
        Click(d, IDC_ADD_REGISTER);
    });
    EXPECT_EQ(retry.Run([&] { return again.DoModal(nullptr); }), IDOK) << Captions();
    EXPECT_EQ(Stored("http://lost.example.com"), "1:::lost.example.com:0");
    ASSERT_TRUE(Settle());
}

// "새 그룹" asks for a name no group has, makes the group through the component window and
// chooses it.
TEST_F(EntryDialogs, AddIntoANewGroup)
{
    CAddURLDlg dialog("");
    ModalScript script;
    script
        .Then("추가하기",
              [&](HWND d) {
                  TypeAddress(d, "blog.example.com");
                  Click(d, IDC_ADD_NEW_GROUP);
                  EXPECT_EQ(ChosenGroup(d), "블로그 @ 모음");
                  Click(d, IDC_ADD_REGISTER);
              })
        .Then("새 그룹 만들기", [&](HWND d) {
            ExpectRefused(d, IDC_NEW_GROUP_OK,
                          {{"   ", "새 그룹 만들기:그룹명을 입력해 주십시오."},
                           {"포털", "새 그룹 만들기:이미 존재하는 그룹명 입니다. 다른 그룹명을 입력해 주십시오."},
                           {"Default  ", "새 그룹 만들기:이미 존재하는 그룹명 입니다. 다른 그룹명을 입력해 주십시오."}});
            // "@" is refused only when renaming.
            Type(d, IDC_GROUP_NAME, "블로그 @ 모음  ");
            Click(d, IDC_NEW_GROUP_OK);
        });
    ASSERT_EQ(script.Run([&] { return dialog.DoModal(nullptr); }), IDOK) << Captions();
    EXPECT_EQ(comp->Count("add_new_group"), 1);
    EXPECT_EQ(dialog.Saved().group, "블로그 @ 모음");
    const int seq = GroupSeq("블로그 @ 모음");
    EXPECT_GT(seq, 3);
    EXPECT_EQ(Stored("http://blog.example.com"), std::to_string(seq) + ":::blog.example.com:0");
    ASSERT_TRUE(Settle());
}

TEST_F(EntryDialogs, NewGroupNameOfAnEmptyGroupIsTaken)
{
    ASSERT_EQ(Run("add_group", {{"group_name", "빈 그룹"}}).GetReturnInt(), alcode::kDone);
    ASSERT_TRUE(Settle());
    CGetGroupNameDlg dialog;
    ModalScript script;
    script.Then("새 그룹 만들기", [&](HWND d) {
        ExpectRefused(d, IDC_NEW_GROUP_OK,
                      {{"빈 그룹", "새 그룹 만들기:이미 존재하는 그룹명 입니다. 다른 그룹명을 입력해 주십시오."}});
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(script.Run([&] { return dialog.DoModal(nullptr); }), IDCANCEL);
    EXPECT_EQ(dialog.Name(), "");
}

// Opening shows the stored values; pressing OK with nothing changed (spaces the dialog drops do
// not count) sends nothing.
TEST_F(EntryDialogs, ChangeWithoutChangesSendsNothing)
{
    CModifyURLDlg dialog("http://www.naver.com");
    ModalScript script;
    script.Then("URL 속성 변경", [&](HWND d) {
        EXPECT_EQ(Text(d, IDC_ENTRY_URL), "http://www.naver.com");
        EXPECT_TRUE(GetWindowLongPtrA(GetDlgItem(d, IDC_ENTRY_URL), GWL_STYLE) & ES_READONLY);
        EXPECT_EQ(Text(d, IDC_ENTRY_DOMAIN), "www.naver.com");
        EXPECT_EQ(Text(d, IDC_ENTRY_DESC), "네이버");
        EXPECT_EQ(Text(d, IDC_ENTRY_USERID), "demo_user");
        EXPECT_EQ(Text(d, IDC_ENTRY_PASSWORD), "naver-pass");
        EXPECT_EQ(ChosenGroup(d), "포털");
        EXPECT_EQ(GroupList(d), "(그룹없음)|Default|쇼핑|포털|");
        EXPECT_EQ(Limits(d).substr(Limits(d).find(' ')), " 100 40 40 ");
        Type(d, IDC_ENTRY_DESC, "네이버   ");
        Type(d, IDC_ENTRY_USERID, "demo_ user");
        Click(d, IDC_MODIFY_OK);
        EXPECT_EQ(mgr->OpenConnections(), 0);
    });
    ASSERT_EQ(script.Run([&] { return dialog.DoModal(nullptr); }), IDOK) << Captions();
    EXPECT_EQ(dialog.Saved().url, "http://www.naver.com");
    EXPECT_EQ(dialog.Saved().description, "네이버");
    EXPECT_EQ(dialog.Saved().group, "포털");
    EXPECT_FALSE(dialog.Saved().groupChanged);
    EXPECT_EQ(Captions(), "");
}

// A change reaches the server; the entry keeps its security flag, which the dialog does not show.
TEST_F(EntryDialogs, ChangeMovesAndKeepsTheSecurityFlag)
{
    ASSERT_EQ(Run("add_autologin", {{"group_name", "포털"}, {"url", "http://secure.example.net"}, {"userid", "u"},
                                    {"passwd", "p"}, {"desc", "보안"}, {"is_security", "1"},
                                    {"domain", "secure.example.net"}})
                  .GetReturnInt(),
              alcode::kDone);
    ASSERT_TRUE(Settle());
    CModifyURLDlg dialog("http://secure.example.net");
    ModalScript script;
    script.Then("URL 속성 변경", [&](HWND d) {
        Type(d, IDC_ENTRY_DESC, "보안 사이트 ");
        Type(d, IDC_ENTRY_USERID, "u 2");
        Type(d, IDC_ENTRY_PASSWORD, "new pw");
        ChooseGroup(d, "쇼핑");
        Click(d, IDC_MODIFY_OK);
    });
    ASSERT_EQ(script.Run([&] { return dialog.DoModal(nullptr); }), IDOK) << Captions();
    EXPECT_EQ(dialog.Saved().description, "보안 사이트");
    EXPECT_EQ(dialog.Saved().userId, "u2");
    EXPECT_EQ(dialog.Saved().group, "쇼핑");
    EXPECT_TRUE(dialog.Saved().groupChanged);
    EXPECT_EQ(Stored("http://secure.example.net"), "3:u2:new pw:보안 사이트:1");
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Load());
    EXPECT_EQ(Stored("http://secure.example.net"), "3:u2:new pw:보안 사이트:1");
    EXPECT_EQ(Captions(), "");
}

TEST_F(EntryDialogs, ChangeRefusalsKeepTheDialogOpen)
{
    CModifyURLDlg dialog("http://www.gmarket.co.kr");
    ModalScript script;
    script.Then("URL 속성 변경", [&](HWND d) {
        EXPECT_TRUE(Focused(d, IDC_ENTRY_DESC));
        Type(d, IDC_ENTRY_DESC, "  ");
        Focus(d, IDC_ENTRY_USERID);
        Click(d, IDC_MODIFY_OK);
        EXPECT_EQ(LastBox(MB_ICONINFORMATION), "수정하기:등록하실 URL을 설명을 입력해 주십시요.");
        EXPECT_TRUE(Focused(d, IDC_ENTRY_DESC));
        // There is no group without a name to move to.
        Type(d, IDC_ENTRY_DESC, "G마켓");
        ChooseGroup(d, "(그룹없음)");
        Click(d, IDC_MODIFY_OK);
        EXPECT_EQ(LastBox(MB_ICONERROR), "수정하기:URL 정보 수정에 실패했습니다.");
        EXPECT_TRUE(IsWindowVisible(d));
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(script.Run([&] { return dialog.DoModal(nullptr); }), IDCANCEL);
    EXPECT_EQ(boxes.size(), 2u) << Captions();
    EXPECT_EQ(GroupSeq("쇼핑"), mgr->Store().FindByUrl("http://www.gmarket.co.kr")->g_seq);
}

TEST_F(EntryDialogs, ChangeOfAnUnknownEntryClosesAtOnce)
{
    CModifyURLDlg dialog("http://gone.example.com");
    ModalScript none;
    EXPECT_EQ(none.Run([&] { return dialog.DoModal(nullptr); }), IDCANCEL);
    EXPECT_EQ(LastBox(MB_ICONINFORMATION), "수정하기:선택한 URL에 대한 정보를 찾을 수 없습니다.");
}

TEST_F(EntryDialogs, RenameGroup)
{
    CModifyGroupDlg dialog("쇼핑");
    ModalScript script;
    script.Then("그룹 속성 변경", [&](HWND d) {
        EXPECT_EQ(Text(d, IDC_GROUP_NAME), "쇼핑");
        ExpectRefused(d, IDC_MODIFY_GROUP_OK,
                      {{"쇼핑@몰", "알림:\"쇼핑@몰\" 그룹명은 사용할 수 없습니다."},
                       {"포털", "정보:그룹명이 이미 존재하는 그룹명 입니다."},
                       {"", "그룹 속성 변경:그룹명을 입력해 주십시오."}});
        Type(d, IDC_GROUP_NAME, "생활");
        Click(d, IDC_MODIFY_GROUP_OK);
    });
    ASSERT_EQ(script.Run([&] { return dialog.DoModal(nullptr); }), IDOK) << Captions();
    EXPECT_EQ(dialog.NewName(), "생활");
    EXPECT_EQ(GroupSeq("생활"), 3);
    EXPECT_EQ(GroupSeq("쇼핑"), -1);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Load());
    EXPECT_EQ(GroupSeq("생활"), 3);
}

// As with a new entry: a name the server never got is not left looking saved.
TEST_F(EntryDialogs, RenameThatCannotReachTheServerSaysSoAndReloads)
{
    CutOffWithAGroupOnlyInMemory();
    CModifyGroupDlg dialog("G");
    ModalScript script;
    script.Then("그룹 속성 변경", [&](HWND d) {
        Type(d, IDC_GROUP_NAME, "H");
        Click(d, IDC_MODIFY_GROUP_OK);
    });
    EXPECT_EQ(script.Run([&] { return dialog.DoModal(nullptr); }), IDCANCEL);
    EXPECT_EQ(LastBox(MB_ICONERROR), "에러:서버에 저장하지 못했습니다. 목록을 다시 불러옵니다.");
    ASSERT_TRUE(Reloaded());
    EXPECT_EQ(GroupSeq("H"), -1);
}

TEST_F(EntryDialogs, RenameGroupThatIsGoneOrUnchanged)
{
    CModifyGroupDlg gone("없는 그룹");
    ModalScript script;
    script.Then("그룹 속성 변경", [&](HWND d) {
        Type(d, IDC_GROUP_NAME, "새 이름");
        Click(d, IDC_MODIFY_GROUP_OK);
        EXPECT_EQ(LastBox(MB_ICONINFORMATION), "에러:그룹대한 정보를 찾을 수 없습니다.");
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(script.Run([&] { return gone.DoModal(nullptr); }), IDCANCEL);

    // Keeping the name is not a name taken by another group.
    CModifyGroupDlg kept("포털");
    ModalScript same;
    same.Then("그룹 속성 변경", [&](HWND d) { Click(d, IDC_MODIFY_GROUP_OK); });
    EXPECT_EQ(same.Run([&] { return kept.DoModal(nullptr); }), IDOK);
    EXPECT_EQ(kept.NewName(), "포털");
    EXPECT_EQ(mgr->OpenConnections(), 0);
    EXPECT_EQ(boxes.size(), 1u) << Captions();
}

}  // namespace
}  // namespace altest
