// Edit, button, check box and static wrappers over real controls, with CP949 text.
#include "framework/button.h"
#include "framework/check_box.h"
#include "framework/edit.h"
#include "framework/static_text.h"

#include "controls_fixture.h"

namespace {

using EditTest = ControlsTest;

TEST_F(EditTest, TextRoundTripsCp949)
{
    // ASSERT rather than EXPECT: if no control is bound, every later call in the test would check
    // nothing.
    fw::Edit edit(dialog.Hwnd(), IDC_TEST_EDIT);
    ASSERT_TRUE(edit);
    // The cases include an empty string and a 3000-byte text that ends in a double-byte character,
    // so the read-back must handle both sizes.
    const std::string cases[] = {"홍길동", "abc 가나다 123", "", std::string(3000, 'x') + "끝", "갂갛"};
    for (const auto& text : cases) {
        ASSERT_TRUE(edit.SetText(text));
        EXPECT_EQ(edit.Text(), text);
    }
    fw::Static label(dialog.Hwnd(), IDC_TEST_STATIC);
    EXPECT_EQ(label.Text(), "이름");
    label.SetText("비밀번호");
    EXPECT_EQ(label.Text(), "비밀번호");
}

TEST_F(EditTest, SelectionReplaceAndModes)
{
    fw::Edit edit(dialog.Hwnd(), IDC_TEST_EDIT);
    edit.SetText("hello world");
    edit.SetSelection(6, 11);
    EXPECT_EQ(edit.Selection().start, 6);
    EXPECT_EQ(edit.Selection().end, 11);
    // The selection from 6 to 11 covers "world". Replacing it keeps "hello " and appends the new
    // text.
    edit.ReplaceSelection("세계");
    EXPECT_EQ(edit.Text(), "hello 세계");
    edit.SelectAll();
    EXPECT_EQ(edit.Selection().start, 0);
    // The end is only checked against 6, the length of "hello ". This way the test does not depend
    // on how the control counts the two Korean characters.
    EXPECT_GT(edit.Selection().end, 6);

    edit.SetReadOnly(true);
    EXPECT_TRUE(edit.IsReadOnly());
    edit.SetReadOnly(false);
    EXPECT_FALSE(edit.IsReadOnly());

    edit.SetPasswordChar('*');
    EXPECT_EQ(edit.PasswordChar(), '*');
    EXPECT_EQ(edit.Text(), "hello 세계") << "the mask is display only";
    edit.SetPasswordChar(0);
    EXPECT_EQ(edit.PasswordChar(), 0);

    edit.SetLimit(10);
    EXPECT_EQ(edit.Limit(), 10);
}

TEST_F(EditTest, ButtonClickReachesTheDialogAndCheckBoxKeepsState)
{
    fw::Button button(dialog.Hwnd(), IDC_TEST_BUTTON);
    EXPECT_EQ(button.Text(), "누르기");
    button.Click();
    button.Click();
    // Each Click must reach the dialog's handler exactly once.
    EXPECT_EQ(dialog.clicks, 2);
    button.Enable(false);
    EXPECT_FALSE(button.IsEnabled());

    fw::CheckBox check(dialog.Hwnd(), IDC_TEST_CHECK);
    EXPECT_FALSE(check.IsChecked());
    check.SetChecked(true);
    EXPECT_TRUE(check.IsChecked());
    // State() is the raw button state, so it is compared with BST_CHECKED and not with true.
    EXPECT_EQ(check.State(), BST_CHECKED);
    check.SetChecked(false);
    EXPECT_FALSE(check.IsChecked());
    EXPECT_EQ(check.Text(), "기억하기");
}

}  // namespace
