// fw::ToolTip: tools for child windows and rectangles, with CP949 text.
#include "framework/tool_tip.h"

#include "controls_fixture.h"

namespace {

using ToolTipTest = ControlsTest;

TEST_F(ToolTipTest, ToolsKeepAndUpdateTheirText)
{
    fw::ToolTip tips = fw::ToolTip::Create(dialog.Hwnd());
    ASSERT_TRUE(tips);
    // The dialog owns the tooltip window, which is why destroying the dialog at the end also
    // destroys the tooltip.
    EXPECT_EQ(GetWindow(tips.Hwnd(), GW_OWNER), dialog.Hwnd());

    HWND edit = Item(IDC_TEST_EDIT);
    ASSERT_TRUE(tips.AddTool(edit, "사용자 이름을 입력하세요"));
    // Besides window tools, a tool can be a numeric id with a rectangle. The id 7 is how the tests
    // find it again below.
    ASSERT_TRUE(tips.AddTool(7, RECT{0, 0, 50, 20}, "영역 도움말"));
    EXPECT_EQ(tips.ToolCount(), 2);
    EXPECT_EQ(tips.ToolText(edit), "사용자 이름을 입력하세요");
    EXPECT_EQ(tips.ToolText(7), "영역 도움말");

    // The new text is longer than the tool's first text, so the update must carry a text that
    // grows.
    const std::string longer = "긴 도움말: " + std::string(60, 'w');
    tips.UpdateText(edit, longer);
    EXPECT_EQ(tips.ToolText(edit), longer);
    tips.UpdateText(7, "바뀐 도움말");
    EXPECT_EQ(tips.ToolText(7), "바뀐 도움말");

    tips.RemoveTool(edit);
    EXPECT_EQ(tips.ToolCount(), 1);

    const HWND tipWindow = tips.Hwnd();
    DestroyWindow(dialog.Hwnd());
    EXPECT_FALSE(IsWindow(tipWindow)) << "the tooltip goes with its owner";
}

}  // namespace
