// The socket window: its window, listening, connecting, disconnecting and the texts.
#include "container/clientsocket/ksmp_socket_wnd.h"

#include <memory>
#include <vector>

#include "container/clientsocket/socket_connection.h"
#include "protocol/ksmp_close.h"
#include "protocol/ksmp_frame.h"
#include "protocol/ksmp_parser.h"

// The frame table is fetched once here, and the default tick source is GetTickCount, so Now()
// yields milliseconds of the system tick count until SetTickSource replaces it.
CKSMPSocketWnd::CKSMPSocketWnd() : m_frameTable(ksmp::FrameTable()), m_ticks([] { return GetTickCount(); }) {}

// A subclass has gone already: the window-destroyed reports reach only the defaults here.
CKSMPSocketWnd::~CKSMPSocketWnd() { Destroy(); }

// ListenStart and ConnectHost refuse to work without a window handle, so this must succeed first;
// with frame false the window is message-only, otherwise an overlapped window at default position
// and size.
bool CKSMPSocketWnd::CreateSocketWindow(const char* title, bool frame)
{
    if (!frame) return CreateMessageOnly(title);
    return Create(0, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
}

void CKSMPSocketWnd::SetTickSource(TickSource ticks)
{
    // An empty function is ignored, so m_ticks always holds a callable and Now() never calls an
    // empty std::function.
    if (ticks) m_ticks = std::move(ticks);
}

std::uint32_t CKSMPSocketWnd::Now() const { return m_ticks(); }

// Returns a shared copy, so the record stays alive for the caller even if a callback erases it
// from the map meanwhile.
CKSMPSocketWnd::ConnectionPtr CKSMPSocketWnd::Find(unsigned socketId) const
{
    const auto it = m_connections.find(socketId);
    return it == m_connections.end() ? nullptr : it->second;
}

// Compares the record itself, not just the id: if a record was removed and a new one took the same
// reused id, the old pointer is no longer current, which is how Report reports each record once.
bool CKSMPSocketWnd::IsCurrent(const ConnectionPtr& connection) const
{
    return connection && Find(connection->id) == connection;
}

LRESULT CKSMPSocketWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        // The supervision timer fires every 1000 ms for the whole life of the window and drives
        // OnSupervisionTimer.
        SetTimer(Hwnd(), kSupervisionTimerId, 1000, nullptr);
        return Default(message, wParam, lParam);
    // The timer is killed first, so no supervision runs while connections are being torn down;
    // then every connection is reported and released, then the listener stops, and last the
    // send-error blocks whose handler will now never run are freed.
    case WM_DESTROY: {
        KillTimer(Hwnd(), kSupervisionTimerId);
        DestroySocket();
        ListenStop();
        // Send-error blocks still queued belong to this window.
        MSG pending;
        // Each block was allocated with new[] by PostSendError, so delete[] matches that
        // allocation.
        while (PeekMessageA(&pending, Hwnd(), kSendErrorMessage, kSendErrorMessage, PM_REMOVE))
            delete[] reinterpret_cast<std::uint32_t*>(pending.lParam);
        return Default(message, wParam, lParam);
    }
    case WM_TIMER:
        // Timers other than the supervision one go to the default handling.
        if (wParam == kSupervisionTimerId) {
            OnSupervisionTimer();
            return 0;
        }
        return Default(message, wParam, lParam);
    case kSocketEventMessage:
        OnSocketEvent(wParam, lParam);
        return 0;
    case kCloseNowMessage:
        // The lParam carries the record's serial, which OnCloseNow compares before ending
        // anything.
        OnCloseNow(static_cast<unsigned>(wParam), static_cast<std::uint64_t>(lParam));
        return 0;
    case kAllDataSentMessage:
        OnAllDataSentNotice(static_cast<unsigned>(wParam), static_cast<std::uint64_t>(lParam));
        return 0;
    case kSendErrorMessage:
        OnSendErrorNotice(lParam);
        return 0;
    default:
        return Default(message, wParam, lParam);
    }
}

// The pointers are copied and the map cleared before any callback runs, so an OnSocketClosed
// handler that calls Find, SendSocket or DisconnectHost finds no connection and cannot disturb the
// loop; a later Report on these records then fails IsCurrent. An incoming record still in the
// connecting state is released without a report. Returns 1 even when there were no connections.
int CKSMPSocketWnd::DestroySocket()
{
    std::vector<ConnectionPtr> all;
    for (const auto& [id, connection] : m_connections) all.push_back(connection);
    m_connections.clear();
    for (const ConnectionPtr& connection : all) {
        if (connection->outgoing || connection->state > ksmp::kStateConnecting)
            OnSocketClosed(connection->id, ksmp::kCloseByThisSide, ksmp::kErrorOwnerDestroyed, connection->user);
        Release(connection);
    }
    return 1;
}

