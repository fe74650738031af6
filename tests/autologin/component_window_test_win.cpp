// The component window under a stand-in container: Create and the member's tree, the two sizes
// and what the container is told, the grips and their limits, the mouse outside the buttons,
// the buttons and menus that go to the container, and the window's end.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "autologin/component_window_resource.h"
#include "common/global_info.h"
#include "draw/fen_draw_object.h"
#include "tests/autologin/component_window_fixture_win.h"
#include "tests/support/child_process_win.h"
#include "tests/support/message_pump_win.h"

namespace comptest {
namespace {

using namespace std::chrono_literals;

constexpr const char* kDemoTree = "Default[Example] 쇼핑[G마켓] 포털[네이버,다음]";
constexpr const char* kSettings = "USER_SETTING_KELVARACOMP_INFO";

int WorkAreaBottom()
{
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return work.bottom;
}

RECT PlaceInParent(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// "id:text" of every tool of the panel's tooltip, in its order.
std::string ToolTips(HWND panel)
{
    struct Search {
        HWND panel;
        HWND tip = nullptr;
    } search{panel};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            char type[64] = {};
            GetClassNameA(window, type, sizeof type);
            // A pop-up made for a child window is owned by that child's top-level window.
            if (std::string(type) == TOOLTIPS_CLASSA && GetWindow(window, GW_OWNER) == GetAncestor(s->panel, GA_ROOT))
                s->tip = window;
            return s->tip == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    std::string out;
    const int count = search.tip ? static_cast<int>(SendMessageA(search.tip, TTM_GETTOOLCOUNT, 0, 0)) : 0;
    for (int i = 0; i < count; ++i) {
        char text[80] = {};
        TOOLINFOA tool{};
        tool.cbSize = sizeof tool;
        tool.lpszText = text;
        SendMessageA(search.tip, TTM_ENUMTOOLSA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tool));
        out += (out.empty() ? "" : " ") + std::to_string(tool.uId) + ":" + text;
    }
    return out;
}

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

POINT ScreenOf(HWND window, int x, int y)
{
    POINT point{x, y};
    ClientToScreen(window, &point);
    return point;
}

// The last message of that command (lower case, as the bus delivers it) the container received, or null.
const CKSMPParser* Last(const ContainerStandIn& container, const std::string& command)
{
    for (auto it = container.received.rbegin(); it != container.received.rend(); ++it)
        if (it->GetCommand() == command) return &*it;
    return nullptr;
}

using ComponentPanel = ComponentWindowTest;

TEST_F(ComponentPanel, CreateShowsTheMembersTreeInTheOpenPanel)
{
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(GetParent(panel), host);
    EXPECT_TRUE(IsWindowVisible(panel));
    char title[64] = {};
    GetWindowTextA(panel, title, sizeof title);
    EXPECT_STREQ(title, "Kelvara Component");
    ASSERT_TRUE(WaitForTree(kDemoTree)) << TreeText();

    // No mode saved from a last close: the list's arrival opens the panel at its default size.
    EXPECT_EQ(PanelSize().cx, 200);
    EXPECT_EQ(PanelSize().cy, 300);
    const std::vector<HostMessage> sizes = HostMessages(8434);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().wParam, MAKEWPARAM(200, 300));
    EXPECT_EQ(reinterpret_cast<HWND>(sizes.back().lParam), panel);
    const CKSMPParser* taskbar = Last(*container, "taskbarcontrol");
    ASSERT_NE(taskbar, nullptr);
    EXPECT_EQ(taskbar->GetInt("Show"), 1);

