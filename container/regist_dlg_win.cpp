// The registration dialog: its checks, the site sign-in and the member request.
#include "container/regist_dlg.h"

#include "common/global_info.h"
#include "container/container_resource.h"
#include "container/dialog_colors.h"
#include "container/sign_in_rules.h"
#include "framework/control.h"
#include "framework/message_box.h"
#include "util/utility_lib.h"

namespace {

// The caption of every message box this dialog shows, for refusals and for the success notice
// alike.
const char* const kCaption = "처음 사용자 등록";
// The controls switched off while an answer is awaited and on again when the step ends; IDCANCEL
// is not among them, so the user can always cancel a pending request.
const int kInputs[] = {IDC_REGIST_ID,   IDC_REGIST_PASSWORD, IDC_REGIST_CONFIRM, IDC_REGIST_NAME,
                       IDC_REGIST_JUMIN1, IDC_REGIST_JUMIN2, IDOK};
// See login_steps_win.cpp: an open connection has this user value, an ended one none.
void* const kOwned = reinterpret_cast<void*>(1);

}  // namespace

CRegistDlg::CRegistDlg() : fw::Dialog(IDD_REGIST) {}

CRegistDlg::~CRegistDlg() { m_closing = true; }

bool CRegistDlg::OnInitDialog()
{
    // Registers the dialog under this handler name so that KSMP messages routed to "CLIENT_REGIST"
    // reach OnExecute.
    SetHandlerName("CLIENT_REGIST");
    m_okButton.Attach(GetItem(IDOK));
    m_cancelButton.Attach(GetItem(IDCANCEL));
    const struct {
        int id;
        int limit;
    } limits[] = {{IDC_REGIST_ID, 40},   {IDC_REGIST_PASSWORD, 16}, {IDC_REGIST_CONFIRM, 16},
                  {IDC_REGIST_NAME, 10}, {IDC_REGIST_JUMIN1, 6},    {IDC_REGIST_JUMIN2, 7}};
    // The resident-number limits of 6 and 7 match the exact lengths that CheckRegistration
    // demands, so a full field is also a valid length.
    for (const auto& l : limits) SendMessageA(GetItem(l.id), EM_SETLIMITTEXT, static_cast<WPARAM>(l.limit), 0);

    // The terms of use: a text resource, not necessarily terminated.
    HMODULE module = fw::Window::ModuleInstance();
    // The text is copied with SizeofResource's byte count rather than read up to a NUL, because
    // the resource need not end in one.
    if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(IDR_REGIST_TERMS), "TEXT")) {
        const DWORD size = SizeofResource(module, found);
        if (HGLOBAL loaded = LoadResource(module, found)) {
            const char* text = static_cast<const char*>(LockResource(loaded));
            if (text) fw::SetWindowString(GetItem(IDC_REGIST_TERMS), std::string(text, size));
        }
    }
    return true;
}

void CRegistDlg::EnableInputs(bool enabled)
{
    for (int id : kInputs) EnableWindow(GetItem(id), enabled);
}

void CRegistDlg::Problem(const std::string& text, int control)
{
    fw::ShowMessage(Hwnd(), text, kCaption, MB_OK | MB_ICONERROR);
    if (control) SetFocus(GetItem(control));
}

