// fw::Menu: building a popup menu and choosing from it with keys posted to the menu window
// (the class "#32768") by another thread, as a user would.
#include "framework/menu.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "framework/window.h"
#include "tests/support/window_search_win.h"

namespace {

// Waits for this process's visible popup menu window and posts keys to it. Gives up after 5 s.
std::thread PressKeys(std::vector<WPARAM> keys)
{
    return std::thread([keys = std::move(keys)] {
        if (HWND menu = wintest::WaitForOwnWindow("#32768"))
            for (WPARAM key : keys) PostMessageA(menu, WM_KEYDOWN, key, 0);
    });
}

fw::Menu SampleMenu()
{
    fw::Menu menu = fw::Menu::CreatePopup();
    menu.AppendItem(10, "열기");
    menu.AppendSeparator();
    menu.AppendItem(20, "로그인 상태 유지", true);
    menu.AppendItem(30, "사용 불가", false, false);
    menu.AppendItem(40, "끝내기");
    return menu;
}

TEST(PopupMenu, TrackReturnsTheChosenCommand)
{
    fw::Window owner;
    ASSERT_TRUE(owner.Create(0, "메뉴 주인", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200));
    struct Case {
        std::vector<WPARAM> keys;
        UINT chosen;
    } cases[] = {
        {{VK_DOWN, VK_RETURN}, 10},
        {{VK_DOWN, VK_DOWN, VK_RETURN}, 20},            // the separator is skipped
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 40},
        {{VK_UP, VK_RETURN}, 40},                       // up from nothing wraps to the last item
        {{VK_ESCAPE}, 0},
    };
    for (const auto& c : cases) {
        fw::Menu menu = SampleMenu();
        std::thread driver = PressKeys(c.keys);
        EXPECT_EQ(menu.Track(owner.Hwnd(), POINT{50, 50}), c.chosen);
        driver.join();
    }
}

TEST(PopupMenu, ItemStateAndSubmenus)
{
    fw::Menu menu = SampleMenu();
    EXPECT_EQ(menu.Count(), 5);
    EXPECT_TRUE(menu.IsChecked(20));
    EXPECT_TRUE(menu.Check(20, false));
    EXPECT_FALSE(menu.IsChecked(20));
    EXPECT_FALSE(menu.IsEnabled(30));
    EXPECT_TRUE(menu.Enable(30, true));
    EXPECT_TRUE(menu.IsEnabled(30));
    EXPECT_FALSE(menu.IsChecked(999));

    fw::Menu sub = fw::Menu::CreatePopup();
    sub.AppendItem(50, "하위 항목");
    const HMENU subHandle = sub.Get();
    ASSERT_TRUE(menu.AppendSubmenu(std::move(sub), "더 보기"));
    EXPECT_FALSE(sub) << "the parent owns the submenu now";
    EXPECT_EQ(GetSubMenu(menu.Get(), 5), subHandle);
    EXPECT_TRUE(IsMenu(subHandle));
}

}  // namespace
