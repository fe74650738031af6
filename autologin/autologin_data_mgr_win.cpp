// The data manager: its window and handler, the server load, the answers and broken connections.
#include "autologin/autologin_data_mgr.h"

#include "autologin/autologin_commands.h"
#include "autologin/server_list.h"
#include "framework/message_box.h"
#include "protocol/ksmp_socket_handler.h"

namespace {

// Close types that OnSocketClosed treats as a network failure; any other type only counts the
// connection down.
constexpr int kCloseConnectFailed = 1000;
constexpr int kCloseByError = 2000;

void ShowError(const std::string& text, const char* caption)
{
    fw::ShowMessage(nullptr, text, caption, MB_OK | MB_ICONERROR);
}

// True for the six commands that change the store; server answers with these names go to
// OnChangeAnswer.
bool IsChange(const std::string& command)
{
    for (const char* change : {"add_group", "modify_group", "delete_group", "add_autologin", "modify_autologin",
                               "delete_autologin"})
        if (command == change) return true;
    return false;
}

}  // namespace

CAutoLoginDataMgr::CAutoLoginDataMgr() = default;

CAutoLoginDataMgr::~CAutoLoginDataMgr()
{
    // The socket window goes first, while the handler can still take its close reports.
    m_socket.reset();
    // The manager's window goes after the socket window and before the store is emptied.
    Destroy();
    m_store.Clear();
}

bool CAutoLoginDataMgr::CreateManager()
{
    // The message-only window, then the socket window; the handler name is registered only when
    // both exist.
    if (!CreateMessageOnly("ATLN_DATA_MGR")) return false;
    m_socket = std::make_unique<CAutoLoginSocket>(*this);
    if (!m_socket->IsAlive()) return false;
    SetHandlerName("ATLN_DATA_MGR");
    return true;
}

int CAutoLoginDataMgr::OnExecute(CKSMPParser* message)
{
    if (!message) return 0;
    const std::string& from = message->GetNameFrom();
    const std::string& command = message->GetCommand();
    // Socket events are consumed here; only "close_socket" is acted on, the rest answer 1 with no
    // effect.
    if (from == "socket") {
        if (command == "close_socket") OnSocketClosed(*message);
        return 1;
    }
    // Each server answer closes its own connection; an unknown answer is only closed.
    if (from == "cpsvr") {
        if (command == "res_autologin") OnServerList(*message);
        else if (command == "ie_favorite") OnUploadAnswer(*message);
        else if (IsChange(command)) OnChangeAnswer(*message);
        else CloseAnswering(*message);
        return 1;
    }
    if (command == "init_mgr") {
        InitManager();
        return 1;
    }
    if (command == "get_ie_favorite") {
        message->SetReturnInt(ImportFavorites());
        return 1;
    }
    std::vector<CKSMPParser> outgoing;
    // A command that is not a store command answers 0 to tell the caller it was not handled.
    if (!autologin::ExecuteStoreCommand(m_store, m_session, *message, outgoing)) return 0;
    bool sent = true;
    // Send comes before && so every request is attempted even after a failure; any failure turns
    // the answer into 800, though the store has already changed.
    for (CKSMPParser& request : outgoing) sent = Send(request) && sent;
    if (!sent) message->SetReturnInt(alcode::kSendFailed);
    return 1;
}

void CAutoLoginDataMgr::Notify(const char* receiver, const char* command, const char* text)
{
    CKSMPParser message("ATLN_DATA_MGR", receiver, command);
    if (text) message.SetString("message", text);
    Execute(&message, 1);
}

void CAutoLoginDataMgr::InitManager()
{
    Notify("CLIENT_LSIN", "show_msg", "즐겨찾기 정보 요청중...");
    // The session values are read back from the same message after the synchronous Execute.
    CKSMPParser info("ATLN_DATA_MGR", "CLIENT_LSIN", "get_cpsvr_info");
    Execute(&info, 1);
    m_session.host = info.GetString("cpsvr_ip");
    m_session.port = static_cast<std::uint16_t>(info.GetInt("cpsvr_port"));
    m_session.skey = info.GetString("skey");
    m_session.uid = info.GetString("uid");
    // The store is emptied before the list request, so a failed send leaves it empty until a later
    // reload.
    m_store.Clear();
    CKSMPParser request = autologin::ListRequest(m_session);
    if (!Send(request)) {
        Notify("CLIENT_LSIN", "show_msg", "클라이언트처리 서버 접속 실패");
        Notify("CLIENT_LSIN", "reset");
    }
}

bool CAutoLoginDataMgr::Send(CKSMPParser& request)
{
    // No socket or no host fails without opening or counting a connection.
    if (!m_socket || m_session.host.empty()) return false;
    if (m_socket->ConnectAndSendSocket(m_session.host.c_str(), m_session.port, &request, 0, nullptr) == 0) return false;
    // Counted only on a successful connect-and-send; OnSocketClosed counts it down.
    ++m_openConnections;
    return true;
}

void CAutoLoginDataMgr::CloseAnswering(const CKSMPParser& answer)
{
    CKSMPSocketHandler::CloseSocketHandler(static_cast<unsigned>(answer.GetInt("SOCKET")));
}

void CAutoLoginDataMgr::Reload()
{
    // Re-enters OnExecute as "init_mgr", re-reading the session and reloading the store from the
    // server.
    CKSMPParser reload("local", "local", "init_mgr");
    Execute(&reload, 1);
}

void CAutoLoginDataMgr::OnServerList(CKSMPParser& answer)
{
    Notify("CLIENT_LSIN", "show_msg", "즐겨찾기 정보 수신중...");
    CloseAnswering(answer);
    std::vector<autologin::LoadProblem> problems;
    // Every load problem is shown even when the load is incomplete; "KELVARA_COMP" is told only
    // when it is complete.
    const bool complete = autologin::LoadServerList(answer, m_store, problems);
    for (const autologin::LoadProblem& problem : problems) ShowError(problem.text, "에러");
    if (complete) Notify("KELVARA_COMP", "res_autologin");
}

void CAutoLoginDataMgr::OnChangeAnswer(CKSMPParser& answer)
{
    CloseAnswering(answer);
    // Any code but 100 means the server may disagree with the local store, so it is reloaded.
    if (answer.GetReturnInt() == alcode::kDone) return;
    ShowError("정보 변경에 실패 했습니다.", "장애");
    Reload();
}

void CAutoLoginDataMgr::OnUploadAnswer(CKSMPParser& answer)
{
    // The upload state is cleared before the result is checked, so the next import starts empty
    // whether or not this one failed.
    m_upload.Reset();
    m_uploadCount = 0;
    CloseAnswering(answer);
    if (answer.GetReturnInt() == alcode::kDone) return;
    ShowError("즐겨찾기 정보를 서버에 저장하는데 실패했습니다.\n잠시후 시도해 주십시요.", "장애");
    Reload();
}

void CAutoLoginDataMgr::OnSocketClosed(const CKSMPParser& event)
{
    // Every close counts down, whatever its type.
    --m_openConnections;
    const int type = event.GetInt("CloseType");
    if (type != kCloseConnectFailed && type != kCloseByError) return;
    ShowError("네트워크에 장애가 발생했습니다.\n네트워크 환경을 점검해 주십시요.", "네트워크 장애");
    Notify("CLIENT_LSIN", "show_msg", "네트워크 장애");
    Notify("CLIENT_LSIN", "reset");
}
