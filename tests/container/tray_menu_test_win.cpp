// The tray icon, its clicks and the two popup menus, and the window commands of the main dialog.
// A menu or modal box blocks the test's thread while it is open, so a driver thread waits for
// it, reads it and answers with posted keys or clicks.
#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "clientsocket/socket_fixture_win.h"
#include "container/container_resource.h"
#include "container/web_page.h"
#include "container_fixture_win.h"
#include "tests/support/import_hook_win.h"
#include "tests/support/message_pump_win.h"
#include "tests/support/window_search_win.h"

namespace {

using wintest::FindOwnWindow;
using wintest::WaitForOwnWindow;

// What the container asks of the shell's tray: "action:tip" of each call.
std::vector<std::string> g_trayCalls;
wintest::ImportHook* g_trayHook = nullptr;

BOOL WINAPI RecordTray(DWORD action, PNOTIFYICONDATAA data)
{
    g_trayCalls.push_back(std::to_string(action) + ":" + data->szTip);
    return reinterpret_cast<decltype(&Shell_NotifyIconA)>(g_trayHook->Original())(action, data);
}

// The items of a menu: their texts, "-" for a separator, "~" before a greyed one, and the
// items of a submenu in brackets after its own.
std::string Items(HMENU menu)
{
    std::string items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = {};
        const UINT state = GetMenuState(menu, i, MF_BYPOSITION);
        if (!items.empty()) items += "|";
        if (state & MF_SEPARATOR) {
            items += "-";
            continue;
        }
        GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
        items += std::string((state & MF_GRAYED) ? "~" : "") + text;
        if (HMENU sub = GetSubMenu(menu, i)) items += "[" + Items(sub) + "]";
    }
    return items;
}

// Waits on its own thread for the process's popup menu, notes its items and where it opened,
// then posts the keys.
class MenuDriver {
public:
    explicit MenuDriver(std::vector<WPARAM> keys, std::function<void(HWND)> whileOpen = nullptr)
        : m_thread([this, keys, whileOpen] {
              HWND menu = WaitForOwnWindow("#32768");
              if (!menu) return;
              items = Items(reinterpret_cast<HMENU>(SendMessageA(menu, 0x01E1 /* MN_GETHMENU */, 0, 0)));
              GetWindowRect(menu, &place);
              opened = true;
              if (whileOpen) whileOpen(menu);
              for (WPARAM key : keys) PostMessageA(menu, WM_KEYDOWN, key, 0);
          })
    {
    }
    ~MenuDriver() { Join(); }
    void Join()
    {
        if (m_thread.joinable()) m_thread.join();
    }

    std::string items;  // empty when no menu opened; read after Join
    RECT place{};
    std::atomic<bool> opened{false};  // may be read while the driver runs

private:
    std::thread m_thread;
};

const std::vector<WPARAM> kEscape{VK_ESCAPE};
const char* const kMenuBefore = "Kelvara에 대하여... (&I)|Kelvara 홈페이지|-|열기 (&O)|~로그아웃 (&L)|종료 (&C)";

class TrayMenu : public ContainerFixture {
protected:
    void SignedIn(std::vector<TestComponent> components = {{"a", ""}, {"b", ""}})
    {
        Install(components);
        Open();
        ASSERT_EQ(SignIn(), 1);
    }
    void ShowMenu(const char* command, int x = -1, int y = -1)
    {
        CKSMPParser show("KELVARA_COMP", "CONTAINER_DLG", command);
        show.SetInt("PointX", x);
        show.SetInt("PointY", y);
        Execute(&show, 1);
    }
    void Tray(LPARAM event, WPARAM id = kTrayIconId) { SendMessageA(Window(), WM_TRAYICON_NOTIFY, id, event); }
};

