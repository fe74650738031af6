// CMyToolTipCtrl: tools, colours, delays, margins, width and tracking through the control.
#include "util/my_tool_tip_ctrl.h"

#include <gtest/gtest.h>

#include "controls_test_resource.h"
#include "framework/dialog.h"

namespace {

class ToolTipCtrlTest : public ::testing::Test {
protected:
    // Each case gets a parentless dialog built from IDD_RICH_BUTTONS and a tooltip control created
    // for it. A failure in either ends the case in SetUp.
    void SetUp() override
    {
        ASSERT_TRUE(dialog.Create(nullptr));
        ASSERT_TRUE(tips.Create(dialog.Hwnd()));
    }
    fw::Dialog dialog{IDD_RICH_BUTTONS};
    CMyToolTipCtrl tips;
};

TEST_F(ToolTipCtrlTest, ToolsAreAddedAndRemoved)
{
    HWND button = dialog.GetItem(IDC_RICH_OK);
    // Multibyte text has to come back from ToolText byte for byte.
    EXPECT_TRUE(tips.AddWindowTool(button, "확인 버튼입니다"));
    // A rectangle tool is known by its window and id, here 7. A window tool is known by its window
    // handle alone.
    EXPECT_TRUE(tips.AddRectTool(dialog.Hwnd(), "영역", RECT{0, 0, 40, 20}, 7));
    EXPECT_EQ(tips.ToolCount(), 2);
    EXPECT_EQ(tips.ToolText(button), "확인 버튼입니다");
    EXPECT_EQ(tips.ToolText(7), "영역");
    // The control is created with the topmost style.
    EXPECT_TRUE(GetWindowLongA(tips.Hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);

    tips.DelWindowTool(button);
    EXPECT_EQ(tips.ToolCount(), 1);
    // Same window, id 8: no tool matches, so the count stays at 1.
    tips.DelRectTool(dialog.Hwnd(), 8);
    EXPECT_EQ(tips.ToolCount(), 1) << "another id is another tool";
    tips.DelRectTool(dialog.Hwnd(), 7);
    EXPECT_EQ(tips.ToolCount(), 0);
}

TEST_F(ToolTipCtrlTest, SettersReturnThePreviousValue)
{
    // The first call sets a known value, so the second call's return can be checked as the
    // previous value.
    tips.SetBkColor(RGB(1, 2, 3));
    EXPECT_EQ(tips.SetBkColor(RGB(250, 250, 210)), RGB(1, 2, 3));
    EXPECT_EQ(tips.GetBkColor(), RGB(250, 250, 210));
    tips.SetTextColor(RGB(4, 5, 6));
    EXPECT_EQ(tips.SetTextColor(RGB(0, 0, 128)), RGB(4, 5, 6));
    EXPECT_EQ(tips.GetTextColor(), RGB(0, 0, 128));

    tips.SetMaxTipWidth(150);
    EXPECT_EQ(tips.SetMaxTipWidth(300), 150);
    EXPECT_EQ(tips.GetMaxTipWidth(), 300);

    tips.SetMargin(RECT{1, 2, 3, 4});
    const RECT previous = tips.SetMargin(RECT{5, 6, 7, 8});
    // RECT has no ==, so the four fields are summed. 10 means the previous margin was 1, 2, 3, 4.
    EXPECT_EQ(previous.left + previous.top + previous.right + previous.bottom, 1 + 2 + 3 + 4);
    const RECT margin = tips.GetMargin();
    EXPECT_EQ(margin.left, 5);
    EXPECT_EQ(margin.bottom, 8);
}

TEST_F(ToolTipCtrlTest, DelaysOnlyForTheThreeKinds)
{
    for (DWORD which : {TTDT_RESHOW, TTDT_AUTOPOP, TTDT_INITIAL}) {
        SCOPED_TRACE(which);
        tips.SetDelayTime(which, 321);
        EXPECT_EQ(tips.SetDelayTime(which, 654), 321);
        EXPECT_EQ(tips.GetDelayTime(which), 654);
    }
    const int initial = tips.GetDelayTime(TTDT_INITIAL);
    // 0, 4 and 0xFFFFFFFF are none of the three kinds. Both the set and the get return -1, and
    // nothing changes, as the next check confirms.
    for (DWORD which : {0u, 4u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(which);
        EXPECT_EQ(tips.SetDelayTime(which, 500), -1);
        EXPECT_EQ(tips.GetDelayTime(which), -1);
    }
    EXPECT_EQ(tips.GetDelayTime(TTDT_INITIAL), initial) << "nothing changed";
}

TEST_F(ToolTipCtrlTest, TrackingShowsTheTipWhereAsked)
{
    TOOLINFOA info{};
    // A tracking tool needs TTF_TRACK, so it is added with TTM_ADDTOOLA directly. TTF_ABSOLUTE
    // puts the tip at the tracked point itself.
    info.cbSize = TTTOOLINFOA_V1_SIZE;
    info.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    info.hwnd = dialog.Hwnd();
    info.uId = 9;
    char text[] = "따라다니는 도움말";
    info.lpszText = text;
    ASSERT_TRUE(SendMessageA(tips.Hwnd(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
    // The position is set before activation, so the tip first appears there.
    tips.TrackPosition(POINT{300, 200});
    tips.TrackActivate(TRUE, info);
    EXPECT_TRUE(IsWindowVisible(tips.Hwnd()));
    // The control may shift the window by its border; the shift stays the same as it moves.
    RECT first{}, second{};
    GetWindowRect(tips.Hwnd(), &first);
    EXPECT_NEAR(first.left, 300, 2);
    EXPECT_NEAR(first.top, 200, 2);
    // The two-int overload moves the tip by 10 and 20, and the window's offset must match exactly.
    tips.TrackPosition(310, 220);
    GetWindowRect(tips.Hwnd(), &second);
    EXPECT_EQ(second.left - first.left, 10);
    EXPECT_EQ(second.top - first.top, 20);
    // Deactivating with the same tool hides the window.
    tips.TrackActivate(FALSE, info);
    EXPECT_FALSE(IsWindowVisible(tips.Hwnd()));
}

}  // namespace
