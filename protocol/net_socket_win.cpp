// Winsock and Windows threads under the socket base.
#include "protocol/net_socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <process.h>

#include <chrono>
#include <new>

namespace ksmp::net {

namespace {

// Winsock keeps the error for each thread itself, so nothing is stored here, unlike the POSIX
// layer.
int Fail()
{
    return WSAGetLastError();
}

int Wait(Socket s, bool write, int timeoutMs)
{
    // Zero and kNoSocket both count as no socket and fail at once.
    if (s == 0 || s == kNoSocket) return -1;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(static_cast<SOCKET>(s), &set);
    fd_set error;
    FD_ZERO(&error);
    FD_SET(static_cast<SOCKET>(s), &error);
    // The time-out is split for select, so 2500 ms gives 2 s and 500000 µs. A negative time-out
    // passes no limit, and select waits without end.
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    // A failed non-blocking connect shows in the error set, not as writable.
    const int r = ::select(0, write ? nullptr : &set, write ? &set : nullptr, write ? &error : nullptr,
                           timeoutMs < 0 ? nullptr : &limit);
    if (r == SOCKET_ERROR) return -1;
    // Any ready socket reports 1, so a connect that failed also returns 1, and ConnectResult then
    // reads its error.
    return r > 0 ? 1 : 0;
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

bool Startup()
{
    // The static is initialised once, on the first call, even when threads race; later calls
    // return the cached outcome without calling WSAStartup again.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

int LastError() { return WSAGetLastError(); }

Socket OpenTcp()
{
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return kNoSocket;
    if (!SetNonBlocking(static_cast<Socket>(s))) {
        // The error is saved and restored around closesocket so that LastError reports why the
        // mode could not be set.
        const int error = WSAGetLastError();
        ::closesocket(s);
        WSASetLastError(error);
        return kNoSocket;
    }
    return static_cast<Socket>(s);
}

void Close(Socket s)
{
    if (s != kNoSocket) ::closesocket(static_cast<SOCKET>(s));
}

void Interrupt(Socket s)
{
    if (s != kNoSocket) ::shutdown(static_cast<SOCKET>(s), SD_BOTH);
}

bool SetNonBlocking(Socket s)
{
    u_long on = 1;
    return ::ioctlsocket(static_cast<SOCKET>(s), FIONBIO, &on) == 0;
}

int ConnectStart(Socket s, std::uint32_t ipNetworkOrder, std::uint16_t port)
{
    const sockaddr_in a = Address(ipNetworkOrder, port);
    if (::connect(static_cast<SOCKET>(s), reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return 0;
    const int error = Fail();
    // A non-blocking connect reports WSAEWOULDBLOCK, which becomes kErrInProgress as the header
    // promises.
    return error == WSAEWOULDBLOCK ? kErrInProgress : error;
}

int ConnectResult(Socket s)
{
    int error = 0;
    int size = sizeof error;
    if (::getsockopt(static_cast<SOCKET>(s), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0)
        return Fail();
    // SO_ERROR is already a Winsock number and is returned as it is.
    return error;
}

int BindListen(Socket s, std::uint16_t port, int backlog, int& stage)
{
    // No other program may take the port from under a listening server.
    BOOL on = TRUE;
    ::setsockopt(static_cast<SOCKET>(s), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on),
                 sizeof on);
    const sockaddr_in a = Address(htonl(INADDR_ANY), port);
    // The stage is set before each call, so on failure it names the call that failed.
    stage = 101;
    if (::bind(static_cast<SOCKET>(s), reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) return Fail();
    stage = 102;
    if (::listen(static_cast<SOCKET>(s), backlog) != 0) return Fail();
    return 0;
}

std::uint16_t LocalPort(Socket s)
{
    sockaddr_in a{};
    int size = sizeof a;
    // Returns 0 when the address cannot be read; after binding port 0, it reports the port the
    // system chose.
    if (::getsockname(static_cast<SOCKET>(s), reinterpret_cast<sockaddr*>(&a), &size) != 0) return 0;
    return ntohs(a.sin_port);
}

Socket Accept(Socket listener, int& error)
{
    const SOCKET s = ::accept(static_cast<SOCKET>(listener), nullptr, nullptr);
    if (s == INVALID_SOCKET) {
        error = Fail();
        return kNoSocket;
    }
    // Accepted sockets inherit the listener's non-blocking mode; set it anyway.
    if (!SetNonBlocking(static_cast<Socket>(s))) {
        error = Fail();
        ::closesocket(s);
        return kNoSocket;
    }
    error = 0;
    return static_cast<Socket>(s);
}

int WaitReadable(Socket s, int timeoutMs) { return Wait(s, false, timeoutMs); }
int WaitWritable(Socket s, int timeoutMs) { return Wait(s, true, timeoutMs); }

int Recv(Socket s, char* buffer, int size, int& error)
{
    // Zero bytes means the peer closed; SOCKET_ERROR becomes -1 with the Winsock error.
    const int n = ::recv(static_cast<SOCKET>(s), buffer, size, 0);
    if (n == SOCKET_ERROR) {
        error = Fail();
        return -1;
    }
    return n;
}

int Send(Socket s, const char* data, int size, int& error)
{
    const int n = ::send(static_cast<SOCKET>(s), data, size, 0);
    if (n == SOCKET_ERROR) {
        error = Fail();
        return -1;
    }
    return n;
}

// The receiver keeps waiting with select before each receive here: that is the path measured
// under Wine, where a blocking receive's time-out is not relied on.
bool SetReceiveWait(Socket, int) { return false; }

bool StartThread(void (*fn)(void*), void* arg, std::size_t stackBytes)
{
    struct Call {
        void (*fn)(void*);
        void* arg;
    };
    // The function and its argument reach the new thread in one heap record, which the thread
    // copies and frees before running fn.
    auto* call = new (std::nothrow) Call{fn, arg};
    if (!call) return false;
    // With STACK_SIZE_PARAM_IS_A_RESERVATION, the size reserves the stack instead of committing
    // it; 0 takes the executable's default.
    const uintptr_t thread = _beginthreadex(
        nullptr, static_cast<unsigned>(stackBytes),
        [](void* p) -> unsigned {
            Call c = *static_cast<Call*>(p);
            delete static_cast<Call*>(p);
            c.fn(c.arg);
            return 0;
        },
        call, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    // On failure the record is freed here. On success the handle is closed at once, which leaves
    // the thread running detached.
    if (thread == 0) {
        delete call;
        return false;
    }
    ::CloseHandle(reinterpret_cast<HANDLE>(thread));
    return true;
}

void SleepMs(int ms) { ::Sleep(static_cast<DWORD>(ms)); }

std::uint64_t TickMs()
{
    // The performance counter, as before: the system's tick count moves in steps of about 16 ms.
    using namespace std::chrono;
    // steady_clock is monotonic; its count since its epoch is cut to whole milliseconds.
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace ksmp::net
