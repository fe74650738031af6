// The sign-in dialog: its window, controls and the commands others send it. The steps of the
// sign-in itself are in login_steps_win.cpp.
#include "container/login_dlg.h"

#include <shellapi.h>

#include <algorithm>

#include "common/global_info.h"
#include "container/container_resource.h"
#include "container/dialog_colors.h"
#include "container/regist_dlg.h"
#include "container/sign_in_rules.h"
#include "framework/cp949.h"
#include "framework/message_box.h"

namespace {

// The picture control is resized to this and centred across the dialog.
constexpr int kPictureWidth = 236;
constexpr int kPictureHeight = 66;

// The one sign-in dialog of the process, for the keyboard filter.
HWND g_loginWindow = nullptr;

// The main dialog's modal loop does not give a modeless dialog its keys: Tab, Enter and
// Escape of the sign-in dialog are handled here, as its own loop would.
LRESULT CALLBACK LoginKeys(int code, WPARAM wParam, LPARAM lParam) noexcept
{
    // A negative code must go straight to the next hook; with no sign-in window there is nothing
    // to filter.
    if (code >= 0 && g_loginWindow) {
        MSG* msg = reinterpret_cast<MSG*>(lParam);
        // Only keys aimed at the sign-in dialog or one of its controls are taken. Returning 1
        // marks them as handled, so they are not dispatched again.
        if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
            (msg->hwnd == g_loginWindow || IsChild(g_loginWindow, msg->hwnd)) &&
            IsDialogMessageA(g_loginWindow, msg))
            return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool IsChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

}  // namespace

CLoginDlg::CLoginDlg() : fw::Dialog(IDD_LOGIN) {}

// m_closing is set first, so commands arriving while the window is destroyed are ignored. The
// window goes before the font, because the status control draws with m_linkFont until then.
CLoginDlg::~CLoginDlg()
{
    m_closing = true;
    if (Hwnd()) DestroyWindow(Hwnd());
    if (m_keyHook) UnhookWindowsHookEx(m_keyHook);
    if (m_linkFont) DeleteObject(m_linkFont);
}

bool CLoginDlg::OnInitDialog()
{
    // The handler name is set before any Execute below, so answers can be routed back to
    // "CLIENT_LSIN".
    SetHandlerName("CLIENT_LSIN");
    m_sync = std::make_unique<CClientSocket>();
    g_loginWindow = Hwnd();
    // WH_MSGFILTER on this thread sees the messages of the main dialog's modal loop, the one loop
    // these keys pass through.
    m_keyHook = SetWindowsHookExA(WH_MSGFILTER, &LoginKeys, nullptr, GetCurrentThreadId());
    SendMessageA(GetItem(IDC_LOGIN_ID), EM_SETLIMITTEXT, 64, 0);
    SendMessageA(GetItem(IDC_LOGIN_PASSWORD), EM_SETLIMITTEXT, 64, 0);
    // Enter in either edit box presses the sign-in button.
    SendMessageA(Hwnd(), DM_SETDEFID, IDC_LOGIN_SIGNIN, 0);
    // The status line is a link: underlined in the dialog's font.
    LOGFONTA font{};
    // If the dialog's font cannot be read, the status line keeps its plain font and m_linkFont
    // stays null.
    if (GetObjectA(reinterpret_cast<HFONT>(SendMessageA(Hwnd(), WM_GETFONT, 0, 0)), sizeof font, &font)) {
        font.lfUnderline = TRUE;
        m_linkFont = CreateFontIndirectA(&font);
        SendMessageA(GetItem(IDC_LOGIN_STATUS), WM_SETFONT, reinterpret_cast<WPARAM>(m_linkFont), FALSE);
    }

    LoadPicture();
    AttachButtons();
    SetCaption("Kelvara - 로그인");
    CKSMPParser get("CLIENT_LSIN", "OPTION_MANAGER", "get_opt_data");
    for (const char* name : {"KeepID", "KeepPWUsage", "KeepPW", "AutoLogin"}) get.SetString(name, "get");
    Execute(&get, 1);
    LoadSavedAccount(get);
    ShowTip();
    UpdateChecks();
    SetStatus("로그인을 해 주십시오.");

    // Automatic sign-in needs everything kept; a restart by the program itself never signs in.
    if (*get.GetString("KeepID") && get.GetInt("KeepPWUsage") != 0 && *get.GetString("KeepPW") &&
        get.GetInt("AutoLogin") != 0) {
        CheckDlgButton(Hwnd(), IDC_LOGIN_AUTO, BST_CHECKED);
        EnableWindow(GetItem(IDC_LOGIN_AUTO), TRUE);
        if (GetGlobalInt("CMD_R") != 1) StartSignIn();
    }
    // A message passed on the command line is shown once the dialog is set up.
    const std::string notice = GetGlobalString("CMD_RMSG");
    if (!notice.empty()) fw::ShowMessage(Hwnd(), notice, "알림", MB_OK | MB_ICONINFORMATION);
    // A kept id has already moved the focus to the password box, so false stops the dialog from
    // moving it; with no id the default focus applies.
    return *get.GetString("KeepID") == '\0';
}

void CLoginDlg::LoadPicture()
{
    HWND picture = GetItem(IDC_LOGIN_PICTURE);
    RECT client;
    GetClientRect(Hwnd(), &client);
    RECT area;
    GetWindowRect(picture, &area);
    // The control's screen rectangle is turned into dialog coordinates, so only its top is kept.
    MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT*>(&area), 2);
    // A client width of 300 gives (300 - 236) / 2 = 32; a dialog narrower than 236 gives a
    // negative x, which is clamped to 0.
    const int x = (client.right - kPictureWidth) / 2;
    MoveWindow(picture, x < 0 ? 0 : x, area.top, kPictureWidth, kPictureHeight, FALSE);
    m_picture.Attach(picture);
    std::string folder;
    // The image is drawn only when the IMAGES folder is known and Login.gif loads.
    if (theGlobal.GetDirectory("IMAGES", folder) && m_picture.Load((folder + "\\Login.gif").c_str())) m_picture.Draw();
}