int CKSMPSocketWnd::IsListenActive() { return m_listenSocket ? 1 : 0; }

// Fails when already listening or when no window exists. The port is in host order and goes
// through htons; the socket binds every local interface with a backlog of 5 and asks only for
// accept notices.
int CKSMPSocketWnd::ListenStart(std::uint16_t port)
{
    if (m_listenSocket || !Hwnd()) return 0;
    fw::UniqueSocket listener(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (!listener) return 0;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(port);
    if (bind(listener.get(), reinterpret_cast<sockaddr*>(&local), sizeof local) == SOCKET_ERROR ||
        listen(listener.get(), 5) == SOCKET_ERROR ||
        WSAAsyncSelect(listener.get(), Hwnd(), kSocketEventMessage, FD_ACCEPT) == SOCKET_ERROR) {
        // On any failed step the half-set-up listener is shut down and the call reports 0, so
        // m_listenSocket stays empty.
        shutdown(listener.get(), SD_BOTH);
        return 0;
    }
    m_listenSocket = std::move(listener);
    OnListenStarted();
    return 1;
}

int CKSMPSocketWnd::ListenStop()
{
    // Returns 0 when nothing listens, so OnListenEnded fires only for a listener that existed.
    if (!m_listenSocket) return 0;
    shutdown(m_listenSocket.get(), SD_BOTH);
    m_listenSocket.reset();
    OnListenEnded();
    return 1;
}

// The address is already in network byte order (it goes straight into s_addr), the port is in host
// order. WSAAsyncSelect comes before connect because it makes the socket non-blocking, which is
// what lets connect return WSAEWOULDBLOCK. Returns 0 on failure, else the socket handle value as
// the id.
unsigned CKSMPSocketWnd::ConnectHost(std::uint32_t address, std::uint16_t port, void* user)
{
    if (!Hwnd()) return 0;
    fw::UniqueSocket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (!s) return 0;
    if (WSAAsyncSelect(s.get(), Hwnd(), kSocketEventMessage, FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE) ==
        SOCKET_ERROR)
        return 0;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = address;
    peer.sin_port = htons(port);
    // Only a pending connect is a start; even an immediate success would miss its notices.
    if (connect(s.get(), reinterpret_cast<sockaddr*>(&peer), sizeof peer) != SOCKET_ERROR ||
        WSAGetLastError() != WSAEWOULDBLOCK)
        return 0;

    // Each record gets the next serial, so two records that share a reused id are told apart; the
    // created, activity and check-alive ticks all start at the same moment.
    auto connection = std::make_shared<ksmp::SocketConnection>();
    connection->id = static_cast<unsigned>(s.get());
    connection->socket = std::move(s);
    connection->serial = m_nextSerial++;
    connection->outgoing = 1;
    connection->state = ksmp::kStateConnecting;
    connection->user = user;
    connection->createdTick = connection->lastActivity = connection->checkAliveTick = Now();
    m_connections[connection->id] = connection;
    return connection->id;
}

unsigned CKSMPSocketWnd::ConnectHost(const char* address, std::uint16_t port, void* user)
{
    // A null address is passed as an empty string so inet_addr never receives null; its result is
    // in network order, as the numeric overload expects.
    return ConnectHost(static_cast<std::uint32_t>(inet_addr(address ? address : "")), port, user);
}

unsigned CKSMPSocketWnd::ConnectAndSendSocket(std::uint32_t address, std::uint16_t port, CKSMPParser* message,
                                              int closeAfter, void* user)
{
    const unsigned id = ConnectHost(address, port, user);
    if (!id || !message) return id;
    // The message is sent without wait, so on a connection still connecting it is queued until the
    // connection opens; with closeAfter the close frame then queues behind it.
    if (!SendSocket(id, message, 0)) return 0;
    if (closeAfter) DisconnectHost(id, 1);
    return id;
}

unsigned CKSMPSocketWnd::ConnectAndSendSocket(const char* address, std::uint16_t port, CKSMPParser* message,
                                              int closeAfter, void* user)
{
    return ConnectAndSendSocket(static_cast<std::uint32_t>(inet_addr(address ? address : "")), port, message,
                                closeAfter, user);
}

unsigned CKSMPSocketWnd::ConnectAndSendSocket(std::uint32_t address, std::uint16_t port, const char* bytes,
                                              int length, int closeAfter, void* user)
{
    const unsigned id = ConnectHost(address, port, user);
    // Without bytes or with a non-positive length this only connects and returns the id.
    if (!id || !bytes || length <= 0) return id;
    if (!SendSocket(id, bytes, length, 0)) return 0;
    if (closeAfter) DisconnectHost(id, 1);
    return id;
}

unsigned CKSMPSocketWnd::ConnectAndSendSocket(const char* address, std::uint16_t port, const char* bytes,
                                              int length, int closeAfter, void* user)
{
    return ConnectAndSendSocket(static_cast<std::uint32_t>(inet_addr(address ? address : "")), port, bytes, length,
                                closeAfter, user);
}

// The graceful path sets closing, which stops FlushNow from posting the all-sent notice, and
// returns 1 once the close frame is queued and flushed. When that fails, or the close is not
// graceful, a close-now notice is posted instead; an unknown id returns 0.
int CKSMPSocketWnd::DisconnectHost(unsigned socketId, int graceful)
{
    const ConnectionPtr connection = Find(socketId);
    if (graceful && connection) {
        connection->closing = 1;
        // Once the close frame is out, the peer's close ends the connection. On a connection
        // still connecting it waits, behind what was queued before it, for the connection to open.
        if (QueueFrame(*connection, ksmp::kKindClose, 0, nullptr, 0) && Flush(connection, false, false)) return 1;
    }
    // The notice names the record: a socket id is soon reused, and a late close-now must not end
    // the next connection that gets it.
    if (!connection) return 0;
    // Posting rather than reporting here means OnSocketClosed runs later from the message loop,
    // not inside the caller's stack.
    PostMessageA(Hwnd(), kCloseNowMessage, socketId, static_cast<LPARAM>(connection->serial));
    return 1;
}

void CKSMPSocketWnd::OnCloseNow(unsigned socketId, std::uint64_t serial)
{
    // A notice whose serial differs belongs to an earlier record under the same id and is ignored.
    const ConnectionPtr connection = Find(socketId);
    if (connection && connection->serial == serial)
        Report(connection, ksmp::kCloseByThisSide, ksmp::kErrorThisSideClosed);
}

int CKSMPSocketWnd::GetCloseTypeString(int closeType, std::string& out)
{
    // Both text lookups always return 1; the texts come from the ksmp close tables for the client
    // socket.
    out = ksmp::CloseTypeString(closeType);
    return 1;
}

int CKSMPSocketWnd::GetCloseErrorString(int closeError, std::string& out)
{
    out = ksmp::CloseErrorString(closeError, ksmp::CloseReporter::kClientSocket);
    return 1;
}

void* CKSMPSocketWnd::GetUserData(unsigned socketId)
{
    // An unknown id gives null, as does a record stored with no user data.
    const ConnectionPtr connection = Find(socketId);
    return connection ? connection->user : nullptr;
}

void CKSMPSocketWnd::Report(const ConnectionPtr& connection, int closeType, int closeError)
{
    if (!IsCurrent(connection)) return;  // reported already
    // The record leaves the map before the callback, so a handler sees it gone and a second Report
    // for it returns early. An incoming record that never left the connecting state is released
    // without OnSocketClosed.
    m_connections.erase(connection->id);
    if (connection->outgoing || connection->state > ksmp::kStateConnecting)
        OnSocketClosed(connection->id, closeType, closeError, connection->user);
    Release(connection);
}

void CKSMPSocketWnd::CloseWith(const ConnectionPtr& connection, int eventCode, int error)
{
    // The state, event and error are mapped by the close table to the close type and close error
    // that Report passes on.
    const ksmp::CloseReport report = ksmp::ChooseCloseReport(ksmp::CloseReporter::kClientSocket, connection->state, eventCode, error);
    Report(connection, report.type, report.error);
}

void CKSMPSocketWnd::Release(const ConnectionPtr& connection)
{
    // A null socket means the record was released already.
    if (!connection->socket) return;
    // Cancelling the notices before shutdown keeps any further socket messages for this handle
    // from arriving; swapping with an empty string frees the queue's capacity, which clear would
    // keep.
    WSAAsyncSelect(connection->socket.get(), Hwnd(), 0, 0);
    shutdown(connection->socket.get(), SD_BOTH);
    connection->socket.reset();
    std::string().swap(connection->send);
    connection->sendStart = 0;
}
