// The new-group dialog ("GetGroupNameDlg"): a name no group has yet. It stores nothing; whoever
// opened it makes the group.
#include "autologin/entry_dialogs.h"
#include "autologin/entry_dialogs_resource.h"
#include "framework/cp949.h"

namespace {

const char* const kCaption = "새 그룹 만들기";

}  // namespace

CGetGroupNameDlg::CGetGroupNameDlg() : CEntryDialogBase(IDD_GET_GROUP_NAME, "GetGroupNameDlg", IDC_NEW_GROUP_OK, {IDCANCEL}) {}

CGetGroupNameDlg::~CGetGroupNameDlg() = default;

INT_PTR CGetGroupNameDlg::DoModal(HWND parent) { return CEntryDialogBase::DoModal(parent); }

const std::string& CGetGroupNameDlg::Name() const noexcept { return m_name; }

bool CGetGroupNameDlg::OnInitDialog()
{
    CEntryDialogBase::OnInitDialog();
    Limit(IDC_GROUP_NAME, 255);
    return true;
}

void CGetGroupNameDlg::OnOK()
{
    const std::string name(fw::TrimRight(Text(IDC_GROUP_NAME)));
    if (name.empty()) {
        Tell("그룹명을 입력해 주십시오.", kCaption, MB_ICONINFORMATION, IDC_GROUP_NAME);
        return;
    }
    // A group that does not exist answers -1; an empty one 0.
    CKSMPParser known = Ask("atln_data_mgr", "get_info_by_group", {{"group_name", name}});
    if (known.GetReturnInt() == -1) {
        m_name = name;
        EndDialog(IDOK);
        return;
    }
    Tell("이미 존재하는 그룹명 입니다. 다른 그룹명을 입력해 주십시오.", kCaption, MB_ICONINFORMATION, IDC_GROUP_NAME);
}