TEST_F(TrayMenu, SystemMenuBeforeAndAfterSignIn)
{
    Install({{"a", ""}, {"b", ""}});
    Open();
    SetCursorPos(300, 320);
    {
        MenuDriver driver(kEscape);
        ShowMenu("ShowSystemMenu", 100, -1);  // either coordinate -1: at the cursor
        driver.Join();
        EXPECT_EQ(driver.items, kMenuBefore);
        EXPECT_EQ(driver.place.left, 300);
        EXPECT_EQ(driver.place.top, 320);
    }
    EXPECT_FALSE(dialog->MenuShowing());
    ASSERT_EQ(SignIn(), 1);
    MenuDriver driver(kEscape);
    ShowMenu("ShowSystemMenu", 200, 210);
    driver.Join();
    EXPECT_EQ(driver.items,
              "새 즐겨찾기 추가 (Ctrl-N)|즐겨찾기 리스트[즐겨찾기 a|즐겨찾기 b]|-|회원정보 변경|환경설정 (Ctrl-O)|-|"
              "Kelvara에 대하여... (&I)|Kelvara 홈페이지|-|열기 (&O)|로그아웃 (&L)|종료 (&C)");
    EXPECT_EQ(driver.place.left, 200);
    EXPECT_EQ(driver.place.top, 210);
    EXPECT_TRUE(received.empty()) << "a dismissed menu runs nothing";
}

TEST_F(TrayMenu, ChosenItemsRunTheirMessages)
{
    SignedIn();
    std::vector<std::string> pages;
    ScopedWebPageHandler web([&](const std::string& address) { pages.push_back(address); });
    struct Case {
        const char* command;
        std::vector<WPARAM> keys;
        const char* page;      // the page opened, or null
        const char* received;  // what reached a stand-in, or null
    } cases[] = {
        {"ShowSystemMenu", {VK_DOWN, VK_RETURN}, nullptr, "kelvara_comp/addurl"},
        {"ShowSystemMenu", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, nullptr, "favorite_sink/open_favorite/b"},
        {"ShowSystemMenu", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN},
         "http://www.kelvara.co.kr/html/login/login.jsp?app_id=demo@kelvara.test", nullptr},
        {"ShowSystemMenu", {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN},
         "http://www.kelvara.co.kr", nullptr},
        {"ShowFavorityMenu", {VK_DOWN, VK_DOWN, VK_RETURN}, nullptr, "favorite_sink/open_favorite/a"},
        {"ShowFavorityMenu", {VK_DOWN, VK_RETURN}, nullptr, "kelvara_comp/addurl"},
    };
    for (const Case& c : cases) {
        pages.clear();
        received.clear();
        MenuDriver driver(c.keys);
        ShowMenu(c.command, 100, 100);
        driver.Join();
        ASSERT_FALSE(driver.items.empty()) << c.command;
        if (c.page) {
            ASSERT_EQ(pages.size(), 1u);
            EXPECT_EQ(pages[0], c.page);
        } else {
            EXPECT_TRUE(pages.empty());
        }
        if (c.received) {
            ASSERT_EQ(received.size(), 1u) << c.received;
            EXPECT_EQ(received[0], c.received);
        } else {
            EXPECT_TRUE(received.empty());
        }
    }
    MenuDriver favorites(kEscape);
    ShowMenu("ShowFavorityMenu", 100, 100);
    favorites.Join();
    EXPECT_EQ(favorites.items, "새 즐겨찾기 추가 (Ctrl-N)|-|즐겨찾기 a|즐겨찾기 b");

    // The last item quits.
    MenuDriver quit({VK_UP, VK_RETURN});
    ShowMenu("ShowSystemMenu", 100, 100);
    quit.Join();
    EXPECT_TRUE(WaitClosed());
}