    EXPECT_TRUE(IsWindowVisible(Tree()));
    const RECT tree = PlaceInParent(Tree());
    EXPECT_EQ(tree.left, 8);
    EXPECT_EQ(tree.top, 21);
    EXPECT_EQ(tree.right - tree.left, 200 - 13);
    EXPECT_EQ(tree.bottom - tree.top, 300 - 72);
    HWND status = GetDlgItem(panel, IDC_STATUS_TEXT);
    EXPECT_TRUE(IsWindowVisible(status));
    EXPECT_EQ(PlaceInParent(status).top, 300 - 25);
    EXPECT_EQ(Boxes(), "");
    // The browser watcher reaches for the shell only once the member's tree is shown, and once.
    ASSERT_EQ(ShellNotices().size(), 1u);
    EXPECT_EQ(ShellNotices()[0], static_cast<int>(SendMessageA(Tree(), TVM_GETCOUNT, 0, 0)));
    EXPECT_GT(ShellNotices()[0], 0);
    Command("res_autologin");
    EXPECT_EQ(ShellNotices().size(), 1u);
}

// The buttons' tips come with the first list; a mouse over the panel before it finds them too.
TEST_F(ComponentPanel, ButtonTipsBeforeAndAfterTheFirstList)
{
    ASSERT_NE(Create(), nullptr);
    SendMessageA(panel, WM_MOUSEMOVE, 0, At(60, 8));
    EXPECT_EQ(ToolTips(panel), "101:새 즐겨찾기 추가 102:이전 크기로 103:창 닫기");
    ASSERT_TRUE(WaitForTree(kDemoTree));
    EXPECT_EQ(ToolTips(panel), "301:새 즐겨찾기 추가 302:최소화 303:창 닫기 304:새 즐겨찾기 추가 305:새 그룹 만들기");
}

// Buttons 302 and 102 and a double click on the top strip switch the sizes; the container hears
// of each change of mode, and the mode at the close is the next start's.
TEST_F(ComponentPanel, OpenAndCollapsedSizesAndTheModeKeptForTheNextStart)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(WaitForTree(kDemoTree));
    constexpr const char* kOpenTips = "301:새 즐겨찾기 추가 302:최소화 303:창 닫기 304:새 즐겨찾기 추가 305:새 그룹 만들기";
    constexpr const char* kClosedTips = "101:새 즐겨찾기 추가 102:이전 크기로 103:창 닫기";
    EXPECT_EQ(ToolTips(panel), kOpenTips);
    const struct {
        const char* how;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        SIZE size;
        int show;
        const char* tips;
    } steps[] = {
        {"collapse button", WM_DRAWOBJECT_NOTIFY, 302, 0, {160, 22}, 0, kClosedTips},
        {"restore button", WM_DRAWOBJECT_NOTIFY, 102, 0, {200, 300}, 1, kOpenTips},
        {"double click on the top strip", WM_LBUTTONDBLCLK, MK_LBUTTON, At(60, 8), {160, 22}, 0, kClosedTips},
        {"double click on the bar", WM_LBUTTONDBLCLK, MK_LBUTTON, At(60, 8), {200, 300}, 1, kOpenTips},
    };
    for (const auto& step : steps) {
        const std::size_t told = container->received.size();
        SendMessageA(panel, step.message, step.wParam, step.lParam);
        wintest::PumpPending();
        EXPECT_EQ(PanelSize().cx, step.size.cx) << step.how;
        EXPECT_EQ(PanelSize().cy, step.size.cy) << step.how;
        EXPECT_EQ(HostMessages(8434).back().wParam, MAKEWPARAM(step.size.cx, step.size.cy)) << step.how;
        ASSERT_EQ(container->received.size(), told + 1) << step.how;
        EXPECT_EQ(container->received.back().GetCommand(), "taskbarcontrol") << step.how;
        EXPECT_EQ(container->received.back().GetInt("Show"), step.show) << step.how;
        EXPECT_EQ(IsWindowVisible(Tree()) != FALSE, step.show == 1) << step.how;
        EXPECT_EQ(IsWindowVisible(GetDlgItem(panel, IDC_STATUS_TEXT)) != FALSE, step.show == 1) << step.how;
        EXPECT_EQ(ToolTips(panel), step.tips) << step.how;
    }

    SendMessageA(panel, WM_DRAWOBJECT_NOTIFY, 302, 0);
    Close();
    EXPECT_EQ(theGlobal.GetPrivateInt("Status", "Collaped", -1, kSettings), 1);
    container->received.clear();
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(WaitForTree(kDemoTree));
    EXPECT_EQ(PanelSize().cx, 160);
    EXPECT_EQ(PanelSize().cy, 22);
    EXPECT_FALSE(IsWindowVisible(Tree()));
    EXPECT_EQ(Last(*container, "taskbarcontrol"), nullptr);
}

