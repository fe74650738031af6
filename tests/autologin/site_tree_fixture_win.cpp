// The site tree's test host: a window with a tree control under CTreeCtrlEx that answers and
// records the tree's actions, and the steps the tests drive the tree with.
#include "tests/autologin/site_tree_fixture_win.h"

#include <algorithm>

#include "common/global_info.h"
#include "tests/support/message_pump_win.h"
#include "util/utility_lib.h"

// The parent side of the tree's messages: it reflects notifications back to the tree, and records
// and answers the tree's action requests.
LRESULT SiteTreeHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The tree gets the first look at every notification. Whatever it does not take falls through
    // to default handling.
    if (message == WM_NOTIFY && tree) {
        LRESULT result = 0;
        if (tree->ReflectNotify(*reinterpret_cast<const NMHDR*>(lParam), result)) return result;
    }
    if (message == autologin::kTreeActionMessage) {
        // wParam carries the action code and lParam points at the block, whose contents are copied
        // into the record at once.
        actions.push_back({static_cast<int>(wParam), *reinterpret_cast<const autologin::TreeActionBlock*>(lParam)});
        // A copy rather than a reference: the during callback may cause further actions that grow
        // the vector, which would invalidate a reference to its last element.
        const Action action = actions.back();
        if (during) during(action);
        const auto answer = answers.find(action.code);
        // A code absent from the table, or present with false, is answered 0 (refused). Only an
        // entry set to true answers 1.
        return answer != answers.end() && answer->second ? 1 : 0;
    }
    return Default(message, wParam, lParam);
}

void SiteTreeTest::SetUp()
{
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    // The process id keeps parallel runs apart. The environment variable set below sends the
    // settings the tree writes into this folder.
    userFolder = std::string(base) + "kelvara_site_tree_" + std::to_string(GetCurrentProcessId());
    // Removes a previous run's settings so that saved open states don't leak into this test.
    CUtilityLib::SHDeleteDirectoryAll(userFolder);
    SetEnvironmentVariableA("KELVARA_USERDATA", userFolder.c_str());

    ASSERT_TRUE(host.Create(0, "site tree", WS_POPUP | WS_VISIBLE, 20, 20, 260, 320));
    treeWindow = CreateWindowExA(0, WC_TREEVIEWA, "",
                                 WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                     TVS_SHOWSELALWAYS,
                                 8, 8, 240, 300, host.Hwnd(), reinterpret_cast<HMENU>(22000), nullptr, nullptr);
    ASSERT_NE(treeWindow, nullptr);
    // Text without smoothing, so that the drawn colours can be found in the pixels as they are.
    font.reset(CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, HANGUL_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, "굴림"));
    SendMessageA(treeWindow, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    // host.tree is set only after a successful attach, so WindowProc never reflects notifications
    // to an unattached wrapper.
    ASSERT_TRUE(tree.Attach(treeWindow));
    host.tree = &tree;
    // Keys are sent straight to the control, and the paint tests depend on whether the tree holds
    // the focus.
    SetFocus(treeWindow);
}

void SiteTreeTest::TearDown()
{
    // The tree is given back and unhooked from the host before the host is destroyed, since
    // destroying the host also destroys the child control.
    tree.Detach();
    host.tree = nullptr;
    host.Destroy();
    // A null value deletes the variable, so code run later in the process no longer uses the test
    // folder.
    SetEnvironmentVariableA("KELVARA_USERDATA", nullptr);
    CUtilityLib::SHDeleteDirectoryAll(userFolder);
}

HTREEITEM SiteTreeTest::Group(const std::string& name, bool savedState)
{
    return tree.AddGroup(name, savedState);
}

HTREEITEM SiteTreeTest::Entry(const std::string& group, const std::string& url, const std::string& description, bool login)
{
    return tree.AddEntry(group, url, description, login);
}