void CLoginDlg::AttachButtons()
{
    m_signInButton.Attach(GetItem(IDC_LOGIN_SIGNIN));
    m_signInButton.SetButtonIcon(IDI_LOGIN_SIGNIN);
    m_cancelButton.Attach(GetItem(IDCANCEL));
    m_cancelButton.SetButtonIcon(IDI_LOGIN_CANCEL);
    m_registButton.Attach(GetItem(IDC_LOGIN_REGIST));
    m_registButton.SetButtonIcon(IDI_LOGIN_REGIST);
}

void CLoginDlg::LoadSavedAccount(const CKSMPParser& get)
{
    fw::SetWindowString(GetItem(IDC_LOGIN_ID), get.GetString("KeepID"));
    if (get.GetInt("KeepPWUsage") == 1) {
        CheckDlgButton(Hwnd(), IDC_LOGIN_KEEP_PASSWORD, BST_CHECKED);
        fw::SetWindowString(GetItem(IDC_LOGIN_PASSWORD), get.GetString("KeepPW"));
    }
    if (*get.GetString("KeepID")) SetFocus(GetItem(IDC_LOGIN_PASSWORD));
}

void CLoginDlg::ShowTip()
{
    // A missing or zero count leaves the tip text as it is.
    const int count = theGlobal.GetPrivateInt("TIP", "COUNT", 0, "KELVARA_INFO_TIP");
    if (count <= 0) return;
    char key[32];
    // The tick count picks the tip: with 5 tips and a tick of 123457 the key is "INDEX2".
    wsprintfA(key, "INDEX%d", static_cast<int>(GetTickCount() % static_cast<DWORD>(count)));
    std::string tip;
    theGlobal.GetPrivateString("TIP", key, "", tip, "KELVARA_INFO_TIP");
    fw::SetWindowString(GetItem(IDC_LOGIN_TIP), tip);
}

