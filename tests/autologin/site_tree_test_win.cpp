// CTreeCtrlEx over a real tree control: the operations and records, placeholders, sorting,
// pictures, the groups' saved open state, editing, keys, clicks, dragging and painting.
#include "tests/autologin/site_tree_fixture_win.h"

#include <algorithm>
#include <tuple>

#include "autologin/site_tree_rules.h"
#include "common/global_info.h"
#include "framework/dc.h"
#include "tests/support/message_pump_win.h"

namespace {

using autologin::TreeImage;
using autologin::TreeItemRecord;

// The text every empty group shows as its only child.
constexpr const char* kPlaceholder = CTreeCtrlEx::kPlaceholderText;

int ImageOf(TreeImage image)
{
    // The enum's value is the picture index that Image() reads from the control.
    return static_cast<int>(image);
}

// The block's four texts: group, URL, target, description.
std::tuple<std::string, std::string, std::string, std::string> Slots(const autologin::TreeActionBlock& block)
{
    // A tuple, so that one EXPECT_EQ compares all four texts and prints them together on a
    // failure.
    return {block.group, block.url, block.target, block.description};
}

TEST_F(SiteTreeTest, AttachTakesOnlyAFreeTreeControl)
{
    CTreeCtrlEx other;
    // The host window is not a tree-view control.
    EXPECT_FALSE(other.Attach(host.Hwnd()));  // not a tree
    EXPECT_FALSE(other.Attach(treeWindow));   // taken
    // A wrapper that never attached adds nothing and returns null.
    EXPECT_EQ(other.AddGroup("그룹", false), nullptr);

    // Given back, the control is empty and can be taken again.
    Group("그룹");
    // Detach removes every item, and the name lookup is cleared along with them.
    tree.Detach();
    EXPECT_EQ(SendMessageA(treeWindow, TVM_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(tree.FindGroup("그룹"), nullptr);
    ASSERT_TRUE(other.Attach(treeWindow));
    EXPECT_NE(other.AddGroup("그룹", false), nullptr);
    other.Detach();
    // Reattaches the fixture's wrapper so that TearDown finds the tree as SetUp left it.
    ASSERT_TRUE(tree.Attach(treeWindow));
}

TEST_F(SiteTreeTest, GroupsAreUniqueAndSortedLatinBeforeKorean)
{
    HTREEITEM first = Group("뉴스");
    // Adding an existing name returns the item already there.
    EXPECT_EQ(Group("뉴스"), first);  // added twice, shown once
    Group("쇼핑");
    Group("banks");
    Group("2024 여행");
    Group("Archive");
    Group("Zebra");
    Group("가족");
    // Latin letters as the locale orders them (not by their codes, which put "Zebra" before "banks").
    EXPECT_EQ(Texts(TVI_ROOT), (std::vector<std::string>{"2024 여행", "Archive", "banks", "Zebra", "가족", "뉴스", "쇼핑"}));

    // Each group starts with its placeholder, which has no record.
    HTREEITEM placeholder = tree.Child(first);
    EXPECT_EQ(tree.ItemText(placeholder), kPlaceholder);
    // A placeholder has no record, which is how the tree tells it apart from an entry.
    EXPECT_EQ(tree.Record(placeholder), nullptr);
    const TreeItemRecord* record = tree.Record(first);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, TreeItemRecord::kGroup);
    EXPECT_EQ(record->group, "뉴스");
    EXPECT_EQ(tree.FindGroup("뉴스"), first);
    EXPECT_EQ(tree.FindGroup("없는 그룹"), nullptr);
}

TEST_F(SiteTreeTest, EntriesReplaceThePlaceholderAndBringItBackWhenTheLastGoes)
{
    HTREEITEM mail = Group("메일");
    HTREEITEM shop = Group("쇼핑");
    // An unknown group gets no entry.
    EXPECT_EQ(Entry("없는 그룹", "http://x.com", "x"), nullptr);

    HTREEITEM naver = Entry("메일", "http://mail.example.com", "메일 사이트", true);
    ASSERT_NE(naver, nullptr);
    // Adding the same URL again, even to another group, returns the existing item. Its record
    // still names the first group, as the checks below show.
    EXPECT_EQ(Entry("쇼핑", "http://mail.example.com", "같은 주소"), naver);  // one item per URL
    Entry("메일", "https://a.example.com", "Alpha 메일");
    Entry("메일", "ftp://files.example.com", "10 files");
    // Digits first, then Latin, then Korean.
    EXPECT_EQ(Texts(mail), (std::vector<std::string>{"10 files", "Alpha 메일", "메일 사이트"}));
    EXPECT_EQ(Texts(shop), std::vector<std::string>{kPlaceholder});

    const TreeItemRecord* record = tree.Record(naver);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, TreeItemRecord::kEntry);
    EXPECT_EQ(record->group, "메일");
    EXPECT_EQ(record->url, "http://mail.example.com");
    EXPECT_EQ(record->description, "메일 사이트");
    EXPECT_TRUE(record->login);

    // Moving the shop's first entry in and the mail's entries away or out.
    EXPECT_TRUE(tree.MoveEntry("http://mail.example.com", "쇼핑"));
    // Moving an entry in replaces the target group's placeholder.
    EXPECT_EQ(Texts(shop), std::vector<std::string>{"메일 사이트"});
    EXPECT_EQ(tree.Record(tree.FindEntry("http://mail.example.com"))->group, "쇼핑");
    // The move fails for an unknown group, and the entry stays in its own group.
    EXPECT_FALSE(tree.MoveEntry("https://a.example.com", "없는 그룹"));
    EXPECT_EQ(Texts(mail), (std::vector<std::string>{"10 files", "Alpha 메일"}));
    EXPECT_TRUE(tree.RemoveEntry("https://a.example.com"));
    EXPECT_TRUE(tree.MoveEntry("ftp://files.example.com", "쇼핑"));
    // When the last entry moves away, the placeholder comes back.
    EXPECT_EQ(Texts(mail), std::vector<std::string>{kPlaceholder});
    EXPECT_EQ(Texts(shop), (std::vector<std::string>{"10 files", "메일 사이트"}));
    EXPECT_TRUE(tree.RemoveEntry("ftp://files.example.com"));
    EXPECT_TRUE(tree.RemoveEntry("http://mail.example.com"));
    // A second removal of the same URL fails, since it is no longer known.
    EXPECT_FALSE(tree.RemoveEntry("http://mail.example.com"));
    EXPECT_EQ(Texts(shop), std::vector<std::string>{kPlaceholder});

    EXPECT_TRUE(tree.RemoveGroup("메일"));
    EXPECT_EQ(tree.FindGroup("메일"), nullptr);
    tree.DeleteAllItems();
    EXPECT_EQ(tree.Count(), 0);
    // DeleteAllItems also forgets the URLs.
    EXPECT_EQ(tree.FindEntry("http://mail.example.com"), nullptr);
    // The same names come back after a rebuild.
    EXPECT_NE(Group("메일"), nullptr);
    EXPECT_NE(Entry("메일", "http://mail.example.com", "다시"), nullptr);
}

// A list as the data manager gives it: groups in the store's order, Latin and Korean names mixed,
// a group name twice, an address twice (once in another group), a group left empty, one whose
// only entry repeats another's address, and one the settings remember as open.
std::vector<autologin::TreeFillGroup> MixedList()
{
    return {
        {"포털", {{"http://portal.example.com", "포털 메인", true}, {"https://mail.example.com", "Mail", false},
                 {"ftp://files.example.com", "자료실", true}, {"http://a.example.com", "apple", false},
                 {"http://b.example.com", "Banana", false}, {"http://c.example.com", "10 things", false}}},
        {"Bank", {{"https://bank.example.com", "은행", true}, {"http://portal.example.com", "다른 설명", false}}},
        {"빈 그룹", {}},
        {"2024 여행", {{"http://trip.example.com", "여행", false}}},
        {"포털", {{"http://news.example.com", "뉴스", false}, {"http://a.example.com", "again", true}}},
        {"archive", {{"https://mail.example.com", "같은 주소", false}}},
        {"Zoo", {{"gopher://zoo.example.com", "zoo", true}}},
    };
}

// Each item in the control's order: its text, picture, open state and record.
std::vector<std::string> Shape(const CTreeCtrlEx& tree, HWND window)
{
    // One text line per item: indent, text, picture, " open" when expanded, and the record's kind,
    // group, URL, description and login (0 or 1), all in the control's order.
    std::vector<std::string> lines;
    const auto line = [&](HTREEITEM item, const std::string& indent) {
        TVITEMA tv{};
        tv.mask = TVIF_IMAGE | TVIF_STATE | TVIF_HANDLE;
        tv.hItem = item;
        tv.stateMask = TVIS_EXPANDED;
        SendMessageA(window, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
        std::string text = indent + tree.ItemText(item) + " image " + std::to_string(tv.iImage) +
                           ((tv.state & TVIS_EXPANDED) ? " open" : "");
        if (const TreeItemRecord* record = tree.Record(item))
            text += " [" + std::to_string(record->kind) + " " + record->group + " " + record->url + " " +
                    record->description + " " + std::to_string(record->login) + "]";
        lines.push_back(text);
    };
    // Two levels are walked: the groups, and the children of each.
    for (HTREEITEM group = tree.Root(); group; group = tree.NextSibling(group)) {
        line(group, "");
        for (HTREEITEM item = tree.Child(group); item; item = tree.NextSibling(item)) line(item, "  ");
    }
    return lines;
}

TEST_F(SiteTreeTest, WholeListFillShowsWhatAddingOneAtATimeShows)
{
    // Written before any group exists, so a group added with savedState true opens from these
    // settings.
    theGlobal.WritePrivateInt("Folder Status", "Bank", 1, "USER_SETTING_KELVARACOMP_INFO");
    theGlobal.WritePrivateInt("Folder Status", "빈 그룹", 1, "USER_SETTING_KELVARACOMP_INFO");
    for (const autologin::TreeFillGroup& group : MixedList()) {
        tree.AddGroup(group.name, true);
        for (const autologin::TreeFillEntry& entry : group.entries)
            tree.AddEntry(group.name, entry.url, entry.description, entry.login);
    }
    // The reference is built one call at a time with saved states honoured, and the fill must
    // match it line for line.
    const std::vector<std::string> oneAtATime = Shape(tree, treeWindow);

    Group("지워질 그룹");  // what was there before goes
    tree.Fill(MixedList());
    // Matching shapes show that Fill merges the repeated group name and keeps only the first item
    // for a repeated URL.
    EXPECT_EQ(Shape(tree, treeWindow), oneAtATime);
    // "archive" comes before "Bank": the locale orders Latin names, not their byte codes.
    EXPECT_EQ(Texts(TVI_ROOT), (std::vector<std::string>{"2024 여행", "archive", "Bank", "Zoo", "빈 그룹", "포털"}));
    EXPECT_EQ(Texts(tree.FindGroup("포털")),
              (std::vector<std::string>{"10 things", "apple", "Banana", "Mail", "뉴스", "자료실", "포털 메인"}));
    // The portal URL also appears in Bank, but stays in the group that gave it first.
    EXPECT_EQ(tree.Record(tree.FindEntry("http://portal.example.com"))->group, "포털");
    EXPECT_TRUE(tree.IsExpanded(tree.FindGroup("Bank")));
    EXPECT_EQ(Image(tree.FindGroup("Bank")), ImageOf(TreeImage::kFolderOpen));
    EXPECT_EQ(FolderStatus("포털"), -1);  // opening to the saved state writes nothing

    // The filled tree goes on as any other: new items find their place, placeholders come and go.
    ASSERT_NE(Entry("Bank", "http://card.example.com", "Card"), nullptr);
    // "Card" comes before the Korean description, by the kind rule.
    EXPECT_EQ(Texts(tree.FindGroup("Bank")), (std::vector<std::string>{"Card", "은행"}));
    ASSERT_NE(Entry("빈 그룹", "http://new.example.com", "새 항목"), nullptr);
    // The empty group's placeholder is replaced by its first entry.
    EXPECT_EQ(Texts(tree.FindGroup("빈 그룹")), std::vector<std::string>{"새 항목"});
    EXPECT_TRUE(tree.RemoveEntry("https://mail.example.com"));
    EXPECT_TRUE(tree.MoveEntry("http://trip.example.com", "포털"));
    // Moving the only entry out brings the placeholder back.
    EXPECT_EQ(Texts(tree.FindGroup("2024 여행")), std::vector<std::string>{kPlaceholder});
    // A rename sorts the group again: a Korean name now follows the Latin ones, and its entries'
    // records take the new name.
    ASSERT_TRUE(tree.RenameGroup("Zoo", "가든"));
    EXPECT_EQ(Texts(TVI_ROOT), (std::vector<std::string>{"2024 여행", "archive", "Bank", "가든", "빈 그룹", "포털"}));
    EXPECT_EQ(tree.FindGroup("Zoo"), nullptr);
    EXPECT_EQ(tree.Record(tree.FindEntry("gopher://zoo.example.com"))->group, "가든");

    // An empty list clears the tree completely.
    tree.Fill({});
    EXPECT_EQ(tree.Count(), 0);
    EXPECT_EQ(tree.FindEntry("http://portal.example.com"), nullptr);
}

TEST_F(SiteTreeTest, RenameAndUpdateKeepRecordsAndOrder)
{
    HTREEITEM group = Group("가족");
    Group("회사");
    Entry("가족", "http://b.com", "B");
    Entry("가족", "http://c.com", "C");
    EXPECT_TRUE(tree.RenameGroup("가족", "Family"));
    // The renamed group moves ahead of the Korean one.
    EXPECT_EQ(Texts(TVI_ROOT), (std::vector<std::string>{"Family", "회사"}));
    EXPECT_EQ(tree.FindGroup("가족"), nullptr);
    EXPECT_EQ(tree.FindGroup("Family"), group);
    EXPECT_EQ(tree.Record(tree.FindEntry("http://c.com"))->group, "Family");
    // A rename onto a name already in use is refused.
    EXPECT_FALSE(tree.RenameGroup("Family", "회사"));  // names stay unique
    EXPECT_FALSE(tree.RenameGroup("없음", "새 이름"));

    // Changing the description sorts the entry again ("A first" before "B"), and the login flag
    // changes its picture.
    EXPECT_TRUE(tree.UpdateEntry("http://c.com", "A first", true));
    EXPECT_EQ(Texts(group), (std::vector<std::string>{"A first", "B"}));
    EXPECT_TRUE(tree.Record(tree.FindEntry("http://c.com"))->login);
    EXPECT_EQ(Image(tree.FindEntry("http://c.com")), ImageOf(TreeImage::kEntryHttpLogin));
    EXPECT_FALSE(tree.UpdateEntry("http://none.com", "x", false));
}

TEST_F(SiteTreeTest, PicturesByKindSchemeAndLogin)
{
    HTREEITEM group = Group("그룹");
    EXPECT_EQ(Image(tree.Child(group)), ImageOf(TreeImage::kPlaceholder));
    EXPECT_EQ(Image(group), ImageOf(TreeImage::kFolderClosed));
    struct Case {
        const char* url;
        bool login;
        TreeImage image;
    } cases[] = {
        {"http://a.com", false, TreeImage::kEntry},           {"http://b.com", true, TreeImage::kEntryHttpLogin},
        {"https://c.com", false, TreeImage::kEntryHttps},     {"HTTPS://d.com", true, TreeImage::kEntryHttpsLogin},
        {"ftp://e.com", false, TreeImage::kEntryFtp},         {"ftp://f.com", true, TreeImage::kEntryFtpLogin},
        {"mms://g.com/a", true, TreeImage::kEntry},           {"h.com", true, TreeImage::kEntry},
    };
    // The URL doubles as the description, so each case adds an entry with a different text.
    for (const auto& c : cases) EXPECT_EQ(Image(Entry("그룹", c.url, c.url, c.login)), ImageOf(c.image)) << c.url;

    tree.ExpandGroup(group, true);
    EXPECT_TRUE(tree.IsExpanded(group));
    // The open and closed states use different folder pictures.
    EXPECT_EQ(Image(group), ImageOf(TreeImage::kFolderOpen));
    tree.ExpandGroup(group, false);
    EXPECT_EQ(Image(group), ImageOf(TreeImage::kFolderClosed));
}

TEST_F(SiteTreeTest, OpenStateIsSavedAndReadBackByName)
{
    HTREEITEM open = Group("열린 그룹");
    HTREEITEM closed = Group("닫힌 그룹");
    tree.ExpandGroup(open, true);
    // Expanding in code writes 1 to the settings.
    EXPECT_EQ(FolderStatus("열린 그룹"), 1);
    // A click on a group's text opens and closes it, and the state is written each time.
    const POINT text = TextCentre(closed);
    // A single button-down on the text toggles the group and selects it; no button-up is needed.
    SendMessageA(treeWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(text.x, text.y));
    EXPECT_TRUE(tree.IsExpanded(closed));
    EXPECT_EQ(tree.Selection(), closed);
    EXPECT_EQ(FolderStatus("닫힌 그룹"), 1);
    SendMessageA(treeWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(text.x, text.y));
    EXPECT_FALSE(tree.IsExpanded(closed));
    EXPECT_EQ(FolderStatus("닫힌 그룹"), 0);
    // The control's own button writes it too.
    const POINT row = TextCentre(open);
    // The button's x position depends on the indent, so the row is scanned from the left for the
    // first point the control reports as the button.
    POINT button{-1, row.y};
    for (int x = 0; x < row.x && button.x < 0; ++x)
        if (tree.HitTest({x, row.y}).flags & TVHT_ONITEMBUTTON) button.x = x;
    ASSERT_GE(button.x, 0);
    SendMessageA(treeWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button.x, button.y));
    // A full click on the button closes the group, and 0 is saved.
    SendMessageA(treeWindow, WM_LBUTTONUP, 0, MAKELPARAM(button.x, button.y));
    EXPECT_FALSE(tree.IsExpanded(open));
    EXPECT_EQ(FolderStatus("열린 그룹"), 0);
    EXPECT_EQ(Image(open), ImageOf(TreeImage::kFolderClosed));
    // Reopened so that the saved state of this group is 1 for the checks below.
    tree.ExpandGroup(open, true);

    // A state already in the settings (from an earlier run) opens a group added with it.
    theGlobal.WritePrivateInt("Folder Status", "지난번에 연 그룹", 1, "USER_SETTING_KELVARACOMP_INFO");
    // A group added with savedState true opens when the settings say 1.
    EXPECT_TRUE(tree.IsExpanded(Group("지난번에 연 그룹", true)));

    // The next fill opens what was open, and only when asked to.
    tree.DeleteAllItems();
    // The settings outlive the items, so after a full clear the groups come back as they were.
    EXPECT_TRUE(tree.IsExpanded(Group("열린 그룹", true)));
    EXPECT_EQ(Image(tree.FindGroup("열린 그룹")), ImageOf(TreeImage::kFolderOpen));
    EXPECT_FALSE(tree.IsExpanded(Group("닫힌 그룹", true)));
    tree.DeleteAllItems();
    // With savedState false the group stays closed, and its saved 1 is not overwritten.
    EXPECT_FALSE(tree.IsExpanded(Group("열린 그룹", false)));
    EXPECT_EQ(FolderStatus("열린 그룹"), 1);

    // A renamed open group stays open under its new name.
    tree.ExpandGroup(tree.FindGroup("열린 그룹"), true);
    // The saved open state moves with the name, so after the clear the new name opens.
    ASSERT_TRUE(tree.RenameGroup("열린 그룹", "이름 바뀐 그룹"));
    tree.DeleteAllItems();
    EXPECT_TRUE(tree.IsExpanded(Group("이름 바뀐 그룹", true)));
}

TEST_F(SiteTreeTest, FirstFreeGroupNameAndSelectionQueries)
{
    std::string name;
    // Returns true with the name in the out parameter.
    ASSERT_TRUE(tree.FirstFreeGroupName(name));
    EXPECT_EQ(name, "새 그룹");
    Group("새 그룹");
    Group("새 그룹 (1)");
    ASSERT_TRUE(tree.FirstFreeGroupName(name));
    EXPECT_EQ(name, "새 그룹 (2)");

    // With no selection, both queries return empty text.
    EXPECT_EQ(tree.SelectedEntryUrl(), "");
    EXPECT_EQ(tree.SelectedGroupName(), "");
    HTREEITEM group = Group("업무");
    Entry("업무", "http://work.com", "일");
    EXPECT_TRUE(tree.SelectByUrl("http://work.com"));
    EXPECT_EQ(tree.SelectedEntryUrl(), "http://work.com");
    EXPECT_EQ(tree.SelectedGroupName(), "업무");
    tree.Select(group);
    // A selected group has no URL, but its name is reported.
    EXPECT_EQ(tree.SelectedEntryUrl(), "");
    EXPECT_EQ(tree.SelectedGroupName(), "업무");
    tree.Select(tree.Child(tree.FindGroup("새 그룹")));  // a placeholder stands for its group
    EXPECT_EQ(tree.SelectedEntryUrl(), "");
    EXPECT_EQ(tree.SelectedGroupName(), "새 그룹");
    EXPECT_FALSE(tree.SelectByUrl("http://none.com"));
}

TEST_F(SiteTreeTest, GroupRenameByEditAsksTheParentFirst)
{
    HTREEITEM group = Group("여행");
    Entry("여행", "http://trip.com", "여행 사이트");
    tree.Select(group);

    // Refused: the old name stays.
    ASSERT_TRUE(EditSelectedWith("Travel"));
    // A refused rename still sends exactly one request: the old name in the group slot and the
    // typed text in the target slot.
    ASSERT_EQ(Codes(), std::vector<int>{autologin::kActionRenameGroup});
    EXPECT_EQ(Slots(host.actions[0].block), Slots({"여행", "", "Travel", ""}));
    EXPECT_EQ(tree.ItemText(group), "여행");
    EXPECT_EQ(tree.FindGroup("Travel"), nullptr);

    // Accepted, with the blanks at the end trimmed: the group and its entries take the name.
    host.answers[autologin::kActionRenameGroup] = true;
    // The trailing blanks are trimmed before the parent is asked, so the request carries "Travel".
    ASSERT_TRUE(EditSelectedWith("Travel  "));
    EXPECT_EQ(host.actions.back().block.target, "Travel");
    EXPECT_EQ(tree.ItemText(group), "Travel");
    EXPECT_EQ(tree.FindGroup("Travel"), group);
    EXPECT_EQ(tree.Record(tree.FindEntry("http://trip.com"))->group, "Travel");

    // Escape, an empty text, the marker typed in any case, or the same name: nothing is asked.
    host.actions.clear();
    ASSERT_TRUE(EditSelectedWith("버려질 이름", true));
    ASSERT_TRUE(EditSelectedWith("   "));
    ASSERT_TRUE(EditSelectedWith("$$__edit_canceled__$$"));
    // The same name as now counts as no change, so no request is sent.
    ASSERT_TRUE(EditSelectedWith("Travel"));
    EXPECT_TRUE(host.actions.empty());
    EXPECT_EQ(tree.ItemText(group), "Travel");
}

TEST_F(SiteTreeTest, EntryDescriptionEditSendsItsSlots)
{
    Group("쇼핑");
    Entry("쇼핑", "https://shop.com/login", "쇼핑몰", true);
    Entry("쇼핑", "https://other.com", "다른 곳");
    tree.SelectByUrl("https://shop.com/login");
    host.answers[autologin::kActionDescribeEntry] = true;
    ASSERT_TRUE(EditSelectedWith("Book shop"));
    ASSERT_EQ(Codes(), std::vector<int>{autologin::kActionDescribeEntry});
    // A description edit carries the entry's group and URL, an empty target and the new text.
    EXPECT_EQ(Slots(host.actions[0].block), Slots({"쇼핑", "https://shop.com/login", "", "Book shop"}));
    HTREEITEM entry = tree.FindEntry("https://shop.com/login");
    EXPECT_EQ(tree.ItemText(entry), "Book shop");
    EXPECT_EQ(tree.Record(entry)->description, "Book shop");
    EXPECT_TRUE(tree.Record(entry)->login);
    // The new description sorts the entry again, ahead of the Korean one.
    EXPECT_EQ(Texts(tree.FindGroup("쇼핑")), (std::vector<std::string>{"Book shop", "다른 곳"}));

    host.answers[autologin::kActionDescribeEntry] = false;
    // Refused: both the shown text and the record keep the old description.
    ASSERT_TRUE(EditSelectedWith("거절될 설명"));
    EXPECT_EQ(tree.ItemText(entry), "Book shop");
    EXPECT_EQ(tree.Record(entry)->description, "Book shop");
}

TEST_F(SiteTreeTest, EditsStartOnlyWhenAskedFor)
{
    HTREEITEM group = Group("그룹");
    tree.Select(group);
    // The control's own start (a click on a selected item does this) is closed at once.
    SetFocus(treeWindow);
    // Only the tree's own start survives. The control's start is ended at once, so no edit box
    // remains.
    tree.EditLabel(group);
    EXPECT_EQ(SendMessageA(treeWindow, TVM_GETEDITCONTROL, 0, 0), 0);
    // The window's start, and F2.
    EXPECT_TRUE(tree.EditSelected());
    EXPECT_NE(SendMessageA(treeWindow, TVM_GETEDITCONTROL, 0, 0), 0);
    // true cancels the edit, so the name stays and no request is sent.
    tree.EndEditLabel(true);
    EXPECT_EQ(tree.ItemText(group), "그룹");
    EXPECT_TRUE(host.actions.empty());
    // Nothing to edit on a placeholder or without a selection.
    tree.Select(tree.Child(group));
    EXPECT_FALSE(tree.EditSelected());
    EXPECT_FALSE(EditSelectedWith("자리"));
    // Selecting null clears the selection.
    SendMessageA(treeWindow, TVM_SELECTITEM, TVGN_CARET, 0);
    EXPECT_FALSE(tree.EditSelected());
}

TEST_F(SiteTreeTest, DeleteAndEnterKeys)
{
    HTREEITEM group = Group("지울 그룹");
    Group("빈 그룹");
    Entry("지울 그룹", "http://one.com", "하나");
    Entry("지울 그룹", "http://two.com", "둘");

    // Enter: an entry asks to be opened, a group opens and closes.
    tree.SelectByUrl("http://one.com");
    Key(VK_RETURN);
    // Enter on an entry sends one request with the entry's slots.
    ASSERT_EQ(Codes(), std::vector<int>{autologin::kActionEnterOnEntry});
    EXPECT_EQ(Slots(host.actions[0].block), Slots({"지울 그룹", "http://one.com", "", "하나"}));
    tree.Select(group);
    const bool open = tree.IsExpanded(group);
    Key(VK_RETURN);
    // Enter on a group toggles it without a request: the action count stays at 1.
    EXPECT_NE(tree.IsExpanded(group), open);
    EXPECT_EQ(host.actions.size(), 1u);

    // Delete: refused leaves it, accepted removes it.
    host.actions.clear();
    tree.SelectByUrl("http://one.com");
    // Refused (no answer set yet): the request is recorded, but the entry stays.
    Key(VK_DELETE);
    EXPECT_NE(tree.FindEntry("http://one.com"), nullptr);
    host.answers[autologin::kActionDeleteEntry] = true;
    Key(VK_DELETE);
    EXPECT_EQ(tree.FindEntry("http://one.com"), nullptr);
    ASSERT_EQ(Codes(), (std::vector<int>{autologin::kActionDeleteEntry, autologin::kActionDeleteEntry}));
    EXPECT_EQ(Slots(host.actions[1].block), Slots({"지울 그룹", "http://one.com", "", "하나"}));

    tree.Select(group);
    Key(VK_DELETE);
    EXPECT_EQ(tree.FindGroup("지울 그룹"), group);
    host.answers[autologin::kActionDeleteGroup] = true;
    Key(VK_DELETE);
    EXPECT_EQ(tree.FindGroup("지울 그룹"), nullptr);
    // Deleting a group also removes its entries.
    EXPECT_EQ(tree.FindEntry("http://two.com"), nullptr);
    EXPECT_EQ(host.actions.back().code, autologin::kActionDeleteGroup);
    // A group's request fills only the group slot.
    EXPECT_EQ(Slots(host.actions.back().block), Slots({"지울 그룹", "", "", ""}));

    // On a placeholder these keys do nothing.
    host.actions.clear();
    HTREEITEM placeholder = tree.Child(tree.FindGroup("빈 그룹"));
    tree.Select(placeholder);
    // Delete, Enter and F2 on a placeholder send nothing and start no edit.
    for (WPARAM key : {VK_DELETE, VK_RETURN, VK_F2}) Key(key);
    EXPECT_TRUE(host.actions.empty());
    EXPECT_EQ(tree.ItemText(placeholder), kPlaceholder);
    EXPECT_EQ(SendMessageA(treeWindow, TVM_GETEDITCONTROL, 0, 0), 0);
}

TEST_F(SiteTreeTest, DoubleAndRightClicks)
{
    HTREEITEM group = Group("그룹");
    Group("빈 그룹");
    HTREEITEM entry = Entry("그룹", "http://site.com", "사이트");
    tree.ExpandGroup(group, true);
    tree.ExpandGroup(tree.FindGroup("빈 그룹"), true);
    // Empty space below the few items of this 300-pixel-high control.
    const POINT below{20, 290};  // under the last item

    DoubleClick(entry);
    DoubleClickAt(below);
    // A double click on empty space has its own code and an all-empty block.
    ASSERT_EQ(Codes(), (std::vector<int>{autologin::kActionOpenEntry, autologin::kActionDoubleClickElsewhere}));
    EXPECT_EQ(Slots(host.actions[0].block), Slots({"그룹", "http://site.com", "", "사이트"}));
    EXPECT_EQ(Slots(host.actions[1].block), Slots({}));

    host.actions.clear();
    RightClickAt(TextCentre(entry));
    EXPECT_EQ(tree.Selection(), entry);
    RightClickAt(TextCentre(group));
    EXPECT_EQ(tree.Selection(), group);
    // A right click on a placeholder gets the main menu, like empty space, not the group's menu.
    RightClickAt(TextCentre(tree.Child(tree.FindGroup("빈 그룹"))));
    RightClickAt(below);
    // A right click on empty space clears the selection.
    EXPECT_EQ(tree.Selection(), nullptr);
    ASSERT_EQ(Codes(), (std::vector<int>{autologin::kActionEntryMenu, autologin::kActionGroupMenu,
                                         autologin::kActionMainMenu, autologin::kActionMainMenu}));
    EXPECT_EQ(Slots(host.actions[0].block), Slots({"그룹", "http://site.com", "", "사이트"}));
    EXPECT_EQ(Slots(host.actions[1].block), Slots({"그룹", "", "", ""}));
    EXPECT_EQ(Slots(host.actions[2].block), Slots({}));
    EXPECT_EQ(Slots(host.actions[3].block), Slots({}));
}

TEST_F(SiteTreeTest, DroppedEntryMovesIntoTheTargetsGroup)
{
    Group("출발");
    Group("도착");
    Group("빈 그룹");
    for (const char* name : {"출발", "도착", "빈 그룹"}) tree.ExpandGroup(tree.FindGroup(name), true);
    Entry("출발", "http://moving.com", "옮길 곳", true);
    Entry("출발", "http://staying.com", "남을 곳");
    Entry("도착", "http://there.com", "도착지");

    // Refused: nothing moves.
    Drag(tree.FindEntry("http://moving.com"), tree.FindEntry("http://there.com"));
    ASSERT_EQ(Codes(), std::vector<int>{autologin::kActionMoveEntry});
    // The target slot names the group of the entry dropped on, not the entry itself.
    EXPECT_EQ(Slots(host.actions[0].block), Slots({"출발", "http://moving.com", "도착", "옮길 곳"}));
    EXPECT_EQ(tree.Record(tree.FindEntry("http://moving.com"))->group, "출발");

    // Accepted: onto an entry means into its group; the moved entry is selected.
    host.answers[autologin::kActionMoveEntry] = true;
    Drag(tree.FindEntry("http://moving.com"), tree.FindEntry("http://there.com"));
    HTREEITEM moved = tree.FindEntry("http://moving.com");
    EXPECT_EQ(tree.Record(moved)->group, "도착");
    EXPECT_EQ(tree.Parent(moved), tree.FindGroup("도착"));
    // After an accepted move, the moved entry is the selection.
    EXPECT_EQ(tree.Selection(), moved);
    EXPECT_TRUE(tree.Record(moved)->login);

    // Onto the placeholder of an empty group: into that group.
    Drag(moved, tree.Child(tree.FindGroup("빈 그룹")));
    // Dropping on a placeholder targets its group.
    EXPECT_EQ(host.actions.back().block.target, "빈 그룹");
    EXPECT_EQ(Texts(tree.FindGroup("빈 그룹")), std::vector<std::string>{"옮길 곳"});

    // The last entry going brings the placeholder back; onto a group's own item works too.
    Drag(tree.FindEntry("http://staying.com"), tree.FindGroup("도착"));
    EXPECT_EQ(Texts(tree.FindGroup("출발")), std::vector<std::string>{kPlaceholder});
    EXPECT_EQ(Texts(tree.FindGroup("도착")), (std::vector<std::string>{"남을 곳", "도착지"}));

    // No drop on itself, none after Escape, no dragging of groups or placeholders.
    host.actions.clear();
    // Onto itself, after Escape, a group dragged, and a placeholder dragged: none of these sends a
    // request.
    Drag(tree.FindEntry("http://there.com"), tree.FindEntry("http://there.com"));
    Drag(tree.FindEntry("http://there.com"), tree.FindGroup("출발"), true);
    Drag(tree.FindGroup("출발"), tree.FindGroup("도착"));
    Drag(tree.Child(tree.FindGroup("출발")), tree.FindGroup("도착"));
    EXPECT_TRUE(host.actions.empty());
    EXPECT_EQ(tree.Record(tree.FindEntry("http://there.com"))->group, "도착");
    // No drag leaves the mouse captured or a drop highlight behind.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(SendMessageA(treeWindow, TVM_GETNEXTITEM, TVGN_DROPHILITE, 0), 0);
}

TEST_F(SiteTreeTest, DragNearAnEdgeScrollsAndTargetsTheItemAtThatEdge)
{
    // Six open groups of six entries, 42 rows in all, so the view can scroll both ways.
    for (int g = 0; g < 6; ++g) {
        const std::string group = "group " + std::to_string(g);
        tree.ExpandGroup(Group(group), true);
        for (int e = 0; e < 6; ++e)
            Entry(group, "http://" + std::to_string(g) + "." + std::to_string(e) + ".com", "entry " + std::to_string(e));
    }
    const auto next = [&](HTREEITEM item, UINT relation) {
        return reinterpret_cast<HTREEITEM>(SendMessageA(treeWindow, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
    };
    // Steps from the first visible row to the last whole one, stopping early at the end of the
    // tree.
    const auto lastVisible = [&] {
        HTREEITEM item = next(nullptr, TVGN_FIRSTVISIBLE);
        for (LRESULT fit = SendMessageA(treeWindow, TVM_GETVISIBLECOUNT, 0, 0); fit > 1 && next(item, TVGN_NEXTVISIBLE); --fit)
            item = next(item, TVGN_NEXTVISIBLE);
        return item;
    };
    struct Case {
        const char* dragged;  // made visible first: the tree is scrolled to it
        int cursorY;          // in the tree's client coordinates; the timer reads the real cursor
        bool up;
    } cases[] = {{"http://5.5.com", -120, true}, {"http://0.0.com", 420, false}};
    RECT client{};
    GetClientRect(treeWindow, &client);
    for (const auto& c : cases) {
        HTREEITEM dragged = tree.FindEntry(c.dragged);
        tree.EnsureVisible(dragged);
        HTREEITEM before = next(nullptr, TVGN_FIRSTVISIBLE);
        const POINT from = TextCentre(dragged);
        PostMessageA(treeWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x + 40, from.y + 40));
        SendMessageA(treeWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        POINT cursor{from.x, c.cursorY};
        ClientToScreen(treeWindow, &cursor);
        // A screen y below 0 is clamped to 0, and the check below proves the cursor still lies in
        // the band.
        ASSERT_TRUE(SetCursorPos(cursor.x, std::max<LONG>(cursor.y, 0)));
        POINT where{};
        GetCursorPos(&where);
        ScreenToClient(treeWindow, &where);
        // The up band needs y < 10 and the down band y > bottom - 10, as the rules test's bands
        // give.
        ASSERT_TRUE(c.up ? where.y < 10 : where.y > client.bottom - 10) << "the cursor could not be put there";

        // Waits until the drag's timer has scrolled the view.
        ASSERT_TRUE(wintest::PumpUntil([&] { return next(nullptr, TVGN_FIRSTVISIBLE) != before; })) << c.dragged;
        // The highlighted target is the row at the edge the cursor is beyond.
        EXPECT_EQ(next(nullptr, TVGN_DROPHILITE), c.up ? next(nullptr, TVGN_FIRSTVISIBLE) : lastVisible()) << c.dragged;
        // Escape ends each drag, so no request is sent (checked after the loop).
        Key(VK_ESCAPE);
        EXPECT_EQ(GetCapture(), nullptr);
    }
    EXPECT_TRUE(host.actions.empty());
    // The cursor back inside, where no drag scrolls.
    POINT middle{client.right / 2, client.bottom / 2};
    ClientToScreen(treeWindow, &middle);
    SetCursorPos(middle.x, middle.y);
}

TEST_F(SiteTreeTest, LongAddressIsKeptWholeThroughEveryAction)
{
    // A login address with a long return query: it is the entry's key in every action.
    const std::string url = "https://login.example.com/signin?returnUrl=" + std::string(360, 'q') + "&end=1";
    // Over 400 bytes, past the 260-byte length of MAX_PATH.
    ASSERT_GT(url.size(), 400u);
    const std::string description = "긴 주소 " + std::string(300, 'd');
    Group("원래 그룹");
    Group("다른 그룹");
    ASSERT_NE(Entry("원래 그룹", url, description, true), nullptr);
    EXPECT_EQ(tree.Record(tree.FindEntry(url))->url, url);
    EXPECT_EQ(tree.ItemText(tree.FindEntry(url)), description);
    // A 255-byte prefix finds nothing: the key is the whole URL.
    EXPECT_EQ(tree.FindEntry(url.substr(0, 255)), nullptr);

    host.answers = {{autologin::kActionDescribeEntry, true}, {autologin::kActionMoveEntry, true},
                    {autologin::kActionDeleteEntry, true}};
    tree.ExpandGroup(tree.FindGroup("원래 그룹"), true);
    tree.ExpandGroup(tree.FindGroup("다른 그룹"), true);
    tree.SelectByUrl(url);
    const std::string renamed = "바뀐 설명 " + std::string(280, 'r');
    ASSERT_TRUE(EditSelectedWith(renamed));
    EXPECT_EQ(tree.ItemText(tree.FindEntry(url)), renamed);
    // Dropped on the other group's placeholder, which moves the entry into that group.
    Drag(tree.FindEntry(url), tree.Child(tree.FindGroup("다른 그룹")));
    EXPECT_EQ(tree.Record(tree.FindEntry(url))->group, "다른 그룹");
    tree.SelectByUrl(url);
    Key(VK_DELETE);
    EXPECT_EQ(tree.FindEntry(url), nullptr);

    ASSERT_EQ(Codes(), (std::vector<int>{autologin::kActionDescribeEntry, autologin::kActionMoveEntry,
                                         autologin::kActionDeleteEntry}));
    // Each request carries the full URL.
    for (const auto& action : host.actions) EXPECT_EQ(action.block.url, url) << action.code;
    EXPECT_EQ(host.actions[0].block.description, renamed);
    // The delete request carries the description set by the earlier edit.
    EXPECT_EQ(host.actions[2].block.description, renamed);
}

TEST_F(SiteTreeTest, TreeRebuiltWhileAnActionIsAnsweredIsLeftSound)
{
    // The parent reloads everything while it answers (a message box, a reconnect): the tree
    // applies an accepted change to the new items by their keys.
    Group("A");
    Group("B");
    Entry("A", "http://x.com", "x");
    tree.ExpandGroup(tree.FindGroup("A"), true);
    tree.ExpandGroup(tree.FindGroup("B"), true);
    // Runs inside WindowProc before the answer is returned, replacing every item, so the handles
    // the tree held when it asked are gone.
    host.during = [this](const SiteTreeHost::Action&) {
        tree.DeleteAllItems();
        Group("A");
        Group("B");
        Entry("A", "http://x.com", "x");
    };
    host.answers = {{autologin::kActionMoveEntry, true}, {autologin::kActionDeleteEntry, true}};
    Drag(tree.FindEntry("http://x.com"), tree.Child(tree.FindGroup("B")));
    // The accepted move is applied to the rebuilt entry, found by its URL.
    EXPECT_EQ(tree.Record(tree.FindEntry("http://x.com"))->group, "B");
    tree.SelectByUrl("http://x.com");
    Key(VK_DELETE);
    EXPECT_EQ(tree.FindEntry("http://x.com"), nullptr);
    tree.Select(tree.FindGroup("A"));
    ASSERT_TRUE(EditSelectedWith("AA"));  // refused after the rebuild: the new item keeps its name
    // The rebuilt group keeps its name, and no second group appears.
    EXPECT_EQ(Texts(TVI_ROOT), (std::vector<std::string>{"A", "B"}));
}

}  // namespace

// Painting: the texts over the control's own drawing, read back from the window's pixels.
class SiteTreePaintTest : public SiteTreeTest {
protected:
    // How many pixels of the item's text rectangle have exactly this colour, and the rightmost.
    struct Found {
        // A count of 0 and a rightmost x of -1 mean no pixel matched.
        int count = 0;
        int right = -1;
    };
    Found Look(HTREEITEM item, COLORREF colour)
    {
        // Repaints synchronously, so the pixels read below are current.
        RedrawWindow(treeWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        RECT rect{};
        EXPECT_TRUE(tree.ItemRect(item, rect, true));
        fw::WindowDc window(treeWindow);
        Found found;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                if (GetPixel(window.get(), x, y) == colour) {
                    ++found.count;
                    found.right = std::max(found.right, x);
                }
        return found;
    }
    // These are COLORREF values, laid out 0x00BBGGRR. Look counts exact matches only, so they must
    // equal the tree's colours exactly, which the unsmoothed font makes possible.
    static constexpr COLORREF kGroup = 0xE75500;
    static constexpr COLORREF kEntry = 0x202020;
    static constexpr COLORREF kPlaceholderGrey = 0x808080;
    static constexpr COLORREF kDropTarget = 0x0080FF;
};

TEST_F(SiteTreePaintTest, TextsInTheColoursOfTheirKind)
{
    HTREEITEM group = Group("Sites");
    HTREEITEM empty = Group("Empty");
    HTREEITEM entry = Entry("Sites", "http://a.com", "Entry");
    HTREEITEM marks = Entry("Sites", "http://b.com", "&&&&&&&&&&");
    tree.ExpandGroup(group, true);
    tree.ExpandGroup(empty, true);
    // Clears the selection, so no item is drawn as selected.
    SendMessageA(treeWindow, TVM_SELECTITEM, TVGN_CARET, 0);
    HTREEITEM placeholder = tree.Child(empty);

    EXPECT_GT(Look(group, kGroup).count, 0);
    EXPECT_EQ(Look(group, kEntry).count, 0);
    EXPECT_GT(Look(entry, kEntry).count, 0);
    EXPECT_GT(Look(placeholder, kPlaceholderGrey).count, 0);
    EXPECT_EQ(Look(placeholder, kEntry).count, 0);
    // Every "&" is drawn as itself: the ten of them fill the text's width, not half of it.
    RECT rect{};
    ASSERT_TRUE(tree.ItemRect(marks, rect, true));
    // If each "&" were taken as a prefix mark, only five would show. The rightmost matching pixel
    // must pass three quarters of the width: for a text from 40 to 140 that is beyond 115.
    EXPECT_GT(Look(marks, kEntry).right, rect.left + (rect.right - rect.left) * 3 / 4);

    // The focused selection keeps the control's drawing; without the focus it is drawn as text.
    tree.Select(entry);
    SetFocus(treeWindow);
    ASSERT_EQ(GetFocus(), treeWindow);
    EXPECT_EQ(Look(entry, kEntry).count, 0);
    // While the tree has the focus, the selected entry is drawn in the system highlight and not in
    // the entry colour.
    EXPECT_GT(Look(entry, GetSysColor(COLOR_HIGHLIGHT)).count, 0);
    SetFocus(host.Hwnd());
    // Once the focus moves to the host, the selection is drawn with the entry colour again.
    EXPECT_GT(Look(entry, kEntry).count, 0);
}

TEST_F(SiteTreePaintTest, DropTargetIsDrawnInItsColour)
{
    HTREEITEM group = Group("Sites");
    HTREEITEM other = Group("Other");
    Entry("Other", "http://there.com", "There");
    HTREEITEM dragged = Entry("Sites", "http://a.com", "Dragged");
    tree.ExpandGroup(group, true);
    tree.ExpandGroup(other, true);
    const POINT from = TextCentre(dragged);
    const POINT to = TextCentre(other);
    PostMessageA(treeWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x + 40, from.y + 40));
    SendMessageA(treeWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    // Starts a drag as Drag does, but never releases, so the drop highlight stays for the pixel
    // checks.
    SendMessageA(treeWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    EXPECT_GT(Look(other, kDropTarget).count, 0);
    EXPECT_EQ(Look(other, kGroup).count, 0);
    Key(VK_ESCAPE);
    // Escape ends the drag, and the group goes back to its own colour.
    EXPECT_GT(Look(other, kGroup).count, 0);
    EXPECT_EQ(Look(other, kDropTarget).count, 0);
}
