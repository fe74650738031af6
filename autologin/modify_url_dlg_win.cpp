// The change dialog ("ModifyURLDlg"): the description, login and group of a saved site; its
// address stays as it is. Nothing is asked of the data manager when nothing changed.
#include "autologin/autologin_store.h"
#include "autologin/entry_dialogs.h"
#include "autologin/entry_dialogs_resource.h"
#include "common/global_info.h"
#include "framework/cp949.h"

namespace {

// The caption of every message box of this dialog.
const char* const kCaption = "수정하기";

}  // namespace

// The address identifies the entry for both the lookup and the change request.
CModifyURLDlg::CModifyURLDlg(std::string url)
    : CSiteDialogBase(IDD_MODIFY_URL, "ModifyURLDlg", IDC_MODIFY_OK, IDC_MODIFY_NEW_GROUP), m_url(std::move(url))
{
}

CModifyURLDlg::~CModifyURLDlg() = default;

INT_PTR CModifyURLDlg::DoModal(HWND parent) { return CSiteDialogBase::DoModal(parent); }

const SavedEntry& CModifyURLDlg::Saved() const noexcept { return m_saved; }

bool CModifyURLDlg::OnInitDialog()
{
    CSiteDialogBase::OnInitDialog();
    SetText(IDC_ENTRY_URL, m_url);
    SetText(IDC_ENTRY_DOMAIN, theGlobal.GetDomainName(m_url));
    // The stored entry is fetched once; its values are kept to detect changes in OnOK.
    CKSMPParser entry = Ask("atln_data_mgr", "get_info_by_url", {{"url", m_url}});
    // With no entry for the address, the dialog ends as cancelled before any field is filled.
    if (entry.GetReturnInt() != alcode::kDone) {
        Tell("선택한 URL에 대한 정보를 찾을 수 없습니다.", kCaption, MB_ICONINFORMATION);
        EndDialog(IDCANCEL);
        return true;
    }
    m_userId = entry.GetString("userid");
    m_password = entry.GetString("passwd");
    m_description = entry.GetString("desc");
    m_group = entry.GetString("group_name");
    // Kept only so that the change request sends the entry's existing value back.
    m_security = entry.GetInt("is_security");
    ShowLogin(m_userId, m_password);
    SetText(IDC_ENTRY_DESC, m_description);
    FillGroups(m_group);
    // The address cannot be changed here: start in the description.
    SendMessageA(Hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetItem(IDC_ENTRY_DESC)), TRUE);
    return false;
}

void CModifyURLDlg::OnOK()
{
    // Spaces are removed from the user id, and trailing spaces from the description; the password
    // is compared and sent exactly as typed.
    const std::string userId = fw::RemoveSpaces(Text(IDC_ENTRY_USERID));
    const std::string password = Text(IDC_ENTRY_PASSWORD);
    const std::string description(fw::TrimRight(Text(IDC_ENTRY_DESC)));
    const std::string group = ChosenGroup();
    if (description.empty()) {
        Tell("등록하실 URL을 설명을 입력해 주십시요.", kCaption, MB_ICONINFORMATION, IDC_ENTRY_DESC);
        return;
    }
    // "(그룹없음)" reads as an empty group, so moving an entry out of its group also counts as a move.
    const bool moved = group != m_group;
    // When nothing differs the dialog still ends with IDOK and fills Saved, with the moved flag
    // false, without sending a request.
    if (!moved && userId == m_userId && password == m_password && description == m_description) {
        m_saved = SavedEntry{m_url, description, group, userId, false};
        EndDialog(IDOK);
        return;
    }
    // The dialog has no control for the security flag: the entry keeps its own.
    CKSMPParser change = Ask("atln_data_mgr", "modify_autologin",
                             {{"url", m_url},
                              {"userid", userId},
                              {"passwd", password},
                              {"is_group_modify", moved ? "1" : "0"},
                              {"new_group_name", moved ? group : std::string()},
                              {"desc", description},
                              {"is_security", std::to_string(m_security)}});
    // On failure the dialog stays open with what the user typed.
    if (change.GetReturnInt() != alcode::kDone) {
        Tell("URL 정보 수정에 실패했습니다.", kCaption, MB_ICONERROR);
        return;
    }
    // Saved reports the group that was chosen and whether it changed, for whoever opened the
    // dialog.
    m_saved = SavedEntry{m_url, description, group, userId, moved};
    EndDialog(IDOK);
}
