// The socket window's receiving half: Winsock notices, reading and cutting frames, the window's
// own notices and the one-second supervision of every connection.
#include "container/clientsocket/ksmp_socket_wnd.h"

#include <memory>
#include <vector>

#include "container/clientsocket/socket_connection.h"
#include "protocol/ksmp_close.h"
#include "protocol/ksmp_frame.h"
#include "protocol/socket_errors.h"

namespace {

constexpr std::size_t kReadStep = 81920;
// Frames are cut after every read: the buffer then holds at most the frame being completed
// (which the frame reader limits to the cap) and one read, and stays in the processor's cache.
constexpr std::size_t kReadBatch = kReadStep;

constexpr std::uint32_t kConnectTimeoutMs = 3000;
constexpr std::uint32_t kAcceptedIdleMs = 10000;
constexpr std::uint32_t kCheckAliveAnswerMs = 10000;
constexpr std::uint32_t kCheckAliveIdleMs = 30000;
constexpr int kMaxMissedAnswers = 3;

}  // namespace

void CKSMPSocketWnd::OnSocketEvent(WPARAM socket, LPARAM event)
{
    const unsigned id = static_cast<unsigned>(socket);
    const int code = WSAGETSELECTEVENT(event);
    const int error = WSAGETSELECTERROR(event);
    const ConnectionPtr connection = Find(id);
    if (!connection) {
        if (m_listenSocket && socket == m_listenSocket.get()) {
            if (code == FD_ACCEPT) AcceptConnection();
            return;
        }
        // A notice of a connection released meanwhile; its socket is closed already.
        return;
    }
    if (connection->busy) {
        connection->deferred = true;
        connection->deferredSocket = socket;
        connection->deferredEvent = event;
        return;
    }
    connection->busy = true;

    if (error != 0) {
        CloseWith(connection, code, error);
    } else {
        switch (code) {
        case FD_CONNECT:
            if (connection->state == ksmp::kStateConnecting) connection->state = ksmp::kStateConnected;
            break;
        case FD_WRITE:
            if (connection->state == ksmp::kStateConnected) Open(connection);
            if (IsCurrent(connection)) Flush(connection, false, false);
            break;
        case FD_CLOSE:
            CloseWith(connection, ksmp::kEventClose, connection->closing ? 0 : ksmp::kLocalPeerClosedUnasked);
            break;
        case FD_READ:
            // A message sent before the open may be answered before the write notice comes: the
            // connection opens first, so that its answer never precedes its open.
            if (connection->state < ksmp::kStateOpened) {
                Open(connection);
                if (IsCurrent(connection)) Flush(connection, false, false);
            }
            if (IsCurrent(connection)) ReadAndConsume(connection);
            break;
        default:
            break;
        }
    }

    connection->busy = false;
    if (connection->deferred && IsCurrent(connection)) {
        connection->deferred = false;
        PostMessageA(Hwnd(), kSocketEventMessage, connection->deferredSocket, connection->deferredEvent);
    }
}

void CKSMPSocketWnd::Open(const ConnectionPtr& connection)
{
    connection->state = ksmp::kStateOpened;
    OnSocketOpened(connection->id, connection->user);
}

void CKSMPSocketWnd::AcceptConnection()
{
    fw::UniqueSocket accepted(accept(m_listenSocket.get(), nullptr, nullptr));
    if (!accepted) {
        OnListenSockError(WSAGetLastError());
        return;
    }
    if (WSAAsyncSelect(accepted.get(), Hwnd(), kSocketEventMessage, FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE) ==
        SOCKET_ERROR)
        return;
    auto connection = std::make_shared<ksmp::SocketConnection>();
    connection->id = static_cast<unsigned>(accepted.get());
    connection->socket = std::move(accepted);
    connection->serial = m_nextSerial++;
    connection->outgoing = 0;
    connection->state = ksmp::kStateConnected;
    connection->createdTick = connection->lastActivity = connection->checkAliveTick = Now();
    m_connections[connection->id] = connection;
    connection->user = OnListenAccepted(connection->id);
}