void CRegistDlg::OnOK()
{
    // A second OK press while the login or site server has not yet answered is ignored, so only
    // one request is ever outstanding.
    if (m_waiting != Waiting::kNothing) return;
    signin::RegistrationForm form;
    form.id = fw::GetWindowString(GetItem(IDC_REGIST_ID));
    form.password = fw::GetWindowString(GetItem(IDC_REGIST_PASSWORD));
    form.confirmation = fw::GetWindowString(GetItem(IDC_REGIST_CONFIRM));
    form.name = fw::GetWindowString(GetItem(IDC_REGIST_NAME));
    form.jumin1 = fw::GetWindowString(GetItem(IDC_REGIST_JUMIN1));
    form.jumin2 = fw::GetWindowString(GetItem(IDC_REGIST_JUMIN2));
    form.agreed = IsDlgButtonChecked(Hwnd(), IDC_REGIST_AGREE) == BST_CHECKED;
    // CheckRegistration strips spaces from the id and passwords and trims the name in place, so
    // the members below hold exactly what is sent and what Id() and Password() later give the
    // sign-in.
    const signin::FormProblem problem = signin::CheckRegistration(form);
    if (!problem.text.empty()) {
        Problem(problem.text, problem.control);
        return;
    }
    m_id = form.id;
    m_password = form.password;
    m_name = form.name;
    m_jumin1 = form.jumin1;
    m_jumin2 = form.jumin2;

    std::string host;
    std::uint16_t port = 0;
    if (!theGlobal.GetServerInfo("LOGIN_SVR", host, port)) {
        Problem("로그인서버 정보를 찾을 수 없습니다.", 0);
        return;
    }
    // GetHostIPByName writes the resolved dotted address into this buffer; it stays empty if the
    // host does not resolve.
    char address[32] = {};
    CUtilityLib::GetHostIPByName(host.c_str(), address);
    CKSMPParser request("SITE", "lnsvr", "req_lsin");
    request.SetString("skey", signin::kClientKey);
    request.SetString("spasswd", signin::kSitePassword);
    // kOwned becomes the connection's user data; OnClosed relies on it to tell an open connection
    // from one that ended.
    m_socket = m_local.ConnectAndSendSocket(address, port, &request, 0, kOwned);
    if (!m_socket) {
        Problem("로그인서버 연결에 실패했습니다.", 0);
        return;
    }
    // The dialog now waits for "res_lsin" on m_socket; the inputs stay off until that answer or a
    // close arrives.
    m_waiting = Waiting::kLoginServer;
    EnableInputs(false);
}

void CRegistDlg::OnCancel()
{
    // Set before DestroySocket so that any "close_socket" raised by the teardown is dropped in
    // OnExecute rather than reported as a failure.
    m_closing = true;
    m_local.DestroySocket();
    EndDialog(IDCANCEL);
}

void CRegistDlg::OnSiteSignIn(CKSMPParser& answer)
{
    // An answer is taken only in the matching step and from the awaited connection; a late answer
    // from an earlier socket is ignored.
    if (m_waiting != Waiting::kLoginServer || answer.GetDWORD("SOCKET") != m_socket) return;
    // The login-server connection is dropped before the site server is contacted; only the address
    // and port in the answer are needed from it.
    m_local.DisconnectHost(m_socket, 1);
    m_socket = 0;
    m_waiting = Waiting::kNothing;
    const std::string& code = answer.GetReturnString();
    // "100" accepts the site sign-in, and the same answer carries SPSVR_IP and SPSVR_PORT of the
    // site-processing server to which the member request goes.
    if (code == "100") {
        CKSMPParser request("CLIENT_REGIST", "spsvr", "req_member");
        request.SetString("skey", signin::kClientKey);
        request.SetString("jumin1", m_jumin1.c_str());
        request.SetString("jumin2", m_jumin2.c_str());
        request.SetString("uid", m_id.c_str());
        request.SetString("name", m_name.c_str());
        // The id has already passed the e-mail format check, so it is sent as the e-mail address
        // as well.
        request.SetString("email", m_id.c_str());
        // The address and phone fields are sent as empty strings.
        for (const char* empty : {"zipcode1", "zipcode2", "addr1", "addr2", "phone"}) request.SetString(empty, "");
        request.SetString("PASSWORD", m_password.c_str());
        m_socket = m_local.ConnectAndSendSocket(answer.GetString("SPSVR_IP"),
                                                static_cast<std::uint16_t>(answer.GetInt("SPSVR_PORT")), &request, 0,
                                                kOwned);
        if (m_socket) {
            m_waiting = Waiting::kSiteServer;
            return;
        }
        // The member request could not be sent, so the form is handed back to the user for another
        // try.
        Problem("SiteProc서버 연결에 실패했습니다.", 0);
        EnableInputs(true);
        return;
    }
    // Any other code maps to a message; a code with no entry in the table shows no box, but the
    // inputs still come back on.
    const std::string text = signin::SiteSignInRefusalText(code);
    if (!text.empty()) Problem(text, 0);
    EnableInputs(true);
}

