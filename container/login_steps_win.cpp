// The sign-in sequence of CLoginDlg: login server, client-processing server, synchronisation
// manager and synchronisation server, then the kept connection, its reconnection and the
// forced log-off. Every answer and socket event counts only for the connection its step
// waits on: late answers of a cancelled sign-in or of an abandoned attempt change nothing.
#include "container/login_dlg.h"

#include "common/global_info.h"
#include "container/container_resource.h"
#include "container/sign_in_rules.h"
#include "framework/control.h"
#include "util/utility_lib.h"

namespace {

// The status text for a connection that breaks or cannot be used, as opposed to a refusal by a
// server: a failed send, a closed local connection, a sync connection that closes before sign-in,
// or one that cannot be opened.
const char* const kCommunicationFailed = "서버와의 통신에 장애가 발생했습니다.";

// Every connection is opened with this user value, so a connection that is still open can be
// told from one that has ended: the socket window forgets a connection before it reports its end.
void* const kOwned = reinterpret_cast<void*>(1);

// Close types 1000 and 2000 count as a break. They fail a pending local step and, once signed in,
// start reconnecting the sync server connection. Other close types on a signed-in connection start
// nothing.
bool IsBreak(int closeType) { return closeType == 1000 || closeType == 2000; }

}  // namespace

// Every step's request starts here, carrying the client key and the uid that StartSignIn stored,
// so m_uid must be set before the first request. Each caller adds its own fields to the returned
// parser.
CKSMPParser CLoginDlg::Request(const char* to, const char* command) const
{
    CKSMPParser request("CLIENT_LSIN", to, command);
    request.SetString("skey", signin::kClientKey);
    request.SetString("uid", m_uid.c_str());
    return request;
}

// Returns the dialog to the idle step with the inputs enabled, so StartSignIn accepts the next
// attempt. Fail touches no socket, so callers disconnect before calling it.
void CLoginDlg::Fail(const std::string& text)
{
    m_step = Step::kIdle;
    SetStatus(text);
    EnableInputs(true);
}

// Each field is zeroed before its connection is disconnected. The answer and closed handlers
// compare event sockets with these fields, so they ignore whatever the ended connection still
// reports. The local connection is always dropped; the sync connection and the step are kept once
// signed in.
void CLoginDlg::DropPendingConnections()
{
    if (m_localSocket) {
        const unsigned socket = m_localSocket;
        m_localSocket = 0;
        m_local.DisconnectHost(socket, 0);
    }
    if (!m_signedIn && m_syncSocket) {
        const unsigned socket = m_syncSocket;
        m_syncSocket = 0;
        m_sync->DisconnectHost(socket, 0);
    }
    if (!m_signedIn) m_step = Step::kIdle;
}

// Checks the inputs, then opens the login server connection with its first request, whose answer
// arrives in OnServerInfo. Spaces are removed before the length checks, so "a b c" counts as three
// characters and is refused.
void CLoginDlg::StartSignIn()
{
    // One sign-in at a time, and none once signed in.
    if (m_signedIn || m_step != Step::kIdle) return;
    const std::string uid = signin::RemoveSpaces(fw::GetWindowString(GetItem(IDC_LOGIN_ID)));
    const std::string password = signin::RemoveSpaces(fw::GetWindowString(GetItem(IDC_LOGIN_PASSWORD)));
    // At least four characters are needed: "abc" is refused, "abcd" goes on. The password below
    // follows the same rule.
    if (uid.size() <= 3) {
        SetStatus("아이디를 입력해 주세요.");
        SetFocus(GetItem(IDC_LOGIN_ID));
        return;
    }
    if (password.size() <= 3) {
        SetStatus("비밀번호를 입력해 주세요.");
        SetFocus(GetItem(IDC_LOGIN_PASSWORD));
        return;
    }
    // Every later request sends m_uid through Request, and SaveAccount stores both values.
    m_uid = uid;
    m_password = password;
    EnableInputs(false);

    std::string host;
    std::uint16_t port = 0;
    if (!theGlobal.GetServerInfo("LOGIN_SVR", host, port)) {
        // The inputs stay disabled until 취소: nothing the user types can help.
        SetStatus("로그인서버 정보를 찾을 수 없습니다.");
        m_step = Step::kDone;
        return;
    }
    // Zero-filled so the buffer holds a terminated string before the lookup writes into it.
    char address[32] = {};
    CUtilityLib::GetHostIPByName(host.c_str(), address);
    CKSMPParser request = Request("lnsvr", "req_svrinfo");
    SetGlobalString("USER_ID", m_uid.c_str());
    // The returned number is kept because only an answer carrying it in SOCKET counts for this
    // step.
    m_localSocket = m_local.ConnectAndSendSocket(address, port, &request, 0, kOwned);
    if (!m_localSocket) {
        Fail("로그인서버 연결에 실패했습니다.");
        return;
    }
    // The step changes only after the connect succeeded, so a failure leaves the dialog idle
    // through Fail.
    m_step = Step::kLoginServer;
    SetStatus("로그인 서버 접속중...");
    SetCaption("Kelvara - 접속 진행 중");
    // The account is saved as soon as the first connection opens, before any server has checked
    // the password.
    SaveAccount();
}