// Pressing a grip and moving sizes the panel through the container, within 160..600 wide and
// 100..the work area's bottom high; the last size is the one the next opening takes.
TEST_F(ComponentPanel, GripsSizeThePanelWithinItsLimits)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(WaitForTree(kDemoTree));
    const int bottom = WorkAreaBottom();
    enum Grip { kCorner, kBottom, kRight };
    const struct {
        Grip grip;
        int dx;
        int dy;
        SIZE size;
    } drags[] = {
        {kCorner, 1000, 4000, {600, bottom}},
        {kCorner, -2000, -4000, {160, 100}},
        {kRight, 40, 500, {200, 100}},
        {kBottom, 300, 200, {200, 300}},
        {kBottom, 0, -1000, {200, 100}},
        {kCorner, 50, 150, {250, 250}},
    };
    for (const auto& drag : drags) {
        const SIZE start = PanelSize();
        const POINT press = drag.grip == kCorner   ? POINT{start.cx - 3, start.cy - 3}
                            : drag.grip == kBottom ? POINT{50, start.cy - 3}
                                                   : POINT{start.cx - 3, 50};
        SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, At(press.x, press.y));
        EXPECT_EQ(GetCapture(), panel);
        SendMessageA(panel, WM_MOUSEMOVE, MK_LBUTTON, At(press.x + drag.dx / 2, press.y + drag.dy / 2));
        SendMessageA(panel, WM_MOUSEMOVE, MK_LBUTTON, At(press.x + drag.dx, press.y + drag.dy));
        SendMessageA(panel, WM_LBUTTONUP, 0, At(press.x + drag.dx, press.y + drag.dy));
        wintest::PumpPending();
        EXPECT_EQ(PanelSize().cx, drag.size.cx) << drag.grip << " " << drag.dx << "," << drag.dy;
        EXPECT_EQ(PanelSize().cy, drag.size.cy) << drag.grip << " " << drag.dx << "," << drag.dy;
        EXPECT_NE(GetCapture(), panel);
    }
    EXPECT_TRUE(HostMessages(WM_NCLBUTTONDOWN).empty());
    EXPECT_EQ(theGlobal.GetPrivateInt("CompUserSize", "CX", 0, kSettings), 250);
    EXPECT_EQ(theGlobal.GetPrivateInt("CompUserSize", "CY", 0, kSettings), 250);

    // Collapsed and restored: the stored size comes back.
    SendMessageA(panel, WM_DRAWOBJECT_NOTIFY, 302, 0);
    SendMessageA(panel, WM_DRAWOBJECT_NOTIFY, 102, 0);
    EXPECT_EQ(PanelSize().cx, 250);
    EXPECT_EQ(PanelSize().cy, 250);

    // A stored size out of the limits (another screen, an edited store) opens within them.
    theGlobal.WritePrivateInt("CompUserSize", "CX", 1000, kSettings);
    theGlobal.WritePrivateInt("CompUserSize", "CY", bottom + 500, kSettings);
    SendMessageA(panel, WM_DRAWOBJECT_NOTIFY, 302, 0);
    SendMessageA(panel, WM_DRAWOBJECT_NOTIFY, 102, 0);
    EXPECT_EQ(PanelSize().cx, 600);
    EXPECT_EQ(PanelSize().cy, bottom);
    theGlobal.WritePrivateInt("CompUserSize", "CX", 40, kSettings);
    SendMessageA(panel, WM_DRAWOBJECT_NOTIFY, 302, 0);
    SendMessageA(panel, WM_DRAWOBJECT_NOTIFY, 102, 0);
    EXPECT_EQ(PanelSize().cx, 160);
    MoveWindow(panel, 0, 0, 250, 250, TRUE);

    // A display change that leaves the panel taller than the work area shrinks it to the work area.
    MoveWindow(panel, 0, 0, 250, bottom + 80, TRUE);
    SendMessageA(panel, WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 1024));
    EXPECT_EQ(PanelSize().cy, bottom);
    EXPECT_EQ(HostMessages(8434).back().wParam, MAKEWPARAM(250, bottom));
    EXPECT_EQ(theGlobal.GetPrivateInt("CompUserSize", "CY", 0, kSettings), bottom);
}

// The cursor over the panel: a hand over a button, the size cursors over the grips.
TEST_F(ComponentPanel, CursorsOverButtonsAndGrips)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(WaitForTree(kDemoTree));
    const struct {
        POINT at;  // client point of the 200 x 300 panel
        LPCSTR cursor;
    } cases[] = {
        {{10, 10}, IDC_HAND},      // 300, the system menu
        {{152, 6}, IDC_HAND},      // 301, add
        {{20, 260}, IDC_HAND},     // 304, add
        {{60, 10}, IDC_ARROW},     // the top strip
        {{197, 297}, IDC_SIZENWSE},
        {{100, 297}, IDC_SIZENS},
        {{197, 100}, IDC_SIZEWE},
    };
    for (const auto& c : cases) {
        const POINT screen = ScreenOf(panel, c.at.x, c.at.y);
        SetCursorPos(screen.x, screen.y);
        SetCursor(nullptr);
        SendMessageA(panel, WM_SETCURSOR, reinterpret_cast<WPARAM>(panel), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, c.cursor)) << c.at.x << "," << c.at.y;
    }
}

