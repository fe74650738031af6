// The socket window's sending half: frames queued per connection, flushed at once or, with
// wait, in blocking steps of at most 81920 bytes.
#include "container/clientsocket/ksmp_socket_wnd.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>

#include "container/clientsocket/socket_connection.h"
#include "protocol/ksmp_frame.h"
#include "protocol/ksmp_parser.h"
#include "protocol/socket_errors.h"

namespace {
constexpr std::size_t kSendGrowthSlack = 163848;
constexpr std::size_t kWaitedSendStep = 81920;
constexpr int kWaitedSendTimeoutSeconds = 10;
}  // namespace

int CKSMPSocketWnd::SendSocket(unsigned socketId, CKSMPParser* message, int wait)
{
    if (!message) return 0;
    int length = 0;
    std::unique_ptr<char[]> text(message->newGetPacketData(length));
    return SendSocket(socketId, text.get(), length, wait);
}

int CKSMPSocketWnd::SendSocket(unsigned socketId, const char* bytes, int length, int wait)
{
    return QueueAndSend(socketId, ksmp::kSubKindMessage, bytes, length, wait);
}

int CKSMPSocketWnd::SendStream(unsigned socketId, const char* bytes, int length, int wait)
{
    return QueueAndSend(socketId, ksmp::kSubKindStream, bytes, length, wait);
}

int CKSMPSocketWnd::QueueAndSend(unsigned socketId, std::uint8_t subKind, const char* bytes, int length, int wait)
{
    const ConnectionPtr connection = Find(socketId);
    if (!connection || length < 0 || (length > 0 && !bytes)) return 0;
    const bool opened = connection->state >= ksmp::kStateOpened;
    if (subKind == ksmp::kSubKindMessage && !opened && wait) return 0;
    if (!QueueFrame(*connection, ksmp::kKindData, subKind, bytes, static_cast<std::size_t>(length))) return 0;
    // Without wait a frame waits for the connection to open, and the first write notice sends
    // it, unless the connect is already over.
    if (!wait && !opened) SendIfConnected(connection);
    return Flush(connection, wait != 0, false);
}

bool CKSMPSocketWnd::QueueFrame(ksmp::SocketConnection& connection, std::uint8_t kind, std::uint8_t subKind,
                                const char* bytes, std::size_t length)
{
    std::string& queue = connection.send;
    if (connection.sendStart > 0) {
        queue.erase(0, connection.sendStart);
        connection.sendStart = 0;
    }
    const std::size_t needed = length + ksmp::kFrameHeaderSize;
    if (queue.capacity() - queue.size() < needed) {
        try {
            queue.reserve(queue.size() + needed + kSendGrowthSlack);
        } catch (const std::exception&) {
            return false;  // the frame is dropped
        }
    }
    return ksmp::AppendFrame(queue, kind, subKind, bytes, length);
}

int CKSMPSocketWnd::Flush(const ConnectionPtr& connection, bool wait, bool quiet)
{
    // Windows refuses a send while the connect is pending ("not connected"), which would lose
    // the frames and end the connection as if closed normally. What is queued goes out with the
    // write notice that opens the connection; a waiting flush waits for writability, which
    // comes with the connect.
    if (!wait && connection->state < ksmp::kStateOpened) return 1;
    const int result = wait ? FlushWaiting(connection, quiet) : FlushNow(connection, quiet);
    if (result && connection->socket && connection->state >= ksmp::kStateOpened)
        DropQueuedWriteNotice(connection->socket.get());
    return result;
}

void CKSMPSocketWnd::SendIfConnected(const ConnectionPtr& connection)
{
    // A near server takes the connect at once: the request need not wait until this thread
    // reads the notices that open the connection, which come afterwards as always. Only a socket
    // that has its peer is sent on: a pending connect refuses sends.
    if (!connection->socket || connection->state >= ksmp::kStateOpened) return;
    sockaddr_in peer{};
    int size = sizeof peer;
    if (getpeername(connection->socket.get(), reinterpret_cast<sockaddr*>(&peer), &size) != 0) return;
    const std::size_t queued = connection->Queued();
    FlushNow(connection, true, true);
    if (connection->Queued() < queued) connection->sentBeforeOpen = true;
}

