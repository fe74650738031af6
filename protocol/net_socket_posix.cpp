// BSD sockets and pthreads under the socket base. poll, not select: descriptors of a busy server
// pass FD_SETSIZE.
#include "protocol/net_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

namespace ksmp::net {

namespace {

thread_local int t_lastError = 0;

// Turns errno values into the Winsock numbers of socket_errors.h, so callers compare one set of
// numbers on every platform; an errno with no case comes back unchanged.
int ToWinsock(int e)
{
    switch (e) {
    case EINTR: return kErrInterrupted;
    case EBADF: return 10009;
    case EACCES: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EMFILE: return 10024;
    case EAGAIN: return kErrWouldBlock;
    case EINPROGRESS: return kErrInProgress;
    case EALREADY: return 10037;
    case ENOTSOCK: return kErrNotSocket;
    case EMSGSIZE: return 10040;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return kErrNetDown;
    case ENETUNREACH: return 10051;
    case ENETRESET: return 10052;
    case ECONNABORTED: return kErrConnAborted;
    case ECONNRESET: return kErrConnReset;
    case ENOBUFS: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return kErrNotConnected;
    case EPIPE: return kErrShutdown;
    case ETIMEDOUT: return kErrTimedOut;
    case ECONNREFUSED: return kErrConnRefused;
    case EHOSTDOWN: return 10064;
    case EHOSTUNREACH: return 10065;
    default: return e;
    }
}

// Keeps the translated error for LastError and also returns it, so callers can write return
// Fail().
int Fail()
{
    t_lastError = ToWinsock(errno);
    return t_lastError;
}

int Wait(Socket s, short events, int timeoutMs)
{
    // Zero and kNoSocket both count as no socket and fail without a system call.
    if (s == 0 || s == kNoSocket) return -1;
    pollfd p{static_cast<int>(s), events, 0};
    for (;;) {
        // A signal restarts the wait with the full time-out. Any other ready state, error or
        // hang-up included, reports 1, so the caller's next call meets that state.
        const int r = ::poll(&p, 1, timeoutMs < 0 ? -1 : timeoutMs);
        if (r > 0) return (p.revents & POLLNVAL) ? (t_lastError = kErrNotSocket, -1) : 1;
        if (r == 0) return 0;
        if (errno != EINTR) {
            Fail();
            return -1;
        }
    }
}

sockaddr_in Address(std::uint32_t ipNetworkOrder, std::uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = ipNetworkOrder;
    a.sin_port = htons(port);
    return a;
}

}  // namespace

// BSD sockets need no set-up.
bool Startup() { return true; }

int LastError() { return t_lastError; }

Socket OpenTcp()
{
    // Non-blocking and close-on-exec are set in the same call, so no exec'd child can inherit the
    // descriptor before the flags are on.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        Fail();
        return kNoSocket;
    }
    return fd;
}

void Close(Socket s)
{
    if (s != kNoSocket) ::close(static_cast<int>(s));
}

void Interrupt(Socket s)
{
    if (s != kNoSocket) ::shutdown(static_cast<int>(s), SHUT_RDWR);
}

bool SetNonBlocking(Socket s)
{
    const int flags = ::fcntl(static_cast<int>(s), F_GETFL);
    return flags >= 0 && ::fcntl(static_cast<int>(s), F_SETFL, flags | O_NONBLOCK) == 0;
}

