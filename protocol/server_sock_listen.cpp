// The listener of the socket base: the listen thread, the extra accept threads and their
// accept loop.
#include <vector>

#include "protocol/server_sock.h"
#include "protocol/server_sock_impl.h"

namespace net = ksmp::net;

// Returns 0 when a listen is already starting or running, otherwise 1 once the listen thread has
// left Starting. That happens whether the listener bound (Listening) or failed (Ended, bound port
// 0). A finished earlier thread is moved out and joined with the lock released, because its last
// step takes listenLock to mark Ended. The state is checked again after relocking, since another
// caller may have started a listen meanwhile.
int CServerSock::ListenStart(std::uint16_t port, int extraAcceptThreads)
{
    std::unique_lock<std::mutex> hold(m_impl->listenLock);
    if (m_impl->listen == Impl::Listen::Starting || m_impl->listen == Impl::Listen::Listening) return 0;
    std::thread previous = std::move(m_impl->listenThread);
    hold.unlock();
    if (previous.joinable()) previous.join();
    hold.lock();
    if (m_impl->listen == Impl::Listen::Starting || m_impl->listen == Impl::Listen::Listening) return 0;
    m_impl->listenPort = port;
    m_impl->boundPort = 0;
    // A negative count is taken as 0 extra accept threads.
    m_impl->extraAcceptThreads = extraAcceptThreads < 0 ? 0 : extraAcceptThreads;
    m_impl->listenStopping = false;
    m_impl->listen = Impl::Listen::Starting;
    m_impl->listenThread = std::thread(&CServerSock::_ListenProc, this);
    // The bound port is known once ListenStart returns.
    m_impl->listenChanged.wait(hold, [&] { return m_impl->listen != Impl::Listen::Starting; });
    return 1;
}

// Returns 1 only for the first stop request of an active listen; a repeated request or an idle
// listener gives 0. Interrupting the listening socket wakes the accept loops, which then see
// listenStopping and leave.
int CServerSock::ListenStop(int /*unusedFlag*/)
{
    std::lock_guard<std::mutex> hold(m_impl->listenLock);
    // Also from OnListenStarted, while ListenStart still waits: the accept loops then never begin.
    const bool active = m_impl->listen == Impl::Listen::Starting || m_impl->listen == Impl::Listen::Listening;
    if (!active || m_impl->listenStopping) return 0;
    m_impl->listenStopping = true;
    net::Interrupt(m_impl->listenSock);
    return 1;
}

int CServerSock::IsListenActive()
{
    std::lock_guard<std::mutex> hold(m_impl->listenLock);
    return m_impl->listen == Impl::Listen::Starting || m_impl->listen == Impl::Listen::Listening ? 1 : 0;
}

std::uint16_t CServerSock::GetListenPort()
{
    std::lock_guard<std::mutex> hold(m_impl->listenLock);
    return m_impl->boundPort;
}

void CServerSock::_ListenProc(void* self) { static_cast<CServerSock*>(self)->ListenProc(); }
void CServerSock::_SubListenProc(void* self) { static_cast<CServerSock*>(self)->SubListenProc(); }

// Runs on the listen thread. It opens and binds, then publishes the socket and bound port under
// the lock before OnListenStarted. It starts the helpers before setting Listening, so ListenStart
// returns only with every accept thread running, and then accepts on this thread too. Every exit
// path calls OnListenEnded, then marks Ended and wakes any waiter.
void CServerSock::ListenProc()
{
    const auto ended = [this] {
        std::lock_guard<std::mutex> hold(m_impl->listenLock);
        m_impl->listen = Impl::Listen::Ended;
        m_impl->listenSock = net::kNoSocket;
        m_impl->listenChanged.notify_all();
    };
    std::uint16_t port;
    {
        std::lock_guard<std::mutex> hold(m_impl->listenLock);
        port = m_impl->listenPort;
    }
    const net::Socket sock = net::OpenTcp();
    if (sock == net::kNoSocket) {
        OnListenSockError(kStageListenSocket, net::LastError());
        OnListenEnded();
        ended();
        return;
    }
    int stage = 0;
    const int error = net::BindListen(sock, port, kListenBacklog, stage);
    if (error != 0) {
        net::Close(sock);
        OnListenSockError(stage, error);
        OnListenEnded();
        ended();
        return;
    }
    int extra;
    {
        std::lock_guard<std::mutex> hold(m_impl->listenLock);
        m_impl->listenSock = sock;
        m_impl->boundPort = net::LocalPort(sock);
        extra = m_impl->extraAcceptThreads;
    }
    OnListenStarted();
    std::vector<std::thread> helpers;
    for (int i = 0; i < extra; ++i) helpers.emplace_back(&CServerSock::_SubListenProc, this);
    {
        std::lock_guard<std::mutex> hold(m_impl->listenLock);
        m_impl->listen = Impl::Listen::Listening;
        m_impl->listenChanged.notify_all();
    }
    AcceptLoop();
    OnListenEnded();
    // OnListenEnded follows the end of this thread's own loop. The helpers are joined afterwards;
    // they end on the same stop flag or interruption.
    for (std::thread& helper : helpers) helper.join();
    {
        std::lock_guard<std::mutex> hold(m_impl->listenLock);
        // The socket is cleared under the lock before it is closed, so ListenStop never interrupts
        // a descriptor that is already closed.
        m_impl->listenSock = net::kNoSocket;
    }
    net::Close(sock);
    ended();
}

void CServerSock::SubListenProc() { AcceptLoop(); }

// Each accept thread runs this loop on the shared listener. Waiting in slices of kWaitSliceMs
// bounds how long a raised stop flag goes unseen. An interrupted or closed listener ends the loop;
// a would-block retries at once, and other accept errors pause 10 ms. An accepted socket that gets
// no data slot, or whose connection does not start, is closed, and its slot is freed.
void CServerSock::AcceptLoop()
{
    net::Socket listener;
    {
        std::lock_guard<std::mutex> hold(m_impl->listenLock);
        listener = m_impl->listenSock;
    }
    while (!m_impl->listenStopping) {
        const int ready = net::WaitReadable(listener, Impl::kWaitSliceMs);
        if (m_impl->listenStopping) break;
        if (ready == 0) continue;
        int error = 0;
        // A failed wait (ready < 0) skips Accept and takes its error from LastError below.
        const net::Socket sock = ready > 0 ? net::Accept(listener, error) : net::kNoSocket;
        if (sock == net::kNoSocket) {
            if (ready < 0) error = net::LastError();
            if (error == ksmp::kErrNotSocket || error == ksmp::kErrInterrupted) break;
            // Another accept thread took it, or the process is out of descriptors for a moment.
            if (error != ksmp::kErrWouldBlock) net::SleepMs(10);
            continue;
        }
        const int index = AllocSockData(sock);
        if (index < 0) {
            net::Close(sock);
            continue;
        }
        if (!StartConnection(index, sock, 0, 0, nullptr, true)) {
            net::Close(sock);
            FreeSockData(index);
        }
    }
}