POINT SiteTreeTest::TextCentre(HTREEITEM item)
{
    // Scrolls first so that the rectangle lies in the visible client area.
    tree.EnsureVisible(item);
    RECT rect{};
    EXPECT_TRUE(tree.ItemRect(item, rect, true));
    // Long texts reach past the control's edge: a point near their start.
    return {std::min((rect.left + rect.right) / 2, rect.left + 12), (rect.top + rect.bottom) / 2};
}

void SiteTreeTest::Key(WPARAM key)
{
    // Only a key-down is sent, synchronously. No WM_KEYUP or WM_CHAR follows.
    SendMessageA(treeWindow, WM_KEYDOWN, key, 0);
}

void SiteTreeTest::DoubleClick(HTREEITEM item)
{
    DoubleClickAt(TextCentre(item));
}

void SiteTreeTest::DoubleClickAt(POINT point)
{
    // The double-click message is sent alone, with no button-down before it.
    SendMessageA(treeWindow, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(point.x, point.y));
}

void SiteTreeTest::RightClickAt(POINT point)
{
    // The count is taken first, so the wait below ends only on an action that this click produced.
    const std::size_t before = host.actions.size();
    SendMessageA(treeWindow, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(point.x, point.y));
    SendMessageA(treeWindow, WM_RBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    // Pumps messages until the posted message has turned into an action; the expectation fails if
    // none arrives.
    EXPECT_TRUE(wintest::PumpUntil([&] { return host.actions.size() > before; }));
}

void SiteTreeTest::Drag(HTREEITEM item, HTREEITEM target, bool escape)
{
    const POINT from = TextCentre(item);
    const POINT to = TextCentre(target);
    // The control starts a drag when the mouse leaves a small square around the press while the
    // button is down: the move is queued first, then the press is handled.
    PostMessageA(treeWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x + 40, from.y + 40));
    SendMessageA(treeWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    // With the drag under way, this move puts the cursor over the target and sets the drop
    // highlight.
    SendMessageA(treeWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    // Escape before the release cancels the drag, so the button-up drops nothing.
    if (escape) Key(VK_ESCAPE);
    SendMessageA(treeWindow, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    // Handles any message still queued, such as the posted move when no drag started.
    wintest::PumpPending();
}

bool SiteTreeTest::EditSelectedWith(const std::string& text, bool escape)
{
    Key(VK_F2);
    // The control returns the edit box's handle only while an in-place edit is open, and null
    // otherwise.
    HWND edit = reinterpret_cast<HWND>(SendMessageA(treeWindow, TVM_GETEDITCONTROL, 0, 0));
    if (!edit) return false;
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // Enter or Escape goes straight to the edit box, which ends the edit and keeps or drops the
    // text.
    SendMessageA(edit, WM_KEYDOWN, escape ? VK_ESCAPE : VK_RETURN, 0);
    wintest::PumpPending();
    return true;
}

std::vector<std::string> SiteTreeTest::Texts(HTREEITEM parent) const
{
    std::vector<std::string> texts;
    // TVI_ROOT lists the top-level items and any other item lists its children, each in display
    // order.
    for (HTREEITEM item = parent == TVI_ROOT ? tree.Root() : tree.Child(parent); item; item = tree.NextSibling(item))
        texts.push_back(tree.ItemText(item));
    return texts;
}

int SiteTreeTest::Image(HTREEITEM item) const
{
    TVITEMA tv{};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    tv.hItem = item;
    // -1 when the control cannot read the item.
    if (!SendMessageA(treeWindow, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv))) return -1;
    // Every item is expected to show the same picture whether it is selected or not.
    EXPECT_EQ(tv.iImage, tv.iSelectedImage);
    return tv.iImage;
}

std::vector<int> SiteTreeTest::Codes() const
{
    std::vector<int> codes;
    for (const auto& action : host.actions) codes.push_back(action.code);
    return codes;
}

int SiteTreeTest::FolderStatus(const std::string& group) const
{
    // -1 is the default when the group has no saved state yet.
    return theGlobal.GetPrivateInt("Folder Status", group.c_str(), -1, "USER_SETTING_KELVARACOMP_INFO");
}