// Stores the uid. The password and the auto-login choice are stored only when the keep-password
// box is checked. Otherwise the password is sent as "@_@", which SetOptData turns into an empty
// kept password, and auto-login is switched off.
void CLoginDlg::SaveAccount()
{
    CKSMPParser set("CLIENT_LSIN", "OPTION_MANAGER", "set_opt_data");
    set.SetString("KeepID", m_uid.c_str());
    if (IsDlgButtonChecked(Hwnd(), IDC_LOGIN_KEEP_PASSWORD) == BST_CHECKED) {
        set.SetInt("KeepPWUsage", 1);
        set.SetString("KeepPW", m_password.c_str());
        set.SetInt("AutoLogin", IsDlgButtonChecked(Hwnd(), IDC_LOGIN_AUTO) == BST_CHECKED ? 1 : 0);
    } else {
        set.SetInt("KeepPWUsage", 0);
        set.SetString("KeepPW", "@_@");
        set.SetInt("AutoLogin", 0);
    }
    Execute(&set, 1);
}

void CLoginDlg::OnServerInfo(CKSMPParser& answer)
{
    // An answer from an abandoned attempt carries another socket number and is ignored here.
    if (m_step != Step::kLoginServer || answer.GetDWORD("SOCKET") != m_localSocket) return;
    m_local.DisconnectHost(m_localSocket, 1);
    // With the field zeroed, OnLocalClosed ignores the end of this connection.
    m_localSocket = 0;
    if (answer.GetReturnString() != "100") {
        Fail(signin::RefusalText(signin::Answer::kServerInfo, answer.GetReturnString()));
        return;
    }
    SetStatus("아이디/비밀번호 검사중...");
    m_cpHost = answer.GetString("CPSVR_IP");
    // The port arrives as an int and is narrowed to 16 bits, so 70000 would become 4464.
    m_cpPort = static_cast<std::uint16_t>(answer.GetInt("CPSVR_PORT"));
    m_syncMgrHost = answer.GetString("syncmgr_ip");
    m_syncMgrPort = static_cast<std::uint16_t>(answer.GetInt("syncmgr_port"));
    CKSMPParser request = Request("cpsvr", "req_lsin");
    request.SetString("passwd", m_password.c_str());
    // The sign-in request carries the password, and its answer reaches OnSignInAnswer on this new
    // connection.
    m_localSocket = m_local.ConnectAndSendSocket(m_cpHost.c_str(), m_cpPort, &request, 0, kOwned);
    if (!m_localSocket) {
        char text[96];
        wsprintfA(text, "클라이언트 처리서버 접속 실패 - [#e-%d]", WSAGetLastError());
        Fail(text);
        return;
    }
    m_step = Step::kClientServer;
}

void CLoginDlg::OnSignInAnswer(CKSMPParser& answer)
{
    // On "100" the same connection is reused for the expiry request, and the step stays
    // kClientServer so OnExpiryAnswer accepts its answer. Any other code closes the connection and
    // fails with that code's refusal text.
    if (m_step != Step::kClientServer || answer.GetDWORD("SOCKET") != m_localSocket) return;
    const std::string& code = answer.GetReturnString();
    if (code == "100") {
        SetStatus("사용종료일 검사중...");
        CKSMPParser request = Request("cpsvr", "req_expire");
        // The caption shows the uid only after the expiry request has gone out.
        if (m_local.SendSocket(m_localSocket, &request, 0)) {
            char caption[128];
            wsprintfA(caption, "Kelvara (%s)", m_uid.c_str());
            SetCaption(caption);
        } else {
            // Only 취소 leaves this state.
            SetStatus(kCommunicationFailed);
            EnableInputs(false);
            SetCaption("Kelvara - 로그인");
            m_local.DisconnectHost(m_localSocket, 0);
            m_localSocket = 0;
            m_step = Step::kDone;
        }
        return;
    }
    SetCaption("Kelvara - 로그인");
    m_local.DisconnectHost(m_localSocket, 1);
    m_localSocket = 0;
    Fail(signin::RefusalText(signin::Answer::kSignIn, code));
    // Focus is set after Fail because Fail re-enables the inputs, and a disabled control cannot
    // take the focus.
    if (code == "200" || code == "400") SetFocus(GetItem(IDC_LOGIN_ID));
    if (code == "300") SetFocus(GetItem(IDC_LOGIN_PASSWORD));
}

