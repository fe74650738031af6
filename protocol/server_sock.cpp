// The socket base: slots and socket ids, outgoing connections, sending, closing.
#include "protocol/server_sock.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

#include "protocol/server_sock_impl.h"

namespace net = ksmp::net;

CServerSock::CServerSock() : m_impl(std::make_unique<Impl>()) { net::Startup(); }

CServerSock::~CServerSock()
{
    // The derived part is gone: the base's own events run from here on.
    DestroySocket();
}

void CServerSock::OnListenStarted() {}
void CServerSock::OnListenSockError(int, int) {}
void CServerSock::OnListenEnded() {}
void* CServerSock::OnListenAccepted(unsigned) { return nullptr; }
void CServerSock::OnSocketOpened(unsigned, void*) {}
int CServerSock::OnDataReceived(unsigned, char*, int count, void*) { return count; }
void CServerSock::OnAllDataSent(unsigned, void*) {}
void CServerSock::OnErrorSocket(unsigned, int, int, void*) {}
void CServerSock::OnSocketClosed(unsigned, void*) {}

void CServerSock::SetTimings(const Timings& timings)
{
    m_impl->firstDataWaitMs.store(timings.firstDataWaitMs, std::memory_order_relaxed);
    m_impl->connectedWaitMs.store(timings.connectedWaitMs, std::memory_order_relaxed);
    m_impl->sendStallLimitMs.store(timings.sendStallLimitMs, std::memory_order_relaxed);
}

CServerSock::Timings CServerSock::GetTimings() const { return m_impl->CurrentTimings(); }

int CServerSock::SelectDataReceived(std::intptr_t sock, int timeoutMs)
{
    return net::WaitReadable(sock, timeoutMs == 0 ? -1 : timeoutMs);
}

int CServerSock::SelectDataWritable(std::intptr_t sock, int timeoutMs)
{
    return net::WaitWritable(sock, timeoutMs == 0 ? -1 : timeoutMs);
}

int CServerSock::AllocSockData(std::intptr_t sock)
{
    for (int i = 1; i < kSlotCount; ++i) {
        ConnectionSlot& slot = m_impl->slots[i];
        std::lock_guard<std::mutex> hold(slot.lock);
        if (slot.inUse) continue;
        int& generation = m_impl->generation[i];
        generation = generation >= 30 ? 0 : generation + 1;
        slot.inUse = true;
        slot.id = static_cast<unsigned>(i + kSlotCount * generation);
        slot.sock = sock;
        slot.closing = false;
        slot.user = nullptr;
        slot.accepted = false;
        slot.accept = ConnectionSlot::Accept::None;
        slot.connect = ConnectionSlot::Connect::Pending;
        ++m_impl->connections;
        return i;
    }
    return -1;
}

int CServerSock::ConnectionCount() const { return m_impl->connections.load(); }

void CServerSock::FreeSockData(int index)
{
    if (index <= 0 || index >= kSlotCount) return;
    ConnectionSlot& slot = m_impl->slots[index];
    std::lock_guard<std::mutex> hold(slot.lock);
    if (!slot.inUse) return;
    slot.inUse = false;
    slot.id = 0;
    slot.sock = net::kNoSocket;
    slot.closing = false;
    slot.user = nullptr;
    --m_impl->connections;
    slot.changed.notify_all();
}

int CServerSock::WaitConnected(unsigned id, int waitMs)
{
    const int index = Impl::IndexOf(id);
    if (index <= 0) return -1;
    ConnectionSlot& slot = m_impl->slots[index];
    std::unique_lock<std::mutex> hold(slot.lock);
    const auto settled = [&] {
        return !slot.Holds(id) || slot.accepted || slot.connect != ConnectionSlot::Connect::Pending;
    };
    slot.changed.wait_for(hold, std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs), settled);
    if (!slot.Holds(id) || slot.connect == ConnectionSlot::Connect::Failed) return -1;
    return slot.accepted || slot.connect == ConnectionSlot::Connect::Established ? 1 : 0;
}

unsigned CServerSock::ConnectHost(const char* dottedIp, std::uint16_t port, void* user)
{
    std::uint32_t ip = 0;
    if (!net::ParseDottedIPv4(dottedIp, ip)) return 0;
    return ConnectHost(ip, port, user);
}

