// The add dialog ("AddURLDlg"): a new saved site, by default the page of the top-most browser
// window, with the stored login of its domain filled in when the address is left.
#include "autologin/autologin_store.h"
#include "autologin/browser_page.h"
#include "autologin/entry_dialogs.h"
#include "autologin/entry_dialogs_resource.h"
#include "autologin/entry_text.h"
#include "common/global_info.h"
#include "framework/cp949.h"

namespace {

const char* const kCaption = "추가하기";

}  // namespace

// Keeps the group to preselect; OnInitDialog passes it to FillGroups.
CAddURLDlg::CAddURLDlg(std::string presetGroup)
    : CSiteDialogBase(IDD_ADD_URL, "AddURLDlg", IDC_ADD_REGISTER, IDC_ADD_NEW_GROUP),
      m_presetGroup(std::move(presetGroup))
{
}

CAddURLDlg::~CAddURLDlg() = default;

INT_PTR CAddURLDlg::DoModal(HWND parent) { return CSiteDialogBase::DoModal(parent); }

const SavedEntry& CAddURLDlg::Saved() const noexcept { return m_saved; }

bool CAddURLDlg::OnInitDialog()
{
    CSiteDialogBase::OnInitDialog();
    FillGroups(m_presetGroup);
    std::string url, title;
    // Fills url and title from the top browser page; the title becomes the first description.
    autologin::GetTopBrowserPage(url, title);
    // The page's address is kept whole even when it is longer than a user may type.
    SetText(IDC_ENTRY_URL, url);
    SetText(IDC_ENTRY_DESC, title);
    Limit(IDC_ENTRY_URL, 255);
    // Runs the leave-address step once for the preset address, so the domain, the enabled login
    // boxes and any stored login match it from the start.
    OnAddressLeft();
    // Set after OnAddressLeft because that call clears the flag; while it is true, each edit of
    // the address rewrites the description.
    m_autoDescription = true;
    return true;
}

bool CAddURLDlg::OnCommand(int id, int code, HWND control)
{
    // Only notifications of the address box are handled here; every other control goes to the
    // base.
    if (id != IDC_ENTRY_URL) return CSiteDialogBase::OnCommand(id, code, control);
    switch (code) {
    case EN_SETFOCUS:
        // The description follows the address only when it is empty at focus time: a page title
        // already in the box sets false, so typing never overwrites it.
        m_autoDescription = Text(IDC_ENTRY_DESC).empty();
        return true;
    case EN_CHANGE:
        // Each change replaces the whole description with the suggestion for the current address.
        if (m_autoDescription) SetText(IDC_ENTRY_DESC, std::string(autologin::SuggestedDescription(Text(IDC_ENTRY_URL))));
        return true;
    case EN_KILLFOCUS:
        OnAddressLeft();
        return true;
    default:
        // Other address notifications are reported unhandled.
        return false;
    }
}

void CAddURLDlg::OnAddressLeft()
{
    // Leaving the address ends automatic descriptions until focus returns and finds the
    // description empty.
    m_autoDescription = false;
    const std::string domain = theGlobal.GetDomainName(Text(IDC_ENTRY_URL));
    SetText(IDC_ENTRY_DOMAIN, domain);
    // An address with no domain disables both login boxes.
    EnableWindow(GetItem(IDC_ENTRY_USERID), !domain.empty());
    EnableWindow(GetItem(IDC_ENTRY_PASSWORD), !domain.empty());
    // A new site of a known domain starts with that domain's login.
    CKSMPParser known = Ask("atln_data_mgr", "get_info_by_domain", {{"domain", domain}});
    // A code other than 100 clears both boxes, so a login found for an earlier address does not
    // stay behind.
    if (known.GetReturnInt() == alcode::kDone)
        ShowLogin(known.GetString("userid"), known.GetString("passwd"));
    else
        ShowLogin("", "");
}

void CAddURLDlg::OnOK()
{
    // Spaces are removed from the URL and user id, the password is taken as typed, and the
    // description is only trimmed on the right.
    std::string url = fw::RemoveSpaces(Text(IDC_ENTRY_URL));
    const std::string userId = fw::RemoveSpaces(Text(IDC_ENTRY_USERID));
    const std::string password = Text(IDC_ENTRY_PASSWORD);
    const std::string description(fw::TrimRight(Text(IDC_ENTRY_DESC)));
    // The URL is checked before the description; each refusal focuses the box in question and
    // keeps the dialog open.
    if (url.empty()) {
        Tell("등록하실 URL을 입력해 주십시요.", kCaption, MB_ICONINFORMATION, IDC_ENTRY_URL);
        return;
    }
    if (description.empty()) {
        Tell("등록하실 URL을 설명을 입력해 주십시요.", kCaption, MB_ICONINFORMATION, IDC_ENTRY_DESC);
        return;
    }
    // Normalised only after the checks; both the stored URL and the domain sent below come from
    // this registered form, not from the domain box.
    url = autologin::RegisteredAddress(url);
    const std::string group = ChosenGroup();
    CKSMPParser answer = Ask("atln_data_mgr", "add_autologin",
                             {{"group_name", group},
                              {"url", url},
                              {"userid", userId},
                              {"passwd", password},
                              {"desc", description},
                              {"is_security", "0"},
                              {"domain", theGlobal.GetDomainName(url)}});
    switch (answer.GetReturnInt()) {
    case alcode::kDone:
        // m_saved is set only on success, so Saved() holds a meaningful entry only after DoModal
        // returns IDOK; false matches the "0" sent as is_security.
        m_saved = SavedEntry{url, description, group, userId, false};
        EndDialog(IDOK);
        break;
    case alcode::kNoSuchGroup:
        Tell("등록하고지 하는 그룹의 정보를 찾을 수 없습니다.", kCaption, MB_ICONERROR);
        break;
    case alcode::kAlreadyPresent:
        Tell("이미 등록된 URL 입니다.", kCaption, MB_ICONINFORMATION);
        break;
    // 800 means the store accepted the entry but sending it failed.
    case alcode::kSendFailed:
        ReloadAfterFailedSend(kCaption);
        break;
    // Any other code, such as 200, leaves the dialog open with no message.
    default:
        break;
    }
}