void CLoginDlg::OnExpiryAnswer(CKSMPParser& answer)
{
    // Closes the client-processing connection whatever the answer. On 100 it moves on to the sync
    // manager, using the address kept by OnServerInfo.
    if (m_step != Step::kClientServer || answer.GetDWORD("SOCKET") != m_localSocket) return;
    m_local.DisconnectHost(m_localSocket, 1);
    m_localSocket = 0;
    if (answer.GetReturnInt() != 100) {
        Fail(signin::RefusalText(signin::Answer::kExpiry, answer.GetReturnString()));
        return;
    }
    // The step is set before ConnectSync because a failed connect calls Fail, which must leave the
    // step idle.
    m_step = Step::kSyncManager;
    ConnectSync("SYNCMGRSVR_SOCKET", m_syncMgrHost, m_syncMgrPort);
    SetStatus("동기화 관리 서버 연결중...");
}

// The name also decides which handlers accept the connection. "SYNCSVR_SOCKET" selects the sync
// server, handled by OnConnectAnswer and OnLogoff; any other name selects the manager, handled by
// OnSyncServerInfo. Requests go out only in OnSyncOpened. Once signed in, a failed connect just
// leaves m_syncSocket zero for the next reconnect tick.
void CLoginDlg::ConnectSync(const char* name, const std::string& host, std::uint16_t port)
{
    m_sync->Rename(name);
    m_sync->SetOwnerName("CLIENT_LSIN");
    m_syncIsServer = std::string(name) == "SYNCSVR_SOCKET";
    m_syncSocket = m_sync->ConnectHost(host.c_str(), port, kOwned);
    if (!m_syncSocket && !m_signedIn) Fail(kCommunicationFailed);
}

void CLoginDlg::OnSyncOpened(CKSMPParser& message)
{
    // The zero check stops a message whose SOCKET reads as 0 from matching when no sync connection
    // is pending.
    if (message.GetDWORD("SOCKET") != m_syncSocket || m_syncSocket == 0) return;
    CKSMPParser request = m_syncIsServer ? Request("SYNCSVR", "connect") : Request("SYNCMGRSVR", "SYNCSVR_INFO");
    m_sync->SendSocket(m_syncSocket, &request, 0);
}

// Serves both sign-in and reconnection after sign-in. In the signed-in case, status texts and
// failures stay off the screen.
void CLoginDlg::OnSyncServerInfo(CKSMPParser& answer)
{
    if (m_syncIsServer || m_syncSocket == 0 || answer.GetDWORD("SOCKET") != m_syncSocket) return;
    // Stored before the code is checked, but only a 100 answer uses them.
    m_syncHost = answer.GetString("syncsvr_ip");
    m_syncPort = static_cast<std::uint16_t>(answer.GetInt("syncsvr_port"));
    const int code = answer.GetReturnInt();
    if (code == 300) {
        // The manager asks to be asked again, as often as it likes.
        CKSMPParser request = Request("SYNCMGRSVR", "SYNCSVR_INFO");
        m_sync->SendSocket(m_syncSocket, &request, 0);
        if (!m_signedIn) SetStatus("동기화 서버 연결중.....");
        return;
    }
    // Zeroed first, so from here OnSyncClosed looks only at the connection opened next, whose user
    // value is still kOwned.
    const unsigned socket = m_syncSocket;
    m_syncSocket = 0;
    m_sync->DisconnectHost(socket, 1);
    if (code == 100) {
        if (!m_signedIn) {
            // Only a sign-in advances the step; a reconnection keeps kDone.
            m_step = Step::kSyncServer;
            SetStatus("동기화 서버 연결중...");
        }
        ConnectSync("SYNCSVR_SOCKET", m_syncHost, m_syncPort);
        return;
    }
    // A refused reconnection attempt ends; the timer tries again.
    if (!m_signedIn) Fail(signin::RefusalText(signin::Answer::kSyncServerInfo, answer.GetReturnString()));
}

