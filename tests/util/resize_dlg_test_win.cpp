// CResizeDlg: controls follow their rates of the change in size; the first size is the least.
#include "util/resize_dlg.h"

#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "tests/support/message_pump_win.h"
#include "controls_test_resource.h"

namespace {

// The rates are registered after the base OnInitDialog. The flag is set only when the base's
// posted OnPostInitDlg runs, which is when the starting size is recorded.
class LayoutDialog : public CResizeDlg {
public:
    LayoutDialog() : CResizeDlg(IDD_RESIZE) {}
    bool initialised = false;

protected:
    bool OnInitDialog() override
    {
        const bool result = CResizeDlg::OnInitDialog();
        // Sizes in pixels, independent of the dialog font.
        SetWindowPos(GetItem(IDC_RESIZE_MOVE), nullptr, 200, 150, 60, 20, SWP_NOZORDER);
        SetWindowPos(GetItem(IDC_RESIZE_SIZE), nullptr, 10, 10, 100, 20, SWP_NOZORDER);
        // Rates are percentages of the change in dialog size. The move control follows all of the
        // width change and none of the height change. The size control widens by half the width
        // change and heightens by the whole height change. The fixed control stays put.
        MoveXYRate(IDC_RESIZE_MOVE, 100, 0);
        SizeXYRate(GetItem(IDC_RESIZE_SIZE), 50, 100);
        MoveXYRate(IDC_RESIZE_FIXED, 0, 0);
        return result;
    }
    BOOL OnPostInitDlg() override
    {
        initialised = true;
        return CResizeDlg::OnPostInitDlg();
    }
};

RECT ClientRectOf(HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    // Mapping the rectangle's two corners from the screen to the parent gives client coordinates
    // that can be compared with the pixel values set above.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

class ResizeDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dialog.Create(nullptr));
        // Waiting for the posted initialisation makes initial the size the dialog treats as its
        // least.
        ASSERT_TRUE(wintest::PumpUntil([&] { return dialog.initialised; })) << "the posted initialisation ran";
        GetWindowRect(dialog.Hwnd(), &initial);
    }
    void Grow(int dx, int dy)
    {
        // Sizes are always taken from initial rather than the current size, so each step is
        // absolute and a final 0,0 restores the layout.
        SetWindowPos(dialog.Hwnd(), nullptr, 0, 0, initial.right - initial.left + dx, initial.bottom - initial.top + dy,
                     SWP_NOMOVE | SWP_NOZORDER);
    }
    LayoutDialog dialog;
    RECT initial{};
};

TEST_F(ResizeDlgTest, ControlsFollowTheirRates)
{
    const RECT fixedBefore = ClientRectOf(dialog.GetItem(IDC_RESIZE_FIXED));
    struct Step { int dx, dy; RECT move, size; };
    // For 15,3 the move control goes to 200+15, and the size control becomes 100+7 wide (half of
    // 15, truncated) and 20+3 high, which gives 117,33. A height change never moves the move
    // control's top.
    const Step steps[] = {
        {40, 0, {240, 150, 300, 170}, {10, 10, 130, 30}},
        {30, 10, {230, 150, 290, 170}, {10, 10, 125, 40}},   // 115 x 30: half the width, all the height
        {-0, 25, {200, 150, 260, 170}, {10, 10, 110, 55}},
        {15, 3, {215, 150, 275, 170}, {10, 10, 117, 33}},    // 7.5 truncated to 7
        {0, 0, {200, 150, 260, 170}, {10, 10, 110, 30}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.dx << ", " << step.dy);
        Grow(step.dx, step.dy);
        const RECT move = ClientRectOf(dialog.GetItem(IDC_RESIZE_MOVE));
        const RECT size = ClientRectOf(dialog.GetItem(IDC_RESIZE_SIZE));
        EXPECT_EQ(move.left, step.move.left);
        EXPECT_EQ(move.top, step.move.top);
        EXPECT_EQ(move.right - move.left, 60) << "a move keeps the size";
        EXPECT_EQ(size.left, step.size.left) << "a size keeps the place";
        EXPECT_EQ(size.right - size.left, step.size.right - step.size.left);
        EXPECT_EQ(size.bottom - size.top, step.size.bottom - step.size.top);
        const RECT fixed = ClientRectOf(dialog.GetItem(IDC_RESIZE_FIXED));
        EXPECT_EQ(fixed.left, fixedBefore.left);
        EXPECT_EQ(fixed.top, fixedBefore.top);
    }
}

TEST_F(ResizeDlgTest, FirstSizeIsTheLeast)
{
    MINMAXINFO info{};
    // Once initialised, the dialog answers the query with its starting window size as the minimum
    // tracking size.
    SendMessageA(dialog.Hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, initial.right - initial.left);
    EXPECT_EQ(info.ptMinTrackSize.y, initial.bottom - initial.top);
}

TEST(ResizeDlgBeforeInit, NoMinimumUntilTheSizeIsKnown)
{
    // A dialog that never ran its posted initialisation leaves the system's minimum alone.
    LayoutDialog dialog;
    ASSERT_TRUE(dialog.Create(nullptr));
    MINMAXINFO info{};
    info.ptMinTrackSize = {7, 9};
    SendMessageA(dialog.Hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 7);
    EXPECT_EQ(info.ptMinTrackSize.y, 9);
    EXPECT_FALSE(dialog.MoveXYRate(12345, 100, 100)) << "no such control";
}

}  // namespace
