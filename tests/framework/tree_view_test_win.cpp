// fw::TreeView and fw::ImageList over a real tree: structure, CP949 text, hit tests, labels.
#include "framework/dc.h"
#include "framework/image_list.h"
#include "framework/tree_view.h"

#include "controls_fixture.h"

namespace {

// Each test starts with a root and two children. The params 1, 2 and 3 let tests check item data
// apart from the text.
class TreeViewTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // If the base fixture's SetUp failed fatally there is no dialog, so the tree is not built
        // on it.
        if (HasFatalFailure()) return;
        tree = fw::TreeView(dialog.Hwnd(), IDC_TEST_TREE);
        root = tree.Insert({.text = "내 서버", .param = 1});
        first = tree.Insert({.text = "첫째", .parent = root, .param = 2});
        second = tree.Insert({.text = "둘째", .parent = root, .param = 3});
        // Because this ASSERT is in SetUp, every test in the fixture stops when any insert
        // returned null.
        ASSERT_TRUE(root && first && second);
    }
    fw::TreeView tree;
    HTREEITEM root = nullptr, first = nullptr, second = nullptr;
};

TEST_F(TreeViewTest, ParentChildAndSiblings)
{
    EXPECT_EQ(tree.Count(), 3);
    EXPECT_EQ(tree.Root(), root);
    EXPECT_EQ(tree.Child(root), first);
    EXPECT_EQ(tree.NextSibling(first), second);
    EXPECT_EQ(tree.PreviousSibling(second), first);
    EXPECT_EQ(tree.NextSibling(second), nullptr);
    EXPECT_EQ(tree.Parent(second), root);
    EXPECT_EQ(tree.Parent(root), nullptr);
    EXPECT_EQ(tree.Child(first), nullptr);

    // TVI_FIRST places the new item before first, making it root's first child.
    HTREEITEM front = tree.Insert({.text = "맨 앞", .parent = root, .after = TVI_FIRST});
    EXPECT_EQ(tree.Child(root), front);

    // With first deleted, front and second become adjacent siblings.
    EXPECT_TRUE(tree.Delete(first));
    EXPECT_EQ(tree.NextSibling(front), second);
    EXPECT_TRUE(tree.Delete(root));  // takes its children along
    EXPECT_EQ(tree.Count(), 0);
}

TEST_F(TreeViewTest, TextAndParamRoundTrip)
{
    EXPECT_EQ(tree.ItemText(root), "내 서버");
    EXPECT_EQ(tree.ItemParam(second), 3);
    const std::string cases[] = {"갂갛 abc", "", std::string(400, '\xB0') + "끝", "x"};
    for (const auto& text : cases) {
        // 400 x B0 would be 200 lead/trail pairs: still valid CP949 text ("걔" repeated).
        ASSERT_TRUE(tree.SetItemText(first, text));
        EXPECT_EQ(tree.ItemText(first), text);
    }
    EXPECT_TRUE(tree.SetItemParam(first, 77));
    EXPECT_EQ(tree.ItemParam(first), 77);
}

TEST_F(TreeViewTest, SelectExpandAndHitTest)
{
    // Root is expanded first so its children are shown and second has a rectangle to hit.
    EXPECT_TRUE(tree.Expand(root));
    EXPECT_TRUE(tree.IsExpanded(root));
    EXPECT_TRUE(tree.Select(second));
    EXPECT_EQ(tree.Selection(), second);

    RECT rect{};
    ASSERT_TRUE(tree.ItemRect(second, rect));
    // The centre of second's rectangle is expected to fall on its label, as the flag check below
    // requires.
    const POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    const fw::TreeHit hit = tree.HitTest(middle);
    EXPECT_EQ(hit.item, second);
    EXPECT_TRUE(hit.flags & TVHT_ONITEMLABEL);
    // A point far below every item hits no item.
    EXPECT_EQ(tree.HitTest({middle.x, 5000}).item, nullptr);

    tree.Expand(root, false);
    EXPECT_FALSE(tree.IsExpanded(root));
}

TEST_F(TreeViewTest, LabelEditGoesThroughTheParentsVerdict)
{
    // EditLabel needs label editing turned on to open an edit control.
    tree.EnableLabelEdit(true);
    tree.Expand(root);
    struct Case {
        const char* typed;
        const char* label;  // the label afterwards: the parent refuses text starting with a blank
    } cases[] = {{"고친 이름", "고친 이름"}, {" 거절", "고친 이름"}};
    for (const auto& c : cases) {
        HWND edit = tree.EditLabel(first);
        ASSERT_NE(edit, nullptr);
        SetWindowTextA(edit, c.typed);
        // EndEditLabel(false) commits the edit rather than cancelling it, so the parent dialog
        // gets to decide. The second case keeps the first case's text, which shows the refused
        // edit changed nothing.
        tree.EndEditLabel(false);
        EXPECT_EQ(tree.ItemText(first), c.label);
    }
    // labelEdits is the dialog's count of label edits it judged; each of the two cases adds at
    // least one.
    EXPECT_GE(dialog.labelEdits, 2);
}

TEST_F(TreeViewTest, ImageListIsSharedNotOwned)
{
    fw::ImageList images = fw::ImageList::Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 2);
    ASSERT_TRUE(images);
    fw::WindowDc screen(nullptr);
    fw::UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), 32, 16));  // two images side by side
    // The 32-by-16 bitmap is split into two 16-by-16 images. AddMasked returns the index of the
    // first one, 0.
    EXPECT_EQ(images.AddMasked(bitmap.get(), RGB(255, 0, 255)), 0);
    EXPECT_EQ(images.Count(), 2);
    // The icon takes the next index after the two bitmap images, 2.
    EXPECT_EQ(images.AddIcon(LoadIconA(nullptr, MAKEINTRESOURCEA(32512))), 2);  // IDI_APPLICATION
    EXPECT_EQ(images.Count(), 3);

    // SetImageList returns the tree's previous list, which is null at first. The second call below
    // hands back images' handle, while images itself still owns the list.
    EXPECT_EQ(tree.SetImageList(images.Get()), nullptr);
    HTREEITEM item = tree.Insert({.text = "그림", .image = 2});
    EXPECT_TRUE(tree.SetItemImage(item, 1));
    EXPECT_EQ(tree.SetImageList(nullptr), images.Get());
    // A default ImageList holds no list, so AddIcon reports -1.
    EXPECT_EQ(fw::ImageList().AddIcon(nullptr), -1);
}

}  // namespace