void CLoginDlg::UpdateChecks()
{
    // The two boxes form a chain: no password unchecks and disables "keep password", and an
    // unchecked "keep password" unchecks and disables automatic sign-in. The second test reads the
    // box after the first may have cleared it.
    const bool hasPassword = GetWindowTextLengthA(GetItem(IDC_LOGIN_PASSWORD)) > 0;
    if (!hasPassword) CheckDlgButton(Hwnd(), IDC_LOGIN_KEEP_PASSWORD, BST_UNCHECKED);
    EnableWindow(GetItem(IDC_LOGIN_KEEP_PASSWORD), hasPassword);
    const bool keep = IsChecked(Hwnd(), IDC_LOGIN_KEEP_PASSWORD);
    if (!keep) CheckDlgButton(Hwnd(), IDC_LOGIN_AUTO, BST_UNCHECKED);
    EnableWindow(GetItem(IDC_LOGIN_AUTO), keep);
}

void CLoginDlg::SetStatus(const std::string& text)
{
    // An empty text shows the homepage line, which a click on the status line opens.
    fw::SetWindowString(GetItem(IDC_LOGIN_STATUS),
                        text.empty() ? std::string("홈페이지: ") + signin::kHomePage : text);
}

void CLoginDlg::EnableInputs(bool enabled)
{
    for (int id : {IDC_LOGIN_SIGNIN, IDC_LOGIN_ID, IDC_LOGIN_PASSWORD}) EnableWindow(GetItem(id), enabled);
}

void CLoginDlg::SetCaption(const char* caption)
{
    CKSMPParser message("CLIENT_LSIN", "CONTAINER_DLG", "setcaption");
    message.SetString("caption", caption);
    Execute(&message, 1);
}

bool CLoginDlg::OnCommand(int id, int code, HWND)
{
    // Every listed id is reported as handled whatever its notification code; other ids return
    // false.
    switch (id) {
    case IDOK:
    case IDC_LOGIN_SIGNIN:
        if (code == BN_CLICKED) StartSignIn();
        return true;
    case IDC_LOGIN_PASSWORD:
        if (code == EN_CHANGE) UpdateChecks();
        return true;
    case IDC_LOGIN_KEEP_PASSWORD:
        if (code == BN_CLICKED) UpdateChecks();
        return true;
    case IDC_LOGIN_STATUS:
        if (code == STN_CLICKED)
            ShellExecuteA(Hwnd(), "open", "IEXPLORE.EXE", signin::kHomePage, nullptr, SW_SHOWNORMAL);
        return true;
    case IDC_LOGIN_REGIST:
        if (code == BN_CLICKED) {
            CRegistDlg regist;
            // A completed registration fills in the new id and password and signs in at once.
            if (regist.DoModal(Hwnd()) == IDOK) {
                fw::SetWindowString(GetItem(IDC_LOGIN_ID), regist.Id());
                fw::SetWindowString(GetItem(IDC_LOGIN_PASSWORD), regist.Password());
                StartSignIn();
            }
        }
        return true;
    default:
        return false;
    }
}

void CLoginDlg::OnCancel()
{
    // Enabled inputs mean no sign-in is running, so cancel asks the container to exit and hides
    // the dialog.
    if (IsWindowEnabled(GetItem(IDC_LOGIN_ID))) {
        CKSMPParser exit("CLIENT_LSIN", "container_dlg", "exit");
        Execute(&exit, 1);
        ShowWindow(Hwnd(), SW_HIDE);
        return;
    }
    // A sign-in in progress ends here: its connections are closed and their late answers ignored.
    DropPendingConnections();
    SetStatus("");
    EnableInputs(true);
}