TEST_F(TrayMenu, TrayClicks)
{
    Install({{"a", ""}});
    Open();
    // Right button and the taskbar's right click open the menu at once.
    for (UINT message : {static_cast<UINT>(WM_TRAYICON_NOTIFY), static_cast<UINT>(WM_TASKBAR_RBUTTON)}) {
        MenuDriver driver(kEscape);
        if (message == WM_TRAYICON_NOTIFY)
            Tray(WM_RBUTTONUP);
        else
            SendMessageA(Window(), WM_TASKBAR_RBUTTON, 0, 0);
        driver.Join();
        EXPECT_EQ(driver.items, kMenuBefore) << message;
    }

    // A right click while the menu is open opens no second one.
    bool second = false;
    MenuDriver nested(kEscape, [&](HWND first) {
        PostMessageA(Window(), WM_TRAYICON_NOTIFY, kTrayIconId, WM_RBUTTONUP);
        second = wintest::WaitUntil(
            [&] {
                HWND menu = FindOwnWindow("#32768");
                return menu && menu != first;
            },
            std::chrono::milliseconds(300));
    });
    Tray(WM_RBUTTONUP);
    nested.Join();
    EXPECT_FALSE(second);

    // Another icon's clicks are not this one's.
    Tray(WM_LBUTTONDOWN, kTrayIconId + 1);
    Tray(WM_LBUTTONDBLCLK, kTrayIconId + 1);
    EXPECT_FALSE(IsWindowVisible(Window()));

    // A double click opens the window instead of the menu.
    Tray(WM_LBUTTONDOWN);
    Tray(WM_LBUTTONDBLCLK);
    EXPECT_TRUE(IsWindowVisible(Window()));
    EXPECT_FALSE(sockettest::PumpUntil([] { return FindOwnWindow("#32768") != nullptr; },
                                       static_cast<int>(GetDoubleClickTime()) + 300));

    // A single click opens the menu once the double-click time has passed.
    MenuDriver single(kEscape);
    const DWORD start = GetTickCount();
    Tray(WM_LBUTTONDOWN);
    ASSERT_TRUE(sockettest::PumpUntil([&] { return single.opened.load(); }, 5000));
    single.Join();
    EXPECT_EQ(single.items, kMenuBefore);
    EXPECT_GE(GetTickCount() - start, GetDoubleClickTime() - 20);
}

