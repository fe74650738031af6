// What the component window does for the tree's actions, its image buttons and its menus: the
// data manager requests with their messages, the entry and group dialogs, new groups and
// opening sites.
#include "autologin/component_window.h"

#include "autologin/component_window_address.h"
#include "autologin/component_window_resource.h"
#include "autologin/component_window_shell.h"
#include "autologin/entry_dialogs.h"
#include "autologin/tree_action.h"
#include "container/sign_in_rules.h"
#include "framework/handle.h"
#include "framework/message_box.h"
#include "framework/window.h"

namespace {

using autologin::TreeActionBlock;

// The data manager's answer codes as this file reads them: kDone is success, and each caller turns
// the other two into its own message. In DeleteGroup, kAlreadyPresent is the answer shown as the
// default group's refusal.
constexpr int kDone = 100;
constexpr int kNotFound = 210;
constexpr int kAlreadyPresent = 220;

// Puts the name in double quotes before the rest of the message. For example, name "Mail" with
// rest "X" gives "\"Mail\" X".
std::string Quoted(const std::string& name, const char* rest) { return "\"" + name + "\" " + rest; }

// Strips only trailing spaces and tabs; leading blanks stay. For example, "News \t" becomes
// "News", and "   " becomes empty.
void TrimEnd(std::string& text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
}

}  // namespace

// Sends one tree action to its handler. The result is nonzero only when the action was handled and
// accepted: the bool handlers convert to 1 or 0, and unknown actions give 0. NewGroup relies on
// this result to decide whether to keep the item it just added.
LRESULT CKelvaraCompDlg::OnTreeAction(int action, const TreeActionBlock& block)
{
    switch (action) {
    case autologin::kActionAddGroup:
        return AddGroup(block);
    case autologin::kActionRenameGroup:
        return RenameGroup(block);
    case autologin::kActionDeleteGroup:
        return DeleteGroup(block.group);
    // The three menu actions pick sub-menus of IDR_COMP_MENU by index: 0 for the main menu, 1 for
    // a group, 2 for an entry.
    case autologin::kActionGroupMenu:
        ShowPopup(1);
        return 1;
    case autologin::kActionDescribeEntry:
        return DescribeEntry(block);
    case autologin::kActionMoveEntry:
        return MoveEntry(block);
    case autologin::kActionDeleteEntry:
        return DeleteEntry(block.url, block.description);
    // Both opening and Enter pass kDoubleClick, so OpenUrl checks the Shift key at that moment to
    // choose between the browser and a plain shell open.
    case autologin::kActionOpenEntry:
    case autologin::kActionEnterOnEntry:
        OpenUrl(block.url, OpenMode::kDoubleClick);
        return 1;
    case autologin::kActionEntryMenu:
        ShowPopup(2);
        return 1;
    case autologin::kActionMainMenu:
        ShowPopup(0);
        return 1;
    default:
        return 0;
    }
}

// The name is trimmed before the empty check, so a name of only blanks is refused without asking
// the store. Success means the store answered exactly kDone.
bool CKelvaraCompDlg::AddGroup(const TreeActionBlock& block)
{
    std::string name = block.group;
    TrimEnd(name);
    if (name.empty()) return false;
    return Ask("atln_data_mgr", "add_group", {{"group_name", name}}).GetReturnInt() == kDone;
}