INT_PTR CLoginDlg::DialogProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DRAWITEM:
        return CRichButton::ReflectDrawItem(lParam) ? TRUE : FALSE;
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(wParam) == GetItem(IDC_LOGIN_STATUS)) {
            SetCursor(LoadCursor(nullptr, IDC_HAND));
            // TRUE as the dialog result keeps the default handling from resetting the cursor to
            // the arrow.
            return SetResult(TRUE);
        }
        return FALSE;
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == GetItem(IDC_LOGIN_STATUS)) {
            // The shared brush and background colour are set first, then the text colour is
            // overridden to the link blue.
            const INT_PTR brush = ContainerDialogColors(message, wParam);
            SetTextColor(reinterpret_cast<HDC>(wParam), RGB(30, 80, 170));
            return brush;
        }
        return ContainerDialogColors(message, wParam);
    case WM_TIMER:
        if (wParam == kReconnectTimer) {
            OnReconnectTimer();
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        // Sockets report their ends as the windows go; nothing of that is a sign-in event.
        m_closing = true;
        KillTimer(Hwnd(), kReconnectTimer);
        if (g_loginWindow == Hwnd()) g_loginWindow = nullptr;
        m_local.DestroySocket();
        if (m_sync) m_sync->DestroySocket();
        m_picture.Detach();
        return FALSE;
    default:
        return ContainerDialogColors(message, wParam);
    }
}

int CLoginDlg::OnExecute(CKSMPParser* message)
{
    // Every command is ignored once closing has begun; it returns 1 when a command is handled and
    // 0 otherwise.
    if (!message || m_closing) return 0;
    const std::string& command = message->GetCommand();
    const std::string& from = message->GetNameFrom();
    if (command == "show_login_dlg") {
        SetStatus("");
        HWND parent = GetWindow(Hwnd(), GW_OWNER);
        RECT outer{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        // Centred over the owner when it is visible and not minimized, otherwise over the whole
        // screen.
        if (parent && IsWindowVisible(parent) && !IsIconic(parent)) GetWindowRect(parent, &outer);
        RECT own;
        GetWindowRect(Hwnd(), &own);
        const int width = own.right - own.left;
        const int height = own.bottom - own.top;
        int x = (outer.left + outer.right - width) / 2;
        int y = (outer.top + outer.bottom - height) / 2;
        // A main dialog near a screen edge must not push the sign-in dialog off the screen.
        x = std::max(0, std::min<int>(x, GetSystemMetrics(SM_CXSCREEN) - width));
        y = std::max(0, std::min<int>(y, GetSystemMetrics(SM_CYSCREEN) - height));
        SetWindowPos(Hwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Only "true", in any letter case, shows the dialog; any other value hides it. The
        // position is updated in either case.
        if (fw::EqualsNoCase(message->GetString("show"), "true")) {
            ShowWindow(Hwnd(), SW_SHOW);
            SetForegroundWindow(Hwnd());
        } else {
            ShowWindow(Hwnd(), SW_HIDE);
        }
        return 1;
    }
    if (command == "reset") {
        EnableInputs(true);
        return 1;
    }
    if (command == "show_msg") {
        SetStatus(message->GetString("message"));
        return 1;
    }
    if (command == "get_cpsvr_info") {
        // The answer is written into the caller's own message, so the requester reads it straight
        // from the parser it sent.
        message->SetString("cpsvr_ip", m_cpHost.c_str());
        message->SetInt("cpsvr_port", m_cpPort);
        message->SetString("skey", signin::kClientKey);
        message->SetString("uid", m_uid.c_str());
        return 1;
    }
    // The sender is checked as well as the command, so close_socket from "local" and from a
    // synchronisation socket reach different handlers, and an unknown pair returns 0.
    if (command == "res_svrinfo") OnServerInfo(*message);
    else if (command == "res_lsin") OnSignInAnswer(*message);
    else if (command == "res_expire") OnExpiryAnswer(*message);
    else if (command == "syncsvr_info" && from == "syncmgrsvr") OnSyncServerInfo(*message);
    else if (command == "connect" && from == "syncsvr") OnConnectAnswer(*message);
    else if (command == "logoff" && from == "syncsvr") OnLogoff(*message);
    else if (command == "close_socket" && from == "local") OnLocalClosed(*message);
    else if (command == "socket_open" && (from == "syncmgrsvr_socket" || from == "syncsvr_socket")) OnSyncOpened(*message);
    else if (command == "close_socket" && (from == "syncmgrsvr_socket" || from == "syncsvr_socket")) OnSyncClosed(*message);
    else return 0;
    return 1;
}
