// The component window's changes to the member's sites against the stand-in service: through
// the tree's editing, menus and actions, each kept by the service and shown again by a new
// window; the refusals and their messages; opening sites (ftp with the stored login); the
// container's favourites menu; the first-run question.
#include <gtest/gtest.h>

#include <chrono>

#include "autologin/component_window_resource.h"
#include "autologin/entry_dialogs_resource.h"
#include "autologin/tree_action.h"
#include "container/menu_command_list.h"
#include "draw/fen_draw_object.h"
#include "framework/cp949.h"
#include "tests/autologin/component_window_fixture_win.h"
#include "tests/support/message_pump_win.h"
#include "tests/support/modal_script_win.h"
#include "tests/support/window_search_win.h"
#include "util/utility_lib.h"

namespace comptest {
namespace {

using namespace std::chrono_literals;

constexpr const char* kDemoTree = "Default[Example] 쇼핑[G마켓] 포털[네이버,다음]";
constexpr const char* kEmpty = "등록된 대상 없음";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void Type(HWND dialog, int id, const std::string& text)
{
    SendMessageA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

void ChooseGroup(HWND dialog, const char* name)
{
    HWND list = GetDlgItem(dialog, IDC_ENTRY_GROUP);
    SendMessageA(list, CB_SETCURSEL,
                 static_cast<WPARAM>(SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                  reinterpret_cast<LPARAM>(name))),
                 0);
}

LRESULT TreeAction(HWND panel, int action, const autologin::TreeActionBlock& block)
{
    return SendMessageA(panel, autologin::kTreeActionMessage, static_cast<WPARAM>(action),
                        reinterpret_cast<LPARAM>(&block));
}

using ComponentChanges = ComponentWindowTest;

// Rename, describe, move onto an empty group, delete an entry, make two groups and delete one:
// each through the panel as the user does it, and all of it there again in a new window.
TEST_F(ComponentChanges, ChangesSurviveANewWindow)
{
    ASSERT_EQ(service->Admin({"add-group", altest::kDemoUser, "Empty"}), 0);
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(WaitForTree(std::string("Default[Example] Empty[") + kEmpty + "] 쇼핑[G마켓] 포털[네이버,다음]"))
        << TreeText();

    // Each change goes to the service on a connection of its own: the next waits for it there.
    const auto reached = [&](const std::string& part, bool present) {
        return WaitForServer([&](const std::string& logins) { return Has(logins, part) == present; });
    };
    Select("쇼핑");
    SendMessageA(panel, WM_COMMAND, ID_COMP_RENAME_GROUP, 0);
    ASSERT_TRUE(FinishEdit("Shop"));
    ASSERT_TRUE(reached(" Shop\n", true)) << ServerLogins();
    Select("다음");
    SendMessageA(panel, WM_COMMAND, ID_COMP_CHANGE_DESCRIPTION, 0);
    ASSERT_TRUE(FinishEdit("다음 메일"));
    ASSERT_TRUE(reached(Utf8("다음 메일"), true)) << ServerLogins();
    // Dragged onto an empty group's placeholder: the entry moves into that group.
    HTREEITEM empty = FindItem("Empty");
    ASSERT_NE(empty, nullptr);
    Drag(FindItem("네이버"), reinterpret_cast<HTREEITEM>(SendMessageA(Tree(), TVM_GETNEXTITEM, TVGN_CHILD,
                                                                      reinterpret_cast<LPARAM>(empty))));
    EXPECT_EQ(TreeText(), "Default[Example] Empty[네이버] Shop[G마켓] 포털[다음 메일]");
    ASSERT_TRUE(WaitForServer([](const std::string& logins) {
        return logins.find("www.naver.com") > logins.find(" Empty\n");
    })) << ServerLogins();
    Select("Example");
    SendMessageA(panel, WM_COMMAND, ID_COMP_DELETE_ENTRY, 0);
    ASSERT_TRUE(reached("example.com", false)) << ServerLogins();
    for (const char* name : {"여행", "Gone"}) {
        PostMessageA(panel, WM_DRAWOBJECT_NOTIFY, 305, reinterpret_cast<LPARAM>(panel));
        ASSERT_TRUE(wintest::PumpUntil([&] { return FindItem("새 그룹") != nullptr; }, 5s)) << TreeText();
        ASSERT_TRUE(reached(Utf8(" 새 그룹\n"), true)) << ServerLogins();
        ASSERT_TRUE(FinishEdit(name)) << name;
        ASSERT_TRUE(reached(Utf8(std::string(" ") + name + "\n"), true)) << ServerLogins();
    }
    Select("Gone");
    SendMessageA(panel, WM_COMMAND, ID_COMP_DELETE_GROUP, 0);
    ASSERT_TRUE(reached(" Gone\n", false)) << ServerLogins();
    EXPECT_EQ(TreeText(), std::string("Default[") + kEmpty + "] Empty[네이버] Shop[G마켓] 여행[" + kEmpty +
                              "] 포털[다음 메일]");
    EXPECT_EQ(Boxes(), "즐겨찾기 삭제:\"Example\" 을 삭제하겠습니까?|그룹삭제:\"Gone\" 그룹을 삭제하겠습니까?|");

    Close();
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(WaitForTree(std::string("Default[") + kEmpty + "] Empty[네이버] Shop[G마켓] 여행[" + kEmpty +
                            "] 포털[다음 메일]"))
        << TreeText();
}

// Sites added and changed through the dialogs the panel opens: each new item is keyed by the
// exact address the dialog stored (with "http://" put before "mms://", none before an address
// that mentions "ftp://"), so it can be deleted from the tree at once.
TEST_F(ComponentChanges, AddAndChangeThroughTheDialogs)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(WaitForTree(kDemoTree));
    const auto byButton = [&] { return SendMessageA(panel, WM_DRAWOBJECT_NOTIFY, 304, 0) == 0 ? IDOK : IDCANCEL; };
    const auto add = [&](const char* address, const char* description, const char* group,
                         const std::function<INT_PTR()>& open) {
        wintest::ModalScript script;
        script.Then("추가하기", [&](HWND d) {
            SendMessageA(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(d, IDC_ENTRY_URL)), TRUE);
            Type(d, IDC_ENTRY_URL, address);
            SendMessageA(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(d, IDC_ENTRY_DESC)), TRUE);
            Type(d, IDC_ENTRY_DESC, description);
            ChooseGroup(d, group);
            Click(d, IDC_ADD_REGISTER);
        });
        return script.Run(open, std::chrono::seconds(10));
    };
    ASSERT_EQ(add("go.example.com/?next=ftp://x", "Go", "포털", byButton), IDOK) << Boxes();
    EXPECT_EQ(SelectedText(), "Go");
    ASSERT_TRUE(WaitForServer([](const std::string& l) { return Has(l, "\tid \tGo\t"); })) << ServerLogins();
    SendMessageA(panel, WM_COMMAND, ID_COMP_DELETE_ENTRY, 0);
    EXPECT_EQ(TreeText(), kDemoTree);
    EXPECT_EQ(Boxes(), "즐겨찾기 삭제:\"Go\" 을 삭제하겠습니까?|");
    ASSERT_TRUE(WaitForServer([](const std::string& l) { return !Has(l, "go.example.com"); })) << ServerLogins();

    // Ctrl+N, as the menus name it, opens the add dialog too.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SetFocus(Tree());
    const INT_PTR added = add("mms://media.example.com/a", "Media", "(그룹없음)", [&] {
        PostMessageA(Tree(), WM_KEYDOWN, 'N', 1);
        return wintest::PumpUntil([&] { return FindItem("Media") != nullptr; }, 10s) ? IDOK : IDCANCEL;
    });
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    ASSERT_EQ(added, IDOK) << Boxes();
    EXPECT_EQ(TreeText(), "Default[Example,Media] 쇼핑[G마켓] 포털[네이버,다음]");
    EXPECT_EQ(SelectedText(), "Media");
    ASSERT_TRUE(WaitForServer([](const std::string& l) { return Has(l, "http://mms://media.example.com/a"); }))
        << ServerLogins();

    wintest::ModalScript change;
    change.Then("URL 속성 변경", [&](HWND d) {
        Type(d, IDC_ENTRY_DESC, "Media 2");
        ChooseGroup(d, "쇼핑");
        Click(d, IDC_MODIFY_OK);
    });
    ASSERT_EQ(change.Run([&] { return SendMessageA(panel, WM_COMMAND, ID_COMP_CHANGE_ENTRY, 0) == 0 ? IDOK : IDCANCEL; }),
              IDOK);
    EXPECT_EQ(TreeText(), "Default[Example] 쇼핑[G마켓,Media 2] 포털[네이버,다음]");
    ASSERT_TRUE(WaitForServer([](const std::string& l) { return Has(l, "\tMedia 2\t"); })) << ServerLogins();

    Select("포털");
    wintest::ModalScript rename;
    rename.Then("그룹 속성 변경", [&](HWND d) {
        Type(d, IDC_GROUP_NAME, "Portal");
        Click(d, IDC_MODIFY_GROUP_OK);
    });
    ASSERT_EQ(rename.Run([&] { return SendMessageA(panel, WM_COMMAND, ID_COMP_CHANGE_ENTRY, 0) == 0 ? IDOK : IDCANCEL; }),
              IDOK);
    EXPECT_EQ(TreeText(), "Default[Example] Portal[네이버,다음] 쇼핑[G마켓,Media 2]");
    ASSERT_TRUE(WaitForServer([](const std::string& l) { return Has(l, " Portal\n"); })) << ServerLogins();

    Close();
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(WaitForTree("Default[Example] Portal[네이버,다음] 쇼핑[G마켓,Media 2]")) << TreeText();
}