TEST_F(TrayMenu, IconAndTipFollowTheSignInAndTheShellRestart)
{
    Install({{"a", ""}});
    Open();
    EXPECT_EQ(dialog->TrayIconId(), IDI_TRAY);
    EXPECT_EQ(dialog->TrayTip(), "Kelvara");
    // 9 bytes of "Kelvara (" then double-byte characters: byte 63 would split one.
    std::string id;
    for (int i = 0; i < 30; ++i) id += "\xB0\xA1";
    SetGlobalString("USER_ID", id.c_str());
    wintest::ImportHook hook(GetModuleHandleA(nullptr), "shell32.dll", "Shell_NotifyIconA",
                             reinterpret_cast<void*>(&RecordTray));
    ASSERT_TRUE(hook);
    g_trayHook = &hook;
    g_trayCalls.clear();
    ASSERT_EQ(SignIn(), 1);
    EXPECT_EQ(dialog->TrayIconId(), IDI_TRAY_SIGNED_IN);
    EXPECT_EQ(dialog->TrayTip(), "Kelvara (" + id.substr(0, 54));

    SendMessageA(Window(), RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    EXPECT_EQ(received, std::vector<std::string>{"kelvara_comp/reconnecttoshell"});
    EXPECT_EQ(dialog->TrayIconId(), IDI_TRAY_SIGNED_IN);
    EXPECT_EQ(dialog->TrayTip(), "Kelvara (" + id.substr(0, 54));
    // The shell hears of the sign-in once the windows are painted, once; of its restart at once.
    const std::string tip = ":Kelvara (" + id.substr(0, 54);
    EXPECT_TRUE(wintest::PumpUntil([&] { return g_trayCalls.size() >= 2; }, std::chrono::seconds(5)));
    EXPECT_EQ(g_trayCalls, (std::vector<std::string>{std::to_string(NIM_ADD) + tip, std::to_string(NIM_MODIFY) + tip}));
    g_trayHook = nullptr;
}

TEST_F(TrayMenu, MenuFocusAndCloseMessagesFindTheOpenMenu)
{
    Install({{"a", ""}});
    Open();
    // A component asks to close the open menu: it closes without running an item.
    MenuDriver driver({}, [&](HWND) { PostMessageA(Window(), WM_CLOSE_POPUP_MENU, 0, 0); });
    ShowMenu("ShowSystemMenu", 100, 100);
    driver.Join();
    EXPECT_EQ(driver.items, kMenuBefore);
    EXPECT_TRUE(IsWindow(Window()));
    // Without an open menu both do nothing.
    SendMessageA(Window(), WM_CLOSE_POPUP_MENU, 0, 0);
    SendMessageA(Window(), WM_MENU_FOCUS, 0, 0);
    EXPECT_TRUE(IsWindow(Window()));
}

TEST_F(TrayMenu, WindowCommands)
{
    SignedIn({{"a", ""}});
    CKSMPParser caption("FAVORITE_SINK", "CONTAINER_DLG", "setcaption");
    caption.SetString("caption", "Kelvara (demo)");
    Execute(&caption, 1);
    char text[64] = {};
    GetWindowTextA(Window(), text, sizeof text);
    EXPECT_STREQ(text, "Kelvara (demo)");

    Send("hide_program");
    EXPECT_FALSE(IsWindowVisible(Window()));
    Send("open");
    EXPECT_TRUE(IsWindowVisible(Window()));
    EXPECT_FALSE(IsIconic(Window()));

    // The switch hides and shows the window; the user's keyboard stays with it.
    SetActiveWindow(Window());
    for (int show : {1, 0}) {
        CKSMPParser taskbar("FAVORITE_SINK", "CONTAINER_DLG", "TaskbarControl");
        taskbar.SetInt("Show", show);
        Execute(&taskbar, 1);
        const LONG_PTR ex = GetWindowLongPtrA(Window(), GWL_EXSTYLE);
        EXPECT_EQ((ex & WS_EX_APPWINDOW) != 0, show == 1);
        EXPECT_EQ((ex & WS_EX_TOOLWINDOW) != 0, show == 0);
        EXPECT_TRUE(IsWindowVisible(Window()));
        EXPECT_EQ(GetActiveWindow(), Window());
    }

    const bool top = dialog->AlwaysOnTop();
    for (bool expected : {!top, top}) {
        Send("always_on_top");
        EXPECT_EQ(dialog->AlwaysOnTop(), expected);
        EXPECT_EQ((GetWindowLongPtrA(Window(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, expected);
        EXPECT_NE(ReadStore("USER_SETTING_OPTION_INFO").find(expected ? "AlwaysOnTop=1" : "AlwaysOnTop=0"),
                  std::string::npos);
    }

    CKSMPParser unknown = Send("no_such_command");
    EXPECT_FALSE(unknown.IsReturnPacket());
}

TEST_F(TrayMenu, AboutBoxAndOptionsRunModally)
{
    SignedIn({{"a", ""}});
    struct Case {
        const char* command;
        const char* caption;
        int button;
    } cases[] = {{"AboutDlg", "About Kelvara", IDOK}, {"show_option", "환경설정", IDCANCEL}};
    for (const Case& c : cases) {
        std::string texts;
        std::thread closer([&] {
            HWND box = WaitForOwnWindow("#32770", c.caption);
            if (!box) return;
            EnumChildWindows(
                box,
                [](HWND child, LPARAM param) -> BOOL {
                    char text[128] = {};
                    GetWindowTextA(child, text, sizeof text);
                    *reinterpret_cast<std::string*>(param) += std::string(text) + "|";
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&texts));
            PostMessageA(GetDlgItem(box, c.button), BM_CLICK, 0, 0);
        });
        Send(c.command);
        closer.join();
        EXPECT_FALSE(texts.empty()) << c.caption;
        if (c.button == IDOK)
            EXPECT_NE(texts.find("|버젼 :|1.0 (빌드:0205)|http://www.kelvara.co.kr|확인|"), std::string::npos) << texts;
    }
}

TEST_F(TrayMenu, SnapsToTheWorkAreaEdgesAndRemembersTheLastPosition)
{
    SignedIn({{"a", ""}});
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT client{};
    GetClientRect(Window(), &client);
    struct Case {
        int x, y;
        LONG expectedX, expectedY;
    } cases[] = {
        {7, 300, 0, 300},
        {400, -9, 400, 0},
        {work.right - client.right - 7, 300, work.right - client.right, 300},
        {work.right - client.right - 11, 300, work.right - client.right - 11, 300},
        {400, work.bottom - client.bottom + 5, 400, work.bottom - client.bottom},
    };
    for (const Case& c : cases) {
        SetWindowPos(Window(), nullptr, c.x, c.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT frame{};
        GetWindowRect(Window(), &frame);
        EXPECT_EQ(frame.left, c.expectedX) << c.x;
        EXPECT_EQ(frame.top, c.expectedY) << c.y;
        EXPECT_EQ(dialog->LastMovedPosition().x, c.expectedX);
        EXPECT_EQ(dialog->LastMovedPosition().y, c.expectedY);
    }
    // Moved out of sight above and left of the screen: not a place to come back to.
    SetWindowPos(Window(), nullptr, -3000, -3000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(dialog->LastMovedPosition().x, 400);
}

}  // namespace