// Before sign-in, code 100 completes the sign-in and gives the container dialog the
// client-processing server address. Once signed in, 100 ends reconnection, and any other code
// closes the attempt for the timer to retry.
void CLoginDlg::OnConnectAnswer(CKSMPParser& answer)
{
    if (!m_syncIsServer || m_syncSocket == 0 || answer.GetDWORD("SOCKET") != m_syncSocket) return;
    const int code = answer.GetReturnInt();
    if (m_signedIn) {
        if (code == 100) {
            // Clearing m_reconnecting lets a later break of this connection start a new
            // reconnection in OnSyncClosed.
            KillTimer(Hwnd(), kReconnectTimer);
            m_reconnecting = false;
        } else {
            const unsigned socket = m_syncSocket;
            m_syncSocket = 0;
            m_sync->DisconnectHost(socket, 1);
        }
        return;
    }
    if (code == 100) {
        SetStatus("동기화 서버 연결 성공");
        m_step = Step::kDone;
        // From here every sync handler takes its signed-in branch and StartSignIn refuses to run.
        m_signedIn = true;
        CKSMPParser success("CLIENT_LSIN", "container_dlg", "login_success");
        success.SetString("cpsvr_ip", m_cpHost.c_str());
        success.SetInt("cpsvr_port", m_cpPort);
        Execute(&success, 1);
        return;
    }
    // A refused connection is not kept open.
    const unsigned socket = m_syncSocket;
    m_syncSocket = 0;
    m_sync->DisconnectHost(socket, 1);
    Fail(signin::RefusalText(signin::Answer::kConnect, answer.GetReturnString()));
}

void CLoginDlg::OnLogoff(CKSMPParser& message)
{
    // Only types 100 and 200 have a text; any other type is ignored and the connection stays.
    // m_signedIn stays set afterwards, so StartSignIn still refuses.
    if (!m_signedIn || !m_syncIsServer || m_syncSocket == 0 || message.GetDWORD("SOCKET") != m_syncSocket) return;
    const int type = message.GetInt("type");
    const char* text = type == 100   ? "다른곳에서 로그인을하여 접속을 종료합니다."
                       : type == 200 ? "동기화 관리 서버와의 설정에 실패하여 접속을 종료합니다."
                                     : nullptr;
    if (!text) return;
    // The socket is zeroed and the timer stopped before the disconnect, so the end of this
    // connection starts no reconnection.
    const unsigned socket = m_syncSocket;
    m_syncSocket = 0;
    KillTimer(Hwnd(), kReconnectTimer);
    m_reconnecting = false;
    m_sync->DisconnectHost(socket, 1);
    CKSMPParser logoff("CLIENT_LSIN", "CONTAINER_DLG", "logoff");
    logoff.SetString("MSG", text);
    Execute(&logoff, 1);
}

void CLoginDlg::OnLocalClosed(CKSMPParser& message)
{
    // Only the end of the connection a step waits on counts, and only before its answer.
    if (m_localSocket == 0 || m_local.GetUserData(m_localSocket) != nullptr) return;
    m_localSocket = 0;
    const int type = message.GetInt("CloseType");
    const int error = message.GetInt("CloseError");
    if (IsBreak(type) || (type == 100 && error == 200)) {
        SetCaption("Kelvara - 로그인");
        Fail(kCommunicationFailed);
    }
}

void CLoginDlg::OnSyncClosed(CKSMPParser& message)
{
    // Before sign-in, any end of the pending sync connection fails the sign-in. After sign-in,
    // only a break of the sync server connection starts the timer; the end of a manager connection
    // just clears the socket.
    if (m_syncSocket == 0 || m_sync->GetUserData(m_syncSocket) != nullptr) return;
    m_syncSocket = 0;
    const int type = message.GetInt("CloseType");
    if (!m_signedIn) {
        // A server that is down or went away before answering: the step has failed.
        SetCaption("Kelvara - 로그인");
        Fail(kCommunicationFailed);
        return;
    }
    // m_reconnecting keeps a single timer running across failed attempts. Only a 100 connect
    // answer or a log-off clears it.
    if (m_syncIsServer && !m_reconnecting && IsBreak(type)) {
        m_reconnecting = true;
        SetTimer(Hwnd(), kReconnectTimer, m_reconnectInterval, nullptr);
    }
    // During reconnection an attempt that ends without "connect" 100 waits for the next tick.
}

void CLoginDlg::OnReconnectTimer()
{
    // A tick arriving without a signed-in user, or after reconnection ended, stops the timer.
    if (!m_signedIn || !m_reconnecting) {
        KillTimer(Hwnd(), kReconnectTimer);
        return;
    }
    // One attempt at a time: one still under way is left to finish.
    if (m_syncSocket != 0) return;
    // Each attempt repeats the sign-in path: the manager's SYNCSVR_INFO, then the sync server,
    // then connect.
    ConnectSync("SYNCMGRSVR_SOCKET", m_syncMgrHost, m_syncMgrPort);
}