// The commands the rest of the component sends the panel on the bus.
TEST_F(ComponentChanges, CommandsFromTheBus)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(WaitForTree(kDemoTree));

    // "reload_tree" rebuilds the tree from the data manager's store.
    SendMessageA(Tree(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(FindItem("네이버")));
    ASSERT_EQ(TreeText(), "Default[Example] 쇼핑[G마켓] 포털[다음]");
    EXPECT_EQ(Command("reload_tree"), 1);
    EXPECT_EQ(TreeText(), kDemoTree);

    // "network_error" reloads everything from the service.
    ASSERT_EQ(service->Admin({"add-entry", altest::kDemoUser, "http://news.example.com", "--group", "포털", "--desc",
                              "News"}),
              0);
    EXPECT_EQ(Command("network_error"), 1);
    EXPECT_TRUE(WaitForTree("Default[Example] 쇼핑[G마켓] 포털[News,네이버,다음]")) << TreeText();

    // "add_new_group" (from the dialogs' new-group button) adds the group to the tree and the service.
    EXPECT_EQ(Command("add_new_group", {{"group_name", "여행"}}), 1);
    EXPECT_EQ(TreeText(), std::string("Default[Example] 쇼핑[G마켓] 여행[") + kEmpty + "] 포털[News,네이버,다음]");
    EXPECT_TRUE(WaitForServer([](const std::string& l) { return Has(l, Utf8(" 여행\n")); })) << ServerLogins();

    // "addurl" opens the add dialog.
    wintest::ModalScript script;
    script.Then("추가하기", [](HWND d) { PostMessageA(d, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(script.Run([&] { return Command("addurl") == 1 ? IDOK : IDCANCEL; }), IDOK);
    EXPECT_EQ(Boxes(), "");
}

// A right click in the tree asks for its pop-up (the main one, a group's, an entry's) at the
// cursor; the item chosen there acts on the selected item.
TEST_F(ComponentChanges, TreeMenus)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(WaitForTree(kDemoTree));
    const struct {
        const char* what;
        int action;
        autologin::TreeActionBlock block;
        const char* select;
        int downs;  // to the item chosen
        std::function<bool()> done;
        int answer = IDNO;  // to a question
    } cases[] = {
        {"main menu: settings", autologin::kActionMainMenu, {}, nullptr, 3,
         [&] { return container->Commands() == "show_option"; }},
        {"group menu: delete group", autologin::kActionGroupMenu, {"쇼핑", "", "", ""}, "쇼핑", 3,
         [&] { return Boxes() == "그룹삭제:\"쇼핑\" 그룹을 삭제하겠습니까?|"; }},
        {"entry menu: go to site", autologin::kActionEntryMenu, {"포털", "http://www.naver.com", "", "네이버"}, "네이버", 1,
         [&] { return ShellCalls().size() == 1 && ShellCalls()[0].file == "http://www.naver.com"; }},
        // The tree's own right click on an entry, and its menu's delete.
        {"right click: delete entry", 0, {}, "다음", 5, [&] { return FindItem("다음") == nullptr; }, IDYES},
    };
    for (const auto& c : cases) {
        container->received.clear();
        ShownBoxes().clear();
        ShellCalls().clear();
        QueuedAnswers().push_back(c.answer);
        if (c.select) Select(c.select);
        // The menu is driven by keys from another thread while this one runs its loop.
        struct Keys {
            int downs;
            static DWORD WINAPI Press(LPVOID data) noexcept
            {
                const int downs = static_cast<Keys*>(data)->downs;
                HWND menu = wintest::WaitForOwnWindow("#32768", nullptr, std::chrono::seconds(5));
                if (!menu) return 0;
                for (int i = 0; i < downs; ++i) PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
                PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
                return 0;
            }
        } keys{c.downs};
        HANDLE thread = CreateThread(nullptr, 0, &Keys::Press, &keys, 0, nullptr);
        if (c.action) {
            TreeAction(panel, c.action, c.block);
        } else {
            const POINT at = TextCentre(FindItem(c.select));
            SendMessageA(Tree(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
            SendMessageA(Tree(), WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        }
        EXPECT_TRUE(wintest::PumpUntil(c.done, 5s)) << c.what << " " << container->Commands() << " " << Boxes();
        WaitForSingleObject(thread, 5000);
        CloseHandle(thread);
        QueuedAnswers().clear();
    }
    EXPECT_EQ(TreeText(), "Default[Example] 쇼핑[G마켓] 포털[네이버]");
    EXPECT_TRUE(WaitForServer([](const std::string& l) { return !Has(l, "www.daum.net"); })) << ServerLogins();
}

// Changes the data manager or the user refuses leave the tree as it was, with their messages.
TEST_F(ComponentChanges, RefusedChangesLeaveTheTree)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(WaitForTree(kDemoTree));
    const struct {
        const char* what;
        int action;
        autologin::TreeActionBlock block;
        int answer;  // to a question; 0: none asked
        const char* boxes;
    } cases[] = {
        {"group name with @", autologin::kActionRenameGroup, {"쇼핑", "", "a@b", ""}, 0,
         "알림:\"a@b\" 그룹명은 사용할 수 없습니다.|"},
        {"group name taken", autologin::kActionRenameGroup, {"쇼핑", "", "포털", ""}, 0,
         "정보:그룹명이 이미 존재하는 그룹명 입니다.|"},
        {"unknown group renamed", autologin::kActionRenameGroup, {"없는 그룹", "", "새 이름", ""}, 0,
         "에러:그룹대한 정보를 찾을 수 없습니다.|"},
        {"description with @", autologin::kActionDescribeEntry, {"포털", "http://www.naver.com", "", "x@y"}, 0,
         "알림:\"x@y\" 설명은 사용할 수 없습니다.|"},
        {"default group deleted", autologin::kActionDeleteGroup, {"Default", "", "", ""}, IDYES,
         "그룹삭제:\"Default\" 그룹을 삭제하겠습니까?|정보:Default 그룹은 삭제할 수 없습니다.|"},
        {"unknown group deleted", autologin::kActionDeleteGroup, {"없는 그룹", "", "", ""}, IDYES,
         "그룹삭제:\"없는 그룹\" 그룹을 삭제하겠습니까?|에러:삭제하려는 그룹 정보를 찾을 수 없습니다.|"},
        {"group kept by No", autologin::kActionDeleteGroup, {"쇼핑", "", "", ""}, IDNO,
         "그룹삭제:\"쇼핑\" 그룹을 삭제하겠습니까?|"},
        {"entry kept by No", autologin::kActionDeleteEntry, {"포털", "http://www.naver.com", "", "네이버"}, IDNO,
         "즐겨찾기 삭제:\"네이버\" 을 삭제하겠습니까?|"},
        {"unknown entry deleted", autologin::kActionDeleteEntry, {"포털", "http://gone.example", "", "없음"}, IDYES,
         "즐겨찾기 삭제:\"없음\" 을 삭제하겠습니까?|에러:즐겨찾기 삭제에 실패했습니다|"},
        {"drop with no target", autologin::kActionMoveEntry, {"포털", "http://www.naver.com", "", "네이버"}, 0, ""},
        {"drop in its own group", autologin::kActionMoveEntry, {"포털", "http://www.naver.com", "포털", "네이버"}, 0, ""},
        {"drop on a missing group", autologin::kActionMoveEntry, {"포털", "http://www.naver.com", "없는 그룹", "네이버"}, 0,
         ""},
    };
    for (const auto& c : cases) {
        ShownBoxes().clear();
        if (c.answer) QueuedAnswers().push_back(c.answer);
        EXPECT_EQ(TreeAction(panel, c.action, c.block), 0) << c.what;
        EXPECT_EQ(Boxes(), c.boxes) << c.what;
        EXPECT_EQ(TreeText(), kDemoTree) << c.what;
    }
    const std::string logins = ServerLogins();
    EXPECT_TRUE(Has(logins, "www.naver.com") && Has(logins, Utf8(" 쇼핑\n"))) << logins;
}

// Sites open through the shell's "open": ftp with the stored login in the address (id and
// password percent-encoded), or as registered when none is stored; the browser for a new window.
TEST_F(ComponentChanges, OpeningSites)
{
    ASSERT_EQ(service->Admin({"add-entry", altest::kDemoUser, "ftp://files.example.com/pub", "--group", "포털",
                              "--userid", "a@b:c", "--password", "p:w/d%비번", "--desc", "Files"}),
              0);
    ASSERT_EQ(service->Admin({"add-entry", altest::kDemoUser, "FTP://open.example.com/", "--desc", "Open"}), 0);
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(WaitForTree("Default[Example,Open] 쇼핑[G마켓] 포털[Files,네이버,다음]")) << TreeText();
    std::string browser;
    CUtilityLib::GetExplorePathName(browser);

    const struct {
        const char* what;
        std::function<void()> open;
        const char* file;  // null: the browser
        const char* parameters;
    } cases[] = {
        {"ftp with a login", [&] { Command("gourl", {{"url", "ftp://files.example.com/pub"}}); },
         "ftp://a%40b%3Ac:p%3Aw%2Fd%25%BA%F1%B9%F8@files.example.com/pub", ""},
        {"ftp without a login", [&] { Command("gourl", {{"url", "FTP://open.example.com/"}}); },
         "FTP://open.example.com/", ""},
        {"go to site", [&] {
             Select("네이버");
             SendMessageA(panel, WM_COMMAND, ID_COMP_GO_SITE, 0);
         }, "http://www.naver.com", ""},
        {"new window", [&] {
             Select("Files");
             SendMessageA(panel, WM_COMMAND, ID_COMP_OPEN_NEW_WINDOW, 0);
         }, nullptr, "ftp://a%40b%3Ac:p%3Aw%2Fd%25%BA%F1%B9%F8@files.example.com/pub"},
        {"double click", [&] {
             autologin::TreeActionBlock block{"포털", "http://www.daum.net", "", "다음"};
             TreeAction(panel, autologin::kActionOpenEntry, block);
         }, "http://www.daum.net", ""},
        {"enter", [&] {
             autologin::TreeActionBlock block{"Default", "http://example.com/login", "", "Example"};
             TreeAction(panel, autologin::kActionEnterOnEntry, block);
         }, "http://example.com/login", ""},
    };
    for (const auto& c : cases) {
        ShellCalls().clear();
        c.open();
        ASSERT_EQ(ShellCalls().size(), 1u) << c.what;
        const ShellCall& call = ShellCalls()[0];
        EXPECT_EQ(call.verb, "open") << c.what;
        EXPECT_EQ(call.file, c.file ? c.file : browser) << c.what;
        EXPECT_EQ(call.parameters, c.parameters) << c.what;
        EXPECT_EQ(call.show, SW_SHOW) << c.what;
    }
    EXPECT_EQ(Boxes(), "");
}

// The favourites the component adds to the container's menu: a pop-up per group, "비어 있음"
// disabled for an empty one, "&" shown as typed, and each item running "gourl".
TEST_F(ComponentChanges, FavouritesMenu)
{
    ASSERT_EQ(service->Admin({"add-group", altest::kDemoUser, "빈 그룹"}), 0);
    ASSERT_EQ(service->Admin({"add-entry", altest::kDemoUser, "http://rnd.example.com", "--group", "포털",
                              "--desc", "R&D"}),
              0);
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(WaitForTree(std::string("Default[Example] 빈 그룹[") + kEmpty + "] 쇼핑[G마켓] 포털[R&D,네이버,다음]"))
        << TreeText();

    CMenuCommandList list;
    HMENU menu = CreatePopupMenu();
    SendMessageA(panel, WM_FILL_FAVORITE_MENU, reinterpret_cast<WPARAM>(&list), reinterpret_cast<LPARAM>(menu));
    std::string shown;
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[256] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        shown += std::string(i ? " " : "") + text + "[";
        HMENU popup = GetSubMenu(menu, i);
        ASSERT_NE(popup, nullptr) << text;
        for (int k = 0; k < GetMenuItemCount(popup); ++k) {
            GetMenuStringA(popup, static_cast<UINT>(k), text, sizeof text, MF_BYPOSITION);
            const UINT state = GetMenuState(popup, static_cast<UINT>(k), MF_BYPOSITION);
            shown += std::string(k ? "," : "") + text + ((state & MF_GRAYED) ? "(disabled)" : "");
            if (!(state & MF_GRAYED)) ids.push_back(GetMenuItemID(popup, k));
        }
        shown += "]";
    }
    DestroyMenu(menu);
    EXPECT_EQ(shown, "Default[Example] 빈 그룹[비어 있음(disabled)] 쇼핑[G마켓] 포털[R&&D,네이버,다음]");

    std::string urls;
    for (const UINT id : ids) {
        CKSMPParser* message = list.At(id);
        ASSERT_NE(message, nullptr) << id;
        EXPECT_EQ(message->GetCommand(), "gourl");
        EXPECT_EQ(fw::ToLower(message->GetNameTo()), "kelvara_comp");
        urls += std::string(urls.empty() ? "" : " ") + message->GetString("url");
    }
    EXPECT_EQ(urls, "http://example.com/login http://www.gmarket.co.kr http://rnd.example.com http://www.naver.com "
                    "http://www.daum.net");
    // The container runs the chosen item's message.
    Execute(list.At(ids[2]), 1);
    ASSERT_EQ(ShellCalls().size(), 1u);
    EXPECT_EQ(ShellCalls()[0].file, "http://rnd.example.com");
}

// The favourites import is offered after the first list of a user who never answered, and only
// then; a later list and a new window ask nothing.
TEST_F(ComponentChanges, FirstRunQuestionComesOnce)
{
    CUtilityLib::DeleteRegistryValue(HKEY_CURRENT_USER, "Software\\Kelvara\\Kelvara", "FirstRun");
    QueuedAnswers().push_back(IDNO);
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(WaitForTree(kDemoTree));
    EXPECT_EQ(Boxes(), "Kelvara:Internet Explorer의 즐겨찾기 정보를 Kelvara로 가져오시겠습니까?\n\n"
                       "취소할 경우 환경설정에서 다시 가져올 수 있습니다.|");
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    int firstRun = 0;
    EXPECT_EQ(CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, "Software\\Kelvara\\Kelvara", "FirstRun", firstRun, 0), 1);
    EXPECT_EQ(firstRun, 1);

    EXPECT_EQ(Command("res_autologin"), 1);
    Close();
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(WaitForTree(kDemoTree));
    EXPECT_EQ(ShownBoxes().size(), 1u);
}

}  // namespace
}  // namespace comptest
