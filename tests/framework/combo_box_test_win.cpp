// fw::ComboBox over a real control: items, search, data, selection, with CP949 text.
#include "framework/combo_box.h"

#include "controls_fixture.h"

namespace {

using ComboBoxTest = ControlsTest;

// The combo keeps insertion order here, so each AddString returns the next index (0, 1, 2), and
// the data 100, 101 and 102 stays with its own item.
TEST_F(ComboBoxTest, ItemsRoundTripAndSelectionText)
{
    fw::ComboBox combo(dialog.Hwnd(), IDC_TEST_COMBO);
    const std::string names[] = {"서울 서버", "Busan Server", "갂갛 테스트"};
    for (int i = 0; i < 3; ++i) {
        const int index = combo.AddString(names[i]);
        ASSERT_EQ(index, i);
        EXPECT_TRUE(combo.SetItemData(index, 100 + i));
    }
    EXPECT_EQ(combo.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(combo.ItemText(i), names[i]);
        EXPECT_EQ(combo.ItemData(i), 100 + i);
    }
    // Nothing is selected until SetSelection; index 7 past the three items fails, -1 clears the
    // selection and succeeds, and a missing index reads as an empty text.
    EXPECT_EQ(combo.Selection(), -1);
    ASSERT_TRUE(combo.SetSelection(2));
    EXPECT_EQ(combo.Text(), names[2]);
    EXPECT_FALSE(combo.SetSelection(7));
    EXPECT_TRUE(combo.SetSelection(-1));
    EXPECT_EQ(combo.Selection(), -1);
    EXPECT_EQ(combo.ItemText(9), "");
}

TEST_F(ComboBoxTest, FindInsertAndDelete)
{
    fw::ComboBox combo(dialog.Hwnd(), IDC_TEST_COMBO);
    combo.AddString("서울 1번");
    combo.AddString("서울 2번");
    combo.AddString("Busan");

    // FindString matches a prefix, ignoring case, and searches after the start index it is given,
    // so from 0 the first "서울" match is item 1; FindStringExact needs the whole text.
    EXPECT_EQ(combo.FindString("서울"), 0);
    EXPECT_EQ(combo.FindString("서울", 0), 1);
    EXPECT_EQ(combo.FindStringExact("BUSAN"), 2);  // case is ignored
    EXPECT_EQ(combo.FindStringExact("서울"), -1);
    EXPECT_EQ(combo.FindString("대구"), -1);

    EXPECT_EQ(combo.InsertString(0, "맨 앞"), 0);
    EXPECT_EQ(combo.ItemText(0), "맨 앞");
    // DeleteString returns how many items are left: four after the insert, minus one, is 3; an
    // index past the end gives -1.
    EXPECT_EQ(combo.DeleteString(1), 3);
    EXPECT_EQ(combo.ItemText(1), "서울 2번");
    EXPECT_EQ(combo.DeleteString(10), -1);
    combo.Clear();
    EXPECT_EQ(combo.Count(), 0);
}

TEST_F(ComboBoxTest, SortedListPlacesItemsInOrder)
{
    // IDC_TEST_LIST keeps its items sorted, so "나", added last, lands at index 1 between "가" and
    // "다".
    fw::ComboBox sorted(dialog.Hwnd(), IDC_TEST_LIST);
    sorted.AddString("다");
    sorted.AddString("가");
    EXPECT_EQ(sorted.AddString("나"), 1);
    EXPECT_EQ(sorted.ItemText(0), "가");
    EXPECT_EQ(sorted.ItemText(2), "다");
}

}  // namespace