unsigned CServerSock::ConnectHost(std::uint32_t ipNetworkOrder, std::uint16_t port, void* user)
{
    const net::Socket sock = net::OpenTcp();
    if (sock == net::kNoSocket) return 0;
    const int index = AllocSockData(sock);
    if (index < 0) {
        net::Close(sock);
        return 0;
    }
    unsigned id;
    {
        ConnectionSlot& slot = m_impl->slots[index];
        std::lock_guard<std::mutex> hold(slot.lock);
        slot.user = user;
        id = slot.id;
    }
    if (!StartConnection(index, sock, ipNetworkOrder, port, user, false)) {
        net::Close(sock);
        FreeSockData(index);
        return 0;
    }
    return id;
}

bool CServerSock::StartConnection(int index, std::intptr_t sock, std::uint32_t ip, std::uint16_t port, void* user,
                                  bool accepted)
{
    unsigned id;
    {
        ConnectionSlot& slot = m_impl->slots[index];
        std::lock_guard<std::mutex> hold(slot.lock);
        slot.accepted = accepted;
        id = slot.id;
    }
    auto* start = new (std::nothrow) ConnectionStart{this, index, id, sock, ip, port, user, accepted};
    if (!start) return false;
    {
        std::lock_guard<std::mutex> hold(m_impl->threadsLock);
        ++m_impl->threads;
    }
    if (net::StartThread(&CServerSock::_SocketThread, start, Impl::kConnectionStack)) return true;
    delete start;
    std::lock_guard<std::mutex> hold(m_impl->threadsLock);
    --m_impl->threads;
    m_impl->threadsChanged.notify_all();
    return false;
}

int CServerSock::SendSocket(unsigned id, const char* data, int length)
{
    return SendBytes(id, data, length, true) > 0 ? 1 : 0;
}

int CServerSock::SendBytes(unsigned id, const char* data, int length, bool closeOnFailure)
{
    const int index = Impl::IndexOf(id);
    if (index <= 0 || length < 0 || (length > 0 && !data)) return 0;
    ConnectionSlot& slot = m_impl->slots[index];
    const Timings timings = m_impl->CurrentTimings();
    bool sent = false;
    void* user = nullptr;
    {
        // One look at the slot under both locks gives the socket and tells whether the connection
        // is settled; only an outgoing connection still connecting has anything to wait for, and
        // it waits without holding the send lock, then looks again.
        std::unique_lock<std::mutex> sending(slot.sendLock);
        net::Socket sock;
        bool settled;
        if (t_receiving.owner == this && t_receiving.id == id) {
            // The connection's own thread, inside its receive loop: established, and only a
            // close (the atomic flag) can have changed.
            if (slot.closing.load(std::memory_order_acquire)) return 0;
            settled = true;
            sock = t_receiving.sock;
            user = t_receiving.user;
        } else {
            std::lock_guard<std::mutex> hold(slot.lock);
            if (!slot.Holds(id)) return 0;
            settled = slot.accepted || slot.connect != ConnectionSlot::Connect::Pending;
            sock = slot.sock;
            user = slot.user;
        }
        if (!settled) {
            sending.unlock();
            WaitConnected(id, timings.connectedWaitMs);
            sending.lock();
            std::lock_guard<std::mutex> hold(slot.lock);
            if (!slot.Holds(id)) return 0;
            sock = slot.sock;
            user = slot.user;
        }
        using Clock = std::chrono::steady_clock;
        // Read only once the send has to wait: a message that leaves in one write reads no clock.
        Clock::time_point lastProgress{};
        int done = 0;
        // Writes first and waits only when the system's buffer is full: a wait before every
        // write would cost a system call per message.
        bool wait = false;
        for (;;) {
            if (done == length) {
                sent = true;
                break;
            }
            if (wait) {
                if (lastProgress == Clock::time_point{}) lastProgress = Clock::now();
                const int ready = net::WaitWritable(sock, std::min(Impl::kWaitSliceMs, timings.sendStallLimitMs));
                if (ready < 0) break;
                if (ready == 0 && Clock::now() - lastProgress > std::chrono::milliseconds(timings.sendStallLimitMs))
                    break;
                {
                    std::lock_guard<std::mutex> hold(slot.lock);
                    if (!slot.Holds(id)) break;
                }
                if (ready == 0) continue;
            }
            int error = 0;
            const int n = net::Send(sock, data + done, length - done, error);
            if (n < 0) {
                if (error != ksmp::kErrWouldBlock) break;
                wait = true;
                continue;
            }
            done += n;
            wait = n == 0;
            if (n > 0 && done < length) lastProgress = Clock::now();
        }
    }
    if (!sent) {
        // A connection closed meanwhile by its peer or by this side is not a failure of this send.
        {
            std::lock_guard<std::mutex> hold(slot.lock);
            if (!slot.Holds(id)) return 0;
        }
        if (closeOnFailure) CServerSock::DisconnectHost(id, 1);
        return -1;
    }
    OnAllDataSent(id, user);
    return 1;
}

