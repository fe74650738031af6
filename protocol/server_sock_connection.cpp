// The connection thread of the socket base: connecting or the first-data wait, the receive
// loop, and the one close report of every connection.
#include <chrono>
#include <memory>
#include <optional>

#include "protocol/receive_buffer.h"
#include "protocol/server_sock.h"
#include "protocol/server_sock_impl.h"

namespace net = ksmp::net;

namespace {
// The object whose connection thread this is, so that DestroySocket called from an event does
// not wait for its own thread.
thread_local CServerSock* t_connectionOwner = nullptr;

// Set for the receive loop's duration and cleared before its close report.
class ReceivingScope {
public:
    explicit ReceivingScope(const ReceivingConnection& connection) : m_saved(t_receiving) { t_receiving = connection; }
    ~ReceivingScope() { t_receiving = m_saved; }
    ReceivingScope(const ReceivingScope&) = delete;
    ReceivingScope& operator=(const ReceivingScope&) = delete;

private:
    ReceivingConnection m_saved;
};
}  // namespace

constinit thread_local ReceivingConnection t_receiving{};

void CServerSock::_SocketThread(void* start)
{
    auto* s = static_cast<ConnectionStart*>(start);
    s->owner->SocketThread(start);
}

bool CServerSock::ConnectOutgoing(int index, std::intptr_t sock, std::uint32_t ip, std::uint16_t port, int& error)
{
    ConnectionSlot& slot = m_impl->slots[index];
    error = net::ConnectStart(sock, ip, port);
    while (error == ksmp::kErrInProgress || error == ksmp::kErrWouldBlock) {
        const int ready = net::WaitWritable(sock, Impl::kWaitSliceMs);
        {
            std::lock_guard<std::mutex> hold(slot.lock);
            if (slot.closing) return false;
        }
        if (ready == 0) continue;
        error = ready < 0 ? net::LastError() : net::ConnectResult(sock);
    }
    return error == 0;
}

bool CServerSock::WaitFirstData(int index, std::intptr_t sock)
{
    ConnectionSlot& slot = m_impl->slots[index];
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_impl->CurrentTimings().firstDataWaitMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        const int ready = net::WaitReadable(sock, left < Impl::kWaitSliceMs ? static_cast<int>(left) : Impl::kWaitSliceMs);
        {
            std::lock_guard<std::mutex> hold(slot.lock);
            if (slot.closing) return false;
        }
        if (ready != 0) return ready > 0;
    }
}

void CServerSock::SocketThread(void* startArg)
{
    std::unique_ptr<ConnectionStart> start(static_cast<ConnectionStart*>(startArg));
    t_connectionOwner = this;
    const int index = start->index;
    const unsigned id = start->id;
    const net::Socket sock = start->sock;
    void* user = start->user;
    ConnectionSlot& slot = m_impl->slots[index];

    bool opened = false;
    if (!start->accepted) {
        int error = 0;
        const bool connected = ConnectOutgoing(index, sock, start->ip, start->port, error);
        bool local;
        {
            std::lock_guard<std::mutex> hold(slot.lock);
            local = slot.closing;
            slot.connect = connected ? ConnectionSlot::Connect::Established : ConnectionSlot::Connect::Failed;
            if (!connected) slot.closing = true;
            slot.changed.notify_all();
        }
        if (!connected) {
            EndConnection(index, id, sock, user, local ? -1 : kStageConnect, error, true);
            return;
        }
        opened = !local;
    } else {
        const bool data = WaitFirstData(index, sock);
        bool reported;
        {
            std::lock_guard<std::mutex> hold(slot.lock);
            reported = slot.accept != ConnectionSlot::Accept::None;
            if (!data) slot.closing = true;
        }
        if (!data) {
            // Dropped without any event, unless a local close already reported the accept:
            // then the user pointer it gave is released by the close report.
            if (reported) {
                user = ReportAccept(index, id);
                EndConnection(index, id, sock, user, -1, 0, true);
            } else {
                EndConnection(index, id, sock, nullptr, -1, 0, false);
            }
            return;
        }
        user = ReportAccept(index, id);
        std::lock_guard<std::mutex> hold(slot.lock);
        opened = !slot.closing;
    }
    if (opened) OnSocketOpened(id, user);
    ReceiveLoop(index, id, sock, user);
}

void CServerSock::ReceiveLoop(int index, unsigned id, std::intptr_t sock, void* user)
{
    ConnectionSlot& slot = m_impl->slots[index];
    ReceiveBuffer buffer(kReceiveBufferSize);
    int error = 0;
    // A failed switch leaves the socket as it was: never waiting in Recv, so WaitReadable first.
    const bool recvWaits = net::SetReceiveWait(sock, Impl::kWaitSliceMs);
    std::optional<ReceivingScope> receiving(std::in_place, ReceivingConnection{this, id, sock, user});
    for (;;) {
        // Every close marks the slot first and shuts the socket after it: a close that this look
        // misses still ends the receive below.
        if (slot.closing.load(std::memory_order_acquire)) break;
        if (!buffer.Room()) {
            error = 0;
            break;
        }
        if (!recvWaits) {
            const int ready = net::WaitReadable(sock, Impl::kWaitSliceMs);
            if (ready == 0) {
                buffer.Idle();
                continue;
            }
            if (ready < 0) {
                error = net::LastError();
                break;
            }
        }
        const int n = net::Recv(sock, buffer.Free(), buffer.Room(), error);
        if (n == 0) {
            error = 0;
            break;
        }
        if (n < 0) {
            if (error == ksmp::kErrWouldBlock) {
                buffer.Idle();
                continue;
            }
            break;
        }
        buffer.Received(n);
        int used = OnDataReceived(id, buffer.Data(), buffer.Count(), user);
        buffer.Consumed(used);
    }
    receiving.reset();
    bool local;
    {
        std::lock_guard<std::mutex> hold(slot.lock);
        local = slot.closing;
        slot.closing = true;
    }
    EndConnection(index, id, sock, user, local ? -1 : kStageReceive, error, true);
}

void CServerSock::EndConnection(int index, unsigned id, std::intptr_t sock, void* user, int stage, int error,
                                bool closeReport)
{
    ConnectionSlot& slot = m_impl->slots[index];
    // Senders blocked on the socket fail at once; the handle is released only when none holds it.
    net::Interrupt(sock);
    if (stage >= 0) OnErrorSocket(id, stage, error, user);
    {
        std::lock_guard<std::mutex> sending(slot.sendLock);
        std::lock_guard<std::mutex> hold(slot.lock);
        net::Close(sock);
        slot.sock = net::kNoSocket;
    }
    {
        std::unique_lock<std::mutex> hold(slot.lock);
        slot.changed.wait(hold, [&] { return !slot.resetReporting; });
    }
    if (closeReport) OnSocketClosed(id, user);
    FreeSockData(index);
    std::lock_guard<std::mutex> hold(m_impl->threadsLock);
    --m_impl->threads;
    m_impl->threadsChanged.notify_all();
}

void CServerSock::DestroySocket()
{
    ListenStop(0);
    ResetConnection(0);
    {
        std::unique_lock<std::mutex> hold(m_impl->listenLock);
        std::thread listener = std::move(m_impl->listenThread);
        hold.unlock();
        if (listener.joinable()) listener.join();
    }
    const int own = t_connectionOwner == this ? 1 : 0;
    std::unique_lock<std::mutex> hold(m_impl->threadsLock);
    m_impl->threadsChanged.wait(hold, [&] { return m_impl->threads <= own; });
}