void CKSMPSocketWnd::ReadAndConsume(const ConnectionPtr& connection)
{
    ksmp::SocketConnection& c = *connection;
    const SOCKET s = c.socket.get();
    // Read notices stay off while the socket is drained; turning them on again posts one when
    // more has come meanwhile.
    WSAAsyncSelect(s, Hwnd(), kSocketEventMessage, FD_WRITE | FD_CLOSE);
    c.state = ksmp::kStateReceiving;
    c.lastActivity = Now();
    for (bool drained = false; !drained;) {
        // A batch of reads, then its frames: the buffer holds at most one batch beyond the
        // frame being completed, which the frame reader limits to the cap.
        std::size_t batch = 0;
        while (batch < kReadBatch) {
            char* room = c.receive.Prepare(kReadStep);
            char discard[4096];
            // Out of memory: the bytes are taken off the socket and dropped.
            const int got = room ? recv(s, room, static_cast<int>(kReadStep), 0) : recv(s, discard, sizeof discard, 0);
            if (got == SOCKET_ERROR) {
                const int error = WSAGetLastError();
                if (error != WSAEWOULDBLOCK) {
                    CloseWith(connection, ksmp::kEventRead, error);
                    return;
                }
                drained = true;
                break;
            }
            if (room) c.receive.Commit(static_cast<std::size_t>(got));
            batch += static_cast<std::size_t>(got);
            // A short read took all there was; a read of nothing means the close notice follows.
            if (got < static_cast<int>(room ? kReadStep : sizeof discard)) {
                drained = true;
                break;
            }
        }
        ConsumeFrames(connection);
        if (!IsCurrent(connection)) return;
    }
    WSAAsyncSelect(s, Hwnd(), kSocketEventMessage, FD_READ | FD_WRITE | FD_CLOSE);
}

void CKSMPSocketWnd::ConsumeFrames(const ConnectionPtr& connection)
{
    using Step = ksmp::FrameReader::Step;
    ksmp::SocketConnection& c = *connection;
    // An event handler may close this connection or destroy every connection: stop then.
    while (IsCurrent(connection)) {
        const ksmp::FrameReader::Frame frame = c.receive.Next();
        switch (frame.step) {
        case Step::NeedMore:
            c.receive.Compact();
            return;  // the rest of a frame comes with a later read
        case Step::Message:
        case Step::Stream:
            OnDataReceived(c.id, frame.payload, static_cast<int>(frame.length), c.user);
            break;
        case Step::CheckAlive:
            if (QueueFrame(c, ksmp::kKindCheckAliveAnswer, 0, nullptr, 0)) Flush(connection, false, false);
            break;
        case Step::CheckAliveAnswer:
            c.awaitingAnswer = 0;
            c.missedAnswers = 0;
            break;
        case Step::CloseRequest:
            CloseWith(connection, ksmp::kEventRead, ksmp::kLocalPeerEndedNormally);
            return;
        case Step::BadMagic:
        case Step::BadKind:
        case Step::TooLong:
            CloseWith(connection, ksmp::kEventRead, ksmp::kLocalBadFrame);
            return;
        }
    }
}

void CKSMPSocketWnd::OnAllDataSentNotice(unsigned socketId, std::uint64_t serial)
{
    const ConnectionPtr connection = Find(socketId);
    if (connection && connection->serial == serial) OnAllDataSent(socketId, connection->user);
}

void CKSMPSocketWnd::OnSendErrorNotice(LPARAM block)
{
    std::unique_ptr<std::uint32_t[]> values(reinterpret_cast<std::uint32_t*>(block));
    if (!values) return;
    const ConnectionPtr connection = Find(values[0]);
    if (connection && static_cast<std::uint32_t>(connection->serial) == values[3])
        CloseWith(connection, static_cast<int>(values[1]), static_cast<int>(values[2]));
}

void CKSMPSocketWnd::OnSupervisionTimer()
{
    const std::uint32_t now = Now();
    std::vector<ConnectionPtr> all;
    for (const auto& [id, connection] : m_connections) all.push_back(connection);
    for (const ConnectionPtr& connection : all) {
        if (!IsCurrent(connection)) continue;
        ksmp::SocketConnection& c = *connection;
        const bool connectTimedOut =
            c.outgoing && c.state == ksmp::kStateConnecting && now - c.createdTick > kConnectTimeoutMs;
        const bool acceptedIdle = !c.outgoing && c.state == ksmp::kStateOpened && now - c.lastActivity > kAcceptedIdleMs;
        if (connectTimedOut || acceptedIdle) {
            if (c.state == ksmp::kStateConnecting)
                Report(connection, ksmp::kCloseConnectFailed, ksmp::kErrorHostNotFound);
            else if (c.state == ksmp::kStateOpened)
                Report(connection, ksmp::kCloseByError, ksmp::kErrorNothingReceived);
            else
                Report(connection, ksmp::kCloseByError, ksmp::kErrorHostService);
        } else if (c.awaitingAnswer) {
            if (now - c.checkAliveTick > kCheckAliveAnswerMs) {
                c.awaitingAnswer = 0;
                if (++c.missedAnswers > kMaxMissedAnswers) CloseWith(connection, ksmp::kEventCheckAliveFailed, ksmp::kErrTimedOut);
            }
        } else if (c.Queued() == 0 && now - c.lastActivity > kCheckAliveIdleMs) {
            if (QueueFrame(c, ksmp::kKindCheckAlive, 0, nullptr, 0) && Flush(connection, false, true)) {
                c.checkAliveTick = now;
                c.awaitingAnswer = 1;
            }
        }
    }
}
