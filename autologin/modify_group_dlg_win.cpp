// The group-name dialog ("ModifyGroupDlg"): renames a group through the data manager.
#include "autologin/autologin_store.h"
#include "autologin/entry_dialogs.h"
#include "autologin/entry_dialogs_resource.h"
#include "framework/cp949.h"

// The old name fills the field and is kept for the rename request and for the unchanged-name case.
CModifyGroupDlg::CModifyGroupDlg(std::string oldName)
    : CEntryDialogBase(IDD_MODIFY_GROUP, "ModifyGroupDlg", IDC_MODIFY_GROUP_OK, {IDCANCEL}), m_oldName(std::move(oldName))
{
}

CModifyGroupDlg::~CModifyGroupDlg() = default;

INT_PTR CModifyGroupDlg::DoModal(HWND parent) { return CEntryDialogBase::DoModal(parent); }

const std::string& CModifyGroupDlg::NewName() const noexcept { return m_newName; }

// Returns false because focus is set explicitly to the name field; a true return would let the
// dialog choose the focus itself.
bool CModifyGroupDlg::OnInitDialog()
{
    CEntryDialogBase::OnInitDialog();
    Limit(IDC_GROUP_NAME, 255);
    SetText(IDC_GROUP_NAME, m_oldName);
    SendMessageA(Hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetItem(IDC_GROUP_NAME)), TRUE);
    return false;
}

void CModifyGroupDlg::OnOK()
{
    const std::string name = Text(IDC_GROUP_NAME);
    // A name containing "@" is refused before the empty check, and the dialog stays open with the
    // name field focused.
    if (name.find('@') != std::string::npos) {
        Tell(fw::Format("\"%s\" 그룹명은 사용할 수 없습니다.", name.c_str()), "알림", MB_ICONINFORMATION, IDC_GROUP_NAME);
        return;
    }
    if (name.empty()) {
        Tell("그룹명을 입력해 주십시오.", "그룹 속성 변경", MB_ICONINFORMATION, IDC_GROUP_NAME);
        return;
    }
    // The group already has this name: nothing to ask (the data manager would call it taken).
    if (name == m_oldName) {
        m_newName = name;
        EndDialog(IDOK);
        return;
    }
    // The rename is done by the data manager; the dialog closes only when it answers kDone, and
    // NewName is set only then.
    CKSMPParser answer = Ask("atln_data_mgr", "modify_group", {{"old_group_name", m_oldName}, {"new_group_name", name}});
    switch (answer.GetReturnInt()) {
    case alcode::kDone:
        m_newName = name;
        EndDialog(IDOK);
        break;
    case alcode::kNoSuchGroup:
        Tell("그룹대한 정보를 찾을 수 없습니다.", "에러", MB_ICONINFORMATION);
        break;
    case alcode::kAlreadyPresent:
        Tell("그룹명이 이미 존재하는 그룹명 입니다.", "정보", MB_ICONINFORMATION, IDC_GROUP_NAME);
        break;
    // Any other answer leaves the dialog open with no message.
    default:
        break;
    }
}
