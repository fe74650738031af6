// The group list and the new group of the site dialogs.
#include "autologin/site_dialog_base.h"

#include "autologin/entry_dialogs.h"
#include "autologin/entry_dialogs_resource.h"
#include "framework/combo_box.h"

namespace {

// Always item 0 of the group list; ChosenGroup treats index 0 as no group.
const char* const kNoGroup = "(그룹없음)";

}  // namespace

CSiteDialogBase::CSiteDialogBase(int templateId, const char* handlerName, int okId, int newGroupId)
    : CEntryDialogBase(templateId, handlerName, okId, {newGroupId, IDCANCEL}), m_newGroupId(newGroupId)
{
}

bool CSiteDialogBase::OnInitDialog()
{
    CEntryDialogBase::OnInitDialog();
    // Maximum lengths of the description, user id and password fields, shared by the add and
    // change dialogs.
    Limit(IDC_ENTRY_DESC, 100);
    Limit(IDC_ENTRY_USERID, 40);
    Limit(IDC_ENTRY_PASSWORD, 40);
    return true;
}

bool CSiteDialogBase::OnCommand(int id, int code, HWND control)
{
    // Only a click on this dialog's new-group button is handled here; every other command goes to
    // the base class.
    if (id != m_newGroupId || code != BN_CLICKED) return CEntryDialogBase::OnCommand(id, code, control);
    MakeNewGroup();
    return true;
}

void CSiteDialogBase::FillGroups(const std::string& group)
{
    // The list is rebuilt from scratch, so an earlier choice is lost unless it is passed in again
    // as group.
    const fw::ComboBox list(Hwnd(), IDC_ENTRY_GROUP);
    list.Clear();
    list.AddString(kNoGroup);
    CKSMPParser names = Ask("atln_data_mgr", "group_list");
    const int count = names.GetReturnInt();
    // Stays 0 ("(그룹없음)") when group is empty or not among the names returned. The index AddString
    // returns is used, so the choice stays correct even when the list inserts items in sorted
    // order.
    int chosen = 0;
    for (int i = 0; i < count; ++i) {
        const std::string name = names.GetString(i);
        // Empty names are skipped so they cannot be confused with "(그룹없음)".
        if (name.empty()) continue;
        const int index = list.AddString(name);
        if (name == group) chosen = index;
    }
    list.SetSelection(chosen);
}

std::string CSiteDialogBase::ChosenGroup() const
{
    const fw::ComboBox list(Hwnd(), IDC_ENTRY_GROUP);
    const int chosen = list.Selection();
    // A selection of -1 (none) or 0 ("(그룹없음)") both give an empty name.
    return chosen <= 0 ? std::string() : list.ItemText(chosen);
}

void CSiteDialogBase::ShowLogin(const std::string& userId, const std::string& password) const
{
    SetText(IDC_ENTRY_USERID, userId);
    SetText(IDC_ENTRY_PASSWORD, password);
}

// The new-group dialog only checks that the name is free; the group itself is created through
// "add_new_group", and then the list is refilled with the new name chosen. If the group was not
// created, the name is not in the list and the choice falls back to "(그룹없음)".
void CSiteDialogBase::MakeNewGroup()
{
    CGetGroupNameDlg dialog;
    if (dialog.DoModal(Hwnd()) != IDOK) return;
    Ask("KELVARA_COMP", "add_new_group", {{"group_name", dialog.Name()}});
    FillGroups(dialog.Name());
}