void* CServerSock::ReportAccept(int index, unsigned id)
{
    ConnectionSlot& slot = m_impl->slots[index];
    std::unique_lock<std::mutex> hold(slot.lock);
    if (!slot.inUse || slot.id != id || !slot.accepted) return nullptr;
    if (slot.accept == ConnectionSlot::Accept::None) {
        // A connection dropped in its first-data wait is never reported.
        if (slot.closing) return nullptr;
        slot.accept = ConnectionSlot::Accept::Reporting;
        hold.unlock();
        void* user = OnListenAccepted(id);
        hold.lock();
        slot.user = user;
        slot.accept = ConnectionSlot::Accept::Reported;
        slot.changed.notify_all();
        return user;
    }
    slot.changed.wait(hold, [&] { return slot.accept == ConnectionSlot::Accept::Reported; });
    return slot.user;
}

void CServerSock::DisconnectHost(unsigned id, int /*graceful*/)
{
    const int index = Impl::IndexOf(id);
    if (index <= 0) return;
    ConnectionSlot& slot = m_impl->slots[index];
    bool reportAccept;
    {
        std::lock_guard<std::mutex> hold(slot.lock);
        if (!slot.Holds(id)) return;
        reportAccept = slot.accepted && slot.accept != ConnectionSlot::Accept::Reported;
    }
    // The close events of an accepted connection carry the user pointer, even when it closes
    // before its first data.
    if (reportAccept) ReportAccept(index, id);
    std::lock_guard<std::mutex> hold(slot.lock);
    if (!slot.Holds(id)) return;
    slot.closing = true;
    // Under the lock: the connection thread releases the handle under it too, so the wake-up
    // never reaches a handle the system has given to another connection.
    net::Interrupt(slot.sock);
    slot.changed.notify_all();
}

int CServerSock::ResetConnection(int /*unusedFlag*/)
{
    for (int i = kSlotCount - 1; i > 0; --i) {
        ConnectionSlot& slot = m_impl->slots[i];
        unsigned id;
        bool accepted;
        {
            std::lock_guard<std::mutex> hold(slot.lock);
            if (!slot.inUse || slot.closing) continue;
            id = slot.id;
            accepted = slot.accepted;
        }
        if (accepted) ReportAccept(i, id);
        // The close is claimed before the error is reported, and the connection thread reports
        // the close only after it: an error never follows the close, nor reaches a reused id.
        void* user;
        {
            std::lock_guard<std::mutex> hold(slot.lock);
            if (!slot.Holds(id)) continue;
            slot.closing = true;
            slot.resetReporting = true;
            user = slot.user;
            slot.changed.notify_all();
        }
        OnErrorSocket(id, kStageReset, ksmp::kErrShutdown, user);
        std::lock_guard<std::mutex> hold(slot.lock);
        slot.resetReporting = false;
        if (slot.inUse && slot.id == id) net::Interrupt(slot.sock);
        slot.changed.notify_all();
    }
    for (int i = 1; i < kSlotCount; ++i) {
        bool held;
        {
            std::lock_guard<std::mutex> hold(m_impl->slots[i].lock);
            held = m_impl->slots[i].inUse;
        }
        if (held) net::SleepMs(10);
    }
    return 1;
}

int CServerSock::IsSocket(unsigned id)
{
    const int index = Impl::IndexOf(id);
    if (index <= 0) return 0;
    ConnectionSlot& slot = m_impl->slots[index];
    std::lock_guard<std::mutex> hold(slot.lock);
    return slot.Holds(id) ? 1 : 0;
}

std::intptr_t CServerSock::GetRealSock(unsigned id)
{
    const int index = Impl::IndexOf(id);
    if (index <= 0) return 0;
    ConnectionSlot& slot = m_impl->slots[index];
    std::lock_guard<std::mutex> hold(slot.lock);
    return slot.Holds(id) ? slot.sock : 0;
}

void* CServerSock::GetUserData(unsigned id)
{
    const int index = Impl::IndexOf(id);
    if (index <= 0) return nullptr;
    ConnectionSlot& slot = m_impl->slots[index];
    std::lock_guard<std::mutex> hold(slot.lock);
    return slot.Holds(id) ? slot.user : nullptr;
}