int CKSMPSocketWnd::FlushNow(const ConnectionPtr& connection, bool quiet, bool tentative)
{
    ksmp::SocketConnection& c = *connection;
    if (!c.socket) return 1;
    if (c.Queued() == 0) {
        if (c.sentBeforeOpen && c.state >= ksmp::kStateOpened && !quiet) {
            c.sentBeforeOpen = false;
            if (!c.closing) PostMessageA(Hwnd(), kAllDataSentMessage, c.id, static_cast<LPARAM>(c.serial));
        }
        return 1;
    }
    const int chunk = static_cast<int>(std::min<std::size_t>(c.Queued(), INT_MAX / 2));
    const int sent = SendOnSocket(c.socket.get(), c.send.data() + c.sendStart, chunk);
    c.lastActivity = Now();
    if (sent == SOCKET_ERROR) {
        const int error = WSAGetLastError();
        if (error == WSAEWOULDBLOCK || tentative) return 1;  // the next write notice goes on
        PostSendError(c, ksmp::kEventWrite, error);
        return 0;
    }
    c.sendStart += static_cast<std::size_t>(sent);
    if (c.Queued() == 0) {
        std::string().swap(c.send);
        c.sendStart = 0;
        if (!quiet) c.sentBeforeOpen = false;
        if (!c.closing && !quiet)
            PostMessageA(Hwnd(), kAllDataSentMessage, c.id, static_cast<LPARAM>(c.serial));
    }
    return 1;
}

int CKSMPSocketWnd::FlushWaiting(const ConnectionPtr& connection, bool quiet)
{
    ksmp::SocketConnection& c = *connection;
    while (c.socket && c.Queued() > 0) {
        fd_set writable;
        FD_ZERO(&writable);
        FD_SET(c.socket.get(), &writable);
        timeval limit{kWaitedSendTimeoutSeconds, 0};
        const int ready = select(0, nullptr, &writable, nullptr, &limit);
        if (ready == 0) {
            PostSendError(c, ksmp::kEventWrite, ksmp::kErrTimedOut);
            return 0;
        }
        if (ready == SOCKET_ERROR) {
            PostSendError(c, ksmp::kEventWrite, WSAGetLastError());
            return 0;
        }
        const int chunk = static_cast<int>(std::min(c.Queued(), kWaitedSendStep));
        const int sent = SendOnSocket(c.socket.get(), c.send.data() + c.sendStart, chunk);
        c.lastActivity = Now();
        if (sent == SOCKET_ERROR) {
            const int error = WSAGetLastError();
            if (error == WSAEWOULDBLOCK) continue;
            PostSendError(c, ksmp::kEventWrite, error);
            return 0;
        }
        c.sendStart += static_cast<std::size_t>(sent);
    }
    if (!quiet) PostMessageA(Hwnd(), kAllDataSentMessage, c.id, static_cast<LPARAM>(c.serial));
    std::string().swap(c.send);
    c.sendStart = 0;
    return 1;
}

int CKSMPSocketWnd::SendOnSocket(SOCKET socket, const char* bytes, int length)
{
    return send(socket, bytes, length, 0);
}

void CKSMPSocketWnd::PostSendError(const ksmp::SocketConnection& connection, int eventCode, int error)
{
    // socket id, event code, error, record; the window frees the block when it handles it.
    auto* block = new (std::nothrow) std::uint32_t[4]{connection.id, static_cast<std::uint32_t>(eventCode),
                                                      static_cast<std::uint32_t>(error),
                                                      static_cast<std::uint32_t>(connection.serial)};
    if (!block) return;
    if (!PostMessageA(Hwnd(), kSendErrorMessage, 0, reinterpret_cast<LPARAM>(block))) delete[] block;
}

void CKSMPSocketWnd::DropQueuedWriteNotice(SOCKET socket)
{
    // Only the first queued socket notice can be taken out selectively.
    MSG next;
    if (PeekMessageA(&next, Hwnd(), kSocketEventMessage, kSocketEventMessage, PM_NOREMOVE) && next.wParam == socket &&
        WSAGETSELECTEVENT(next.lParam) == FD_WRITE && WSAGETSELECTERROR(next.lParam) == 0)
        PeekMessageA(&next, Hwnd(), kSocketEventMessage, kSocketEventMessage, PM_REMOVE);
}