int ConnectStart(Socket s, std::uint32_t ipNetworkOrder, std::uint16_t port)
{
    const sockaddr_in a = Address(ipNetworkOrder, port);
    // A non-blocking connect normally fails with EINPROGRESS, which Fail turns into kErrInProgress
    // as the header promises.
    if (::connect(static_cast<int>(s), reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return 0;
    return Fail();
}

int ConnectResult(Socket s)
{
    int error = 0;
    socklen_t size = sizeof error;
    // SO_ERROR yields the pending error of the finished connect; a nonzero one is translated and
    // kept for LastError.
    if (::getsockopt(static_cast<int>(s), SOL_SOCKET, SO_ERROR, &error, &size) != 0) return Fail();
    return error == 0 ? 0 : (t_lastError = ToWinsock(error));
}

int BindListen(Socket s, std::uint16_t port, int backlog, int& stage)
{
    // A restarted server must get its port back while old connections linger in TIME_WAIT.
    const int on = 1;
    ::setsockopt(static_cast<int>(s), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in a = Address(htonl(INADDR_ANY), port);
    // The stage is set before each call, so on failure it names the call that failed.
    stage = 101;
    if (::bind(static_cast<int>(s), reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) return Fail();
    stage = 102;
    if (::listen(static_cast<int>(s), backlog) != 0) return Fail();
    return 0;
}

std::uint16_t LocalPort(Socket s)
{
    sockaddr_in a{};
    socklen_t size = sizeof a;
    // Returns 0 when the address cannot be read; after binding port 0, it reports the port the
    // system chose.
    if (::getsockname(static_cast<int>(s), reinterpret_cast<sockaddr*>(&a), &size) != 0) return 0;
    return ntohs(a.sin_port);
}

Socket Accept(Socket listener, int& error)
{
    // The accepted descriptor is non-blocking and close-on-exec from creation, as in OpenTcp.
    const int fd = ::accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        error = Fail();
        return kNoSocket;
    }
    error = 0;
    return fd;
}

int WaitReadable(Socket s, int timeoutMs) { return Wait(s, POLLIN, timeoutMs); }
int WaitWritable(Socket s, int timeoutMs) { return Wait(s, POLLOUT, timeoutMs); }

int Recv(Socket s, char* buffer, int size, int& error)
{
    for (;;) {
        const ssize_t n = ::recv(static_cast<int>(s), buffer, static_cast<std::size_t>(size), 0);
        if (n >= 0) return static_cast<int>(n);
        // Interrupted receives are retried. Once SetReceiveWait applies, a receive that times out
        // fails with EAGAIN, reported as kErrWouldBlock.
        if (errno == EINTR) continue;
        error = Fail();
        return -1;
    }
}

// MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE, reported as kErrShutdown, instead of
// raising SIGPIPE, whose default action ends the process.
int Send(Socket s, const char* data, int size, int& error)
{
    for (;;) {
        // MSG_DONTWAIT: a socket whose receiver waits inside recv is in blocking mode.
        const ssize_t n =
            ::send(static_cast<int>(s), data, static_cast<std::size_t>(size), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) return static_cast<int>(n);
        if (errno == EINTR) continue;
        error = Fail();
        return -1;
    }
}

bool SetReceiveWait(Socket s, int timeoutMs)
{
    // A blocking recv with a receive time-out; a shutdown by Interrupt wakes it as it wakes poll.
    const timeval limit{timeoutMs / 1000, static_cast<suseconds_t>(timeoutMs % 1000) * 1000};
    // The time-out is split into seconds and microseconds, so 1500 ms becomes 1 s and 500000 µs;
    // the socket is then made blocking so that recv itself waits.
    if (::setsockopt(static_cast<int>(s), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0) return false;
    const int flags = ::fcntl(static_cast<int>(s), F_GETFL);
    return flags >= 0 && ::fcntl(static_cast<int>(s), F_SETFL, flags & ~O_NONBLOCK) == 0;
}

bool StartThread(void (*fn)(void*), void* arg, std::size_t stackBytes)
{
    struct Call {
        void (*fn)(void*);
        void* arg;
    };
    // The function and its argument reach the new thread in one heap record, since pthread_create
    // passes a single pointer.
    auto* call = new (std::nothrow) Call{fn, arg};
    if (!call) return false;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (stackBytes) pthread_attr_setstacksize(&attr, stackBytes);
    pthread_t thread;
    const int r = pthread_create(
        &thread, &attr,
        [](void* p) -> void* {
            // The thread copies and frees the record before calling fn, so it holds nothing of the
            // record however long fn runs.
            Call c = *static_cast<Call*>(p);
            delete static_cast<Call*>(p);
            c.fn(c.arg);
            return nullptr;
        },
        call);
    pthread_attr_destroy(&attr);
    // When the thread did not start, the record is freed here instead.
    if (r != 0) {
        delete call;
        return false;
    }
    return true;
}

void SleepMs(int ms)
{
    timespec t{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    // nanosleep writes the remaining time back into t, so a sleep cut short by a signal resumes
    // for what is left; 1250 ms starts as 1 s and 250000000 ns.
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

std::uint64_t TickMs()
{
    // The coarse clock is read from memory the kernel updates at each of its ticks: a few
    // nanoseconds, where the precise one reads the processor's counter, which costs ten times
    // more in a virtual machine.
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    // Seconds and nanoseconds become milliseconds: 12 s and 345678901 ns give 12345.
    return static_cast<std::uint64_t>(t.tv_sec) * 1000u + static_cast<std::uint64_t>(t.tv_nsec) / 1000000u;
}

}  // namespace ksmp::net