void CRegistDlg::OnMemberAnswer(CKSMPParser& answer)
{
    if (m_waiting != Waiting::kSiteServer || answer.GetDWORD("SOCKET") != m_socket) return;
    m_local.DisconnectHost(m_socket, 1);
    m_socket = 0;
    m_waiting = Waiting::kNothing;
    const std::string& code = answer.GetReturnString();
    // Both "100" and "110" count as a completed registration.
    if (code == "100" || code == "110") {
        fw::ShowMessage(Hwnd(), "Kelvara 사용자로 등록되었습니다.", kCaption, MB_OK | MB_ICONINFORMATION);
        // Records the first run in the current user's registry so that later starts can see a user
        // has registered.
        CUtilityLib::WriteRegistry(HKEY_CURRENT_USER, "Software\\Kelvara\\Kelvara", "FirstRun", 1);
        // Set before EndDialog so that connection events during the close are ignored.
        m_closing = true;
        EndDialog(IDOK);
        return;
    }
    const std::string text = signin::MemberRefusalText(code);
    if (!text.empty()) fw::ShowMessage(Hwnd(), text, kCaption, MB_OK | MB_ICONERROR);
    // Focus is posted rather than set, so it lands after the message box closes: "200" (id taken)
    // goes to the id field, "210" (resident number taken) to its first half.
    if (code == "200") PostMessageA(Hwnd(), kFocusControlMessage, 0, reinterpret_cast<LPARAM>(GetItem(IDC_REGIST_ID)));
    if (code == "210")
        PostMessageA(Hwnd(), kFocusControlMessage, 0, reinterpret_cast<LPARAM>(GetItem(IDC_REGIST_JUMIN1)));
    EnableInputs(true);
}

// Called on every "close_socket"; it acts only when an awaited connection no longer has its kOwned
// user data, meaning the server was down or went away before answering.
void CRegistDlg::OnClosed()
{
    // A server that is down, or that went away before answering, fails the step it was in.
    if (m_socket == 0 || m_local.GetUserData(m_socket) != nullptr) return;
    m_socket = 0;
    m_waiting = Waiting::kNothing;
    Problem("서버와의 통신에 장애가 발생했습니다.", 0);
    EnableInputs(true);
}

int CRegistDlg::OnExecute(CKSMPParser* message)
{
    // Once the dialog is closing, any late message is left unhandled.
    if (!message || m_closing) return 0;
    const std::string& command = message->GetCommand();
    if (command == "res_lsin") OnSiteSignIn(*message);
    else if (command == "res_member") OnMemberAnswer(*message);
    else if (command == "close_socket") OnClosed();
    else return 0;
    // 1 marks a command this dialog consumed; everything else returns 0 for other handlers.
    return 1;
}

INT_PTR CRegistDlg::DialogProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kFocusControlMessage:
        SetFocus(reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        // The OK and cancel buttons are owner-drawn, and CRichButton paints them.
        return CRichButton::ReflectDrawItem(lParam) ? TRUE : FALSE;
    case WM_DESTROY:
        m_closing = true;
        // However the dialog ends, its connections are torn down here, and m_closing stops their
        // close events from reaching OnClosed.
        m_local.DestroySocket();
        return FALSE;
    default:
        // All other messages get the container's shared dialog colours.
        return ContainerDialogColors(message, wParam);
    }
}