// The mouse that hits no button and no grip drags the container as its caption would; a right
// click on the top strip asks for the favourites menu; a click on a button presses it.
TEST_F(ComponentPanel, MouseOutsideTheButtonsGoesToTheContainer)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(WaitForTree(kDemoTree));
    SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, At(60, 10));
    SendMessageA(panel, WM_MOUSEMOVE, MK_LBUTTON, At(62, 12));
    SendMessageA(panel, WM_LBUTTONUP, 0, At(62, 12));
    const std::vector<HostMessage> presses = HostMessages(WM_NCLBUTTONDOWN);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].wParam, static_cast<WPARAM>(HTCAPTION));
    const POINT pressed = ScreenOf(panel, 60, 10);
    EXPECT_EQ(presses[0].lParam, MAKELPARAM(pressed.x, pressed.y));
    const std::vector<HostMessage> moves = HostMessages(WM_NCMOUSEMOVE);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().wParam, static_cast<WPARAM>(HTCAPTION));

    const POINT menuPoint = ScreenOf(panel, 0, 18);
    SendMessageA(panel, WM_RBUTTONUP, 0, At(60, 5));
    SendMessageA(panel, WM_RBUTTONUP, 0, At(60, 120));
    EXPECT_EQ(container->Commands(), "taskbarcontrol showfavoritymenu");
    const CKSMPParser* favourites = Last(*container, "showfavoritymenu");
    ASSERT_NE(favourites, nullptr);
    EXPECT_EQ(favourites->GetInt("PointX"), menuPoint.x);
    EXPECT_EQ(favourites->GetInt("PointY"), menuPoint.y);

    // Button 300 (the system menu) pressed and released with the mouse.
    SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
    SendMessageA(panel, WM_LBUTTONUP, 0, At(10, 10));
    ASSERT_TRUE(wintest::PumpUntil([&] { return Last(*container, "showsystemmenu") != nullptr; }, 5s));
    EXPECT_EQ(Last(*container, "showsystemmenu")->GetInt("PointX"), menuPoint.x);
    EXPECT_EQ(Last(*container, "showsystemmenu")->GetInt("PointY"), menuPoint.y);
    EXPECT_EQ(HostMessages(WM_NCLBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Boxes(), "");
}

// The buttons and menu items that only tell the container, or open the service's pages.
TEST_F(ComponentPanel, ButtonsAndMenusForTheContainer)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(WaitForTree(kDemoTree));
    const struct {
        UINT message;
        WPARAM id;
        const char* command;
    } cases[] = {
        {WM_DRAWOBJECT_NOTIFY, 100, "showsystemmenu"}, {WM_DRAWOBJECT_NOTIFY, 300, "showsystemmenu"},
        {WM_DRAWOBJECT_NOTIFY, 103, "hide_program"},   {WM_DRAWOBJECT_NOTIFY, 303, "hide_program"},
        {WM_COMMAND, ID_COMP_SETTINGS, "show_option"}, {WM_COMMAND, ID_COMP_ABOUT, "aboutdlg"},
        {WM_COMMAND, ID_COMP_OPEN, "open"},            {WM_COMMAND, ID_COMP_LOGOFF, "logoff"},
        {WM_COMMAND, ID_COMP_EXIT, "exit"},
    };
    for (const auto& c : cases) {
        container->received.clear();
        SendMessageA(panel, c.message, c.id, 0);
        EXPECT_EQ(container->Commands(), c.command) << c.id;
    }

    SendMessageA(panel, WM_COMMAND, ID_COMP_MEMBER_INFO, 0);
    SendMessageA(panel, WM_COMMAND, ID_COMP_HOMEPAGE, 0);
    ASSERT_EQ(ShellCalls().size(), 2u);
    EXPECT_EQ(ShellCalls()[0].parameters, "http://www.kelvara.co.kr/html/login/login.jsp?app_id=demo@kelvara.test");
    EXPECT_EQ(ShellCalls()[1].parameters, "http://www.kelvara.co.kr");
    for (const ShellCall& call : ShellCalls()) {
        EXPECT_EQ(call.verb, "open");
        EXPECT_NE(call.file.find("iexplore"), std::string::npos) << call.file;
        EXPECT_EQ(call.show, SW_SHOW);
    }

    // Ctrl+O pressed in the tree reaches the panel's accelerators.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    container->received.clear();
    SetFocus(Tree());
    PostMessageA(Tree(), WM_KEYDOWN, 'O', 1);
    const bool settings = wintest::PumpUntil([&] { return container->Commands() == "show_option"; }, 5s);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_TRUE(settings) << container->Commands();
}