bool CKelvaraCompDlg::RenameGroup(const TreeActionBlock& block)
{
    // A new name containing '@' is refused here with an information box, before any request
    // reaches the store.
    if (block.target.find('@') != std::string::npos) {
        fw::ShowMessage(Hwnd(), Quoted(block.target, "그룹명은 사용할 수 없습니다."), "알림", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    const int code = Ask("atln_data_mgr", "modify_group", {{"old_group_name", block.group}, {"new_group_name", block.target}})
                         .GetReturnInt();
    // Only kNotFound and kAlreadyPresent get a box here; any other failure code returns false
    // without a message.
    if (code == kNotFound)
        fw::ShowMessage(Hwnd(), "그룹대한 정보를 찾을 수 없습니다.", "에러", MB_OK | MB_ICONERROR);
    else if (code == kAlreadyPresent)
        fw::ShowMessage(Hwnd(), "그룹명이 이미 존재하는 그룹명 입니다.", "정보", MB_OK | MB_ICONINFORMATION);
    return code == kDone;
}

// An empty name returns false at once. Otherwise the user must answer Yes before the delete
// request is sent.
bool CKelvaraCompDlg::DeleteGroup(const std::string& name)
{
    if (name.empty()) return false;
    if (fw::ShowMessage(Hwnd(), Quoted(name, "그룹을 삭제하겠습니까?"), "그룹삭제", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    const int code = Ask("atln_data_mgr", "delete_group", {{"group_name", name}}).GetReturnInt();
    if (code == kDone) return true;
    // kDone returns early above. Every other code shows a box: one each for kNotFound and
    // kAlreadyPresent, and a generic one for anything else.
    if (code == kNotFound)
        fw::ShowMessage(Hwnd(), "삭제하려는 그룹 정보를 찾을 수 없습니다.", "에러", MB_OK | MB_ICONERROR);
    else if (code == kAlreadyPresent)
        fw::ShowMessage(Hwnd(), "Default 그룹은 삭제할 수 없습니다.", "정보", MB_OK | MB_ICONINFORMATION);
    else
        fw::ShowMessage(Hwnd(), "Unknown error.", "에러", MB_OK | MB_ICONERROR);
    return false;
}

// The '@' check matches RenameGroup's. The record is read first because modify_autologin carries
// the whole entry: user id, password and security flag come from get_info_by_url's answer, with
// is_group_modify 0 and the new description.
bool CKelvaraCompDlg::DescribeEntry(const TreeActionBlock& block)
{
    if (block.description.find('@') != std::string::npos) {
        fw::ShowMessage(Hwnd(), Quoted(block.description, "설명은 사용할 수 없습니다."), "알림", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    CKSMPParser found = Ask("atln_data_mgr", "get_info_by_url", {{"url", block.url}});
    // A URL the store does not know sends no change and gives false.
    if (found.GetReturnInt() != kDone) return false;
    CKSMPParser change("KELVARA_COMP", "atln_data_mgr", "modify_autologin");
    change.SetString("url", block.url.c_str());
    change.SetString("userid", found.GetString("userid"));
    change.SetString("passwd", found.GetString("passwd"));
    change.SetInt("is_group_modify", 0);
    change.SetString("desc", block.description.c_str());
    change.SetString("is_security", found.GetString("is_security"));
    // The answer is read back from the same parser that was sent.
    Execute(&change, 1);
    return change.GetReturnInt() == kDone;
}

// Works like DescribeEntry, but sends is_group_modify 1 with new_group_name, and copies the stored
// description instead of taking one from the tree.
bool CKelvaraCompDlg::MoveEntry(const TreeActionBlock& block)
{
    // The target is the group of the item dropped on (a placeholder stands for its group).
    if (block.target.empty() || block.target == block.group) return false;
    CKSMPParser found = Ask("atln_data_mgr", "get_info_by_url", {{"url", block.url}});
    if (found.GetReturnInt() != kDone) return false;
    CKSMPParser change("KELVARA_COMP", "atln_data_mgr", "modify_autologin");
    change.SetString("url", block.url.c_str());
    change.SetInt("is_group_modify", 1);
    change.SetString("new_group_name", block.target.c_str());
    change.SetString("userid", found.GetString("userid"));
    change.SetString("passwd", found.GetString("passwd"));
    change.SetString("desc", found.GetString("desc"));
    change.SetString("is_security", found.GetString("is_security"));
    Execute(&change, 1);
    return change.GetReturnInt() == kDone;
}

// An empty URL is refused. The confirmation box quotes the entry's description, not its URL.
bool CKelvaraCompDlg::DeleteEntry(const std::string& url, const std::string& description)
{
    if (url.empty()) return false;
    if (fw::ShowMessage(Hwnd(), Quoted(description, "을 삭제하겠습니까?"), "즐겨찾기 삭제", MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return false;
    // Success needs kDone; every other answer gets the same failure box.
    if (Ask("atln_data_mgr", "delete_autologin", {{"url", url}}).GetReturnInt() == kDone) return true;
    fw::ShowMessage(Hwnd(), "즐겨찾기 삭제에 실패했습니다", "에러", MB_OK | MB_ICONERROR);
    return false;
}

// The 1xx ids come from LayOutCollapsed's scripts and the 3xx ids from LayOutOpen's. So 102 opens
// the panel, 302 collapses it, and each layout's add, hide and top-left buttons do the same thing.
void CKelvaraCompDlg::OnButton(int id)
{
    switch (id) {
    case 100:
    case 300:
        TellContainerAt("ShowSystemMenu");
        break;
    case 101:
    case 301:
    case 304:
        OpenAddDialog();
        break;
    case 102:
        Layout(kOpen, false, true);
        break;
    case 302:
        Layout(kCollapsed, false, true);
        break;
    case 103:
    case 303:
        TellContainer("hide_program");
        break;
    case 305:
        NewGroup();
        break;
    default:
        break;
    }
}

// The menu resource is loaded on each call and freed when UniqueMenu goes out of scope.
// TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND, and 0 means the menu was
// dismissed.
void CKelvaraCompDlg::ShowPopup(int index)
{
    fw::UniqueMenu menu(LoadMenuA(fw::Window::ModuleInstance(), MAKEINTRESOURCEA(IDR_COMP_MENU)));
    HMENU popup = menu ? GetSubMenu(menu.get(), index) : nullptr;
    if (!popup) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    const UINT command = static_cast<UINT>(
        TrackPopupMenu(popup, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, cursor.x, cursor.y, 0, Hwnd(), nullptr));
    if (command) OnMenuCommand(static_cast<int>(command));
}

void CKelvaraCompDlg::OnMenuCommand(int id)
{
    // The selection is read once, and every command that needs one checks whether it is an entry
    // or a group. Commands without a matching selection do nothing.
    const autologin::TreeItemRecord* selected = m_tree.Record(m_tree.Selection());
    const bool onEntry = selected && selected->kind == autologin::TreeItemRecord::kEntry;
    const bool onGroup = selected && selected->kind == autologin::TreeItemRecord::kGroup;
    switch (id) {
    case ID_COMP_ADD_ENTRY:
        OpenAddDialog();
        break;
    case ID_COMP_MEMBER_INFO:
        // The member page is the home page plus the login path, with the global USER_ID as app_id.
        OpenInBrowser(std::string(signin::kHomePage) + "/html/login/login.jsp?app_id=" + GetGlobalString("USER_ID"));
        break;
    case ID_COMP_HOMEPAGE:
        OpenInBrowser(signin::kHomePage);
        break;
    case ID_COMP_SETTINGS:
        TellContainer("show_option");
        break;
    case ID_COMP_ABOUT:
        TellContainer("AboutDlg");
        break;
    case ID_COMP_OPEN:
        TellContainer("open");
        break;
    case ID_COMP_LOGOFF:
        TellContainer("logoff");
        break;
    case ID_COMP_EXIT:
        TellContainer("EXIT");
        break;
    case ID_COMP_NEW_GROUP:
        NewGroup();
        break;
    case ID_COMP_RENAME_GROUP:
    case ID_COMP_CHANGE_DESCRIPTION:
        // Both commands start in-place editing of the selection, whether it is a group or an
        // entry.
        if (onEntry || onGroup) m_tree.EditSelected();
        break;
    case ID_COMP_DELETE_GROUP:
        if (onGroup) {
            const std::string name = selected->group;
            // The tree item is removed only after the store has confirmed the delete.
            if (DeleteGroup(name)) m_tree.RemoveGroup(name);
        }
        break;
    case ID_COMP_DELETE_ENTRY:
        if (onEntry) {
            const std::string url = selected->url;
            if (DeleteEntry(url, selected->description)) m_tree.RemoveEntry(url);
        }
        break;
    case ID_COMP_GO_SITE:
        if (onEntry) OpenUrl(selected->url, OpenMode::kPlain);
        break;
    case ID_COMP_OPEN_NEW_WINDOW:
        if (onEntry) OpenUrl(selected->url, OpenMode::kBrowser);
        break;
    case ID_COMP_CHANGE_ENTRY:
        OpenChangeDialog();
        break;
    default:
        break;
    }
}

// The tree gets the item first, under the first name it has free, and the store is asked second.
// On success the new item is selected and put into editing, so the user can type a name at once.
void CKelvaraCompDlg::NewGroup()
{
    std::string name;
    if (!m_tree.FirstFreeGroupName(name)) return;
    HTREEITEM item = m_tree.AddGroup(name, false);
    if (!item) return;
    TreeActionBlock block;
    block.group = name;
    // A name the store refuses (one it has under a name the tree does not show) leaves no item.
    if (!OnTreeAction(autologin::kActionAddGroup, block)) {
        m_tree.RemoveGroup(name);
        return;
    }
    m_tree.Select(item);
    m_tree.EditSelected();
}

// Returns an empty string when the store does not answer kDone. Callers then fall back to the
// group the dialog reported.
std::string CKelvaraCompDlg::GroupOfEntry(const std::string& url)
{
    CKSMPParser found = Ask("atln_data_mgr", "get_info_by_url", {{"url", url}});
    return found.GetReturnInt() == kDone ? found.GetString("group_name") : std::string();
}

void CKelvaraCompDlg::OpenAddDialog()
{
    // The dialog starts with the group of the current selection.
    CAddURLDlg dialog(m_tree.SelectedGroupName());
    if (dialog.DoModal(Hwnd()) != IDOK) return;
    const SavedEntry& saved = dialog.Saved();
    // The exact address the dialog stored is the entry's key; the store files an entry without a
    // group in its default group, whose name only the store knows.
    std::string group = GroupOfEntry(saved.url);
    if (group.empty()) group = saved.group;
    // The last argument is whether the saved entry has a user id.
    m_tree.AddEntry(group, saved.url, saved.description, !saved.userId.empty());
    m_tree.SelectByUrl(saved.url);
}

// A selected group opens the rename dialog, and on OK only the tree item is renamed here. A
// selected entry opens the change dialog for its URL.
void CKelvaraCompDlg::OpenChangeDialog()
{
    const autologin::TreeItemRecord* selected = m_tree.Record(m_tree.Selection());
    if (!selected) return;
    if (selected->kind == autologin::TreeItemRecord::kGroup) {
        const std::string name = selected->group;
        CModifyGroupDlg dialog(name);
        if (dialog.DoModal(Hwnd()) == IDOK) m_tree.RenameGroup(name, dialog.NewName());
        return;
    }
    const std::string url = selected->url;
    CModifyURLDlg dialog(url);
    if (dialog.DoModal(Hwnd()) != IDOK) return;
    const SavedEntry& saved = dialog.Saved();
    m_tree.UpdateEntry(url, saved.description, !saved.userId.empty());
    // The entry moves in the tree only when the dialog reports a changed group. The target comes
    // from the store, with the dialog's group as the fallback.
    if (saved.groupChanged) {
        std::string group = GroupOfEntry(url);
        if (group.empty()) group = saved.group;
        m_tree.MoveEntry(url, group);
    }
    m_tree.SelectByUrl(url);
}

// An empty URL does nothing. For an ftp address with a non-empty stored user id, the id and
// password are written into the address; every other address opens unchanged.
void CKelvaraCompDlg::OpenUrl(const std::string& url, OpenMode mode)
{
    if (url.empty()) return;
    std::string address = url;
    if (autologin::IsFtpAddress(url)) {
        CKSMPParser found = Ask("atln_data_mgr", "get_info_by_url", {{"url", url}});
        if (found.GetReturnInt() == kDone && *found.GetString("userid") != '\0')
            address = autologin::FtpAddressWithLogin(url, found.GetString("userid"), found.GetString("passwd"));
    }
    // kDoubleClick is resolved here: a negative GetKeyState means Shift is down, which picks the
    // browser, and otherwise a plain shell open is used.
    if (mode == OpenMode::kDoubleClick) mode = GetKeyState(VK_SHIFT) < 0 ? OpenMode::kBrowser : OpenMode::kPlain;
    if (mode == OpenMode::kBrowser)
        OpenInBrowser(address);
    else
        autologin::ShellOpen(Hwnd(), address);
}

void CKelvaraCompDlg::OpenInBrowser(const std::string& address)
{
    // With no browser set, IEXPLORE.EXE is used.
    autologin::ShellOpen(Hwnd(), m_browser.empty() ? std::string("IEXPLORE.EXE") : m_browser, address);
}