// "ReconnectToShell" is accepted and changes nothing; unknown commands are not served.
TEST_F(ComponentPanel, ReconnectToShellChangesNothing)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(WaitForTree(kDemoTree));
    const std::size_t told = container->received.size();
    const std::size_t hosted = HostMessages(8434).size();
    EXPECT_EQ(Command("ReconnectToShell"), 1);
    EXPECT_EQ(Command("no_such_command"), 0);
    wintest::PumpFor(300ms);
    EXPECT_EQ(TreeText(), kDemoTree);
    EXPECT_EQ(PanelSize().cx, 200);
    EXPECT_EQ(PanelSize().cy, 300);
    EXPECT_EQ(container->received.size(), told);
    EXPECT_EQ(HostMessages(8434).size(), hosted);
    EXPECT_EQ(Boxes(), "");
    EXPECT_TRUE(ShellCalls().empty());
}

// The window's end tells the container with the library's handle and keeps the open mode.
TEST_F(ComponentPanel, DestroyingTellsTheContainer)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(WaitForTree(kDemoTree));
    Close();
    const std::vector<HostMessage> closed = HostMessages(8334);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HMODULE>(closed[0].lParam), module);
    EXPECT_EQ(theGlobal.GetPrivateInt("Status", "Collaped", -1, kSettings), 0);
    // The handler name went with the window.
    EXPECT_EQ(Command("ReconnectToShell"), 0);

    // Closed before its list came (no sign-in to ask for the server): the panel still showed the
    // collapsed bar it starts as, but the open mode it was to take is what stays stored.
    lsin.reset();
    using CreateComponent = HWND(WINAPI*)(HWND, int, int);
    auto create = reinterpret_cast<CreateComponent>(reinterpret_cast<void*>(GetProcAddress(module, "Create")));
    panel = create(host, 0, 0);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(PanelSize().cx, 160);
    EXPECT_EQ(PanelSize().cy, 22);
    Close();
    EXPECT_EQ(theGlobal.GetPrivateInt("Status", "Collaped", -1, kSettings), 0);
}

// When the browser watcher or the data manager cannot be made, the start says which and ends the
// process with exit code 1 (in a child process, which the start ends); a sockets layer that does
// not start is said and Create gives no window.
TEST(ComponentStart, AWindowThatCannotBeMadeEndsTheProcess)
{
    const struct {
        const char* refused;
        const char* box;
        DWORD exit;  // 4: Create gave no window, the process goes on
    } cases[] = {
        {"WebBrowserEvent", "오류|WebBrowserEvent 생성 실패.", 1},
        {"ATLN_DATA_MGR", "오류|URL 정보 manager 생성 실패.", 1},
        {"WSAStartup", "오류|Windows 소켓 초기화에 실패하였습니다.", 4},
    };
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    for (const auto& c : cases) {
        const std::string out = std::string(base) + "component_start_" + std::to_string(GetCurrentProcessId()) + ".txt";
        DeleteFileA(out.c_str());
        wintest::ChildProcess probe("component_start_probe.exe " + std::string(c.refused) + " \"" + out + "\"",
                                    wintest::TestBinFolder());
        ASSERT_NE(probe.Id(), 0u);
        EXPECT_EQ(probe.WaitExit(30000), c.exit) << c.refused;
        std::string shown;
        if (FILE* in = std::fopen(out.c_str(), "rb")) {
            char line[512];
            while (std::fgets(line, sizeof line, in)) shown += line;
            std::fclose(in);
        }
        DeleteFileA(out.c_str());
        const std::string expected = std::string(c.box) + "|" + std::to_string(MB_OK | MB_ICONERROR) + "\n";
        EXPECT_NE(shown.find(expected), std::string::npos) << c.refused << ": " << shown;
    }
}

}  // namespace
}  // namespace comptest
