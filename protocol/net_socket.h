// The thin layer under the socket base: TCP over IPv4 and detached threads, with Winsock on
// Windows and BSD sockets and pthreads elsewhere (net_socket_win.cpp / net_socket_posix.cpp).
// Errors come back as the Winsock numbers of socket_errors.h on both.
#pragma once

#include <cstddef>
#include <cstdint>

#include "protocol/socket_errors.h"

namespace ksmp::net {

using Socket = std::intptr_t;
constexpr Socket kNoSocket = -1;

// Once per process before anything else; true when the platform's sockets are usable.
bool Startup();
// The error of the last failed call of this thread.
int LastError();

// Four decimal parts of 0-255 (no names, no other notations) as an address in network order.
bool ParseDottedIPv4(const char* text, std::uint32_t& networkOrder);

// A non-blocking TCP socket, or kNoSocket.
Socket OpenTcp();
void Close(Socket s);
// Shuts both directions so that threads waiting on the socket wake up; the handle stays open.
void Interrupt(Socket s);
bool SetNonBlocking(Socket s);

// 0 when connected at once, kErrInProgress while connecting, else the error.
int ConnectStart(Socket s, std::uint32_t ipNetworkOrder, std::uint16_t port);
// The outcome of a finished connect: 0 or the error.
int ConnectResult(Socket s);

// Binds to any local address and listens; 0, or the error with stage 101 (bind) or 102 (listen).
int BindListen(Socket s, std::uint16_t port, int backlog, int& stage);
std::uint16_t LocalPort(Socket s);
// A non-blocking accepted socket, or kNoSocket with the error.
Socket Accept(Socket listener, int& error);

// 1 ready, 0 timed out, -1 failure; timeoutMs < 0 waits without limit.
int WaitReadable(Socket s, int timeoutMs);
int WaitWritable(Socket s, int timeoutMs);
// Bytes moved, 0 when the peer closed (Recv), or -1 with the error.
int Recv(Socket s, char* buffer, int size, int& error);
int Send(Socket s, const char* data, int size, int& error);

// For the one thread that receives on a socket: from now on Recv itself waits up to timeoutMs
// for bytes (then fails with kErrWouldBlock), while Send and every other call still never wait.
// Waiting inside the receive saves a readiness call per message. False where the platform cannot
// do it; Recv then never waits and the receiver calls WaitReadable first.
bool SetReceiveWait(Socket s, int timeoutMs);

// Runs fn(arg) on a detached thread with the given stack size; false when it could not start.
bool StartThread(void (*fn)(void*), void* arg, std::size_t stackBytes);
void SleepMs(int ms);
// Milliseconds of a monotonic clock for waits measured in seconds: read on every message, so
// the cheapest such clock of the platform, whose ticks may be a few milliseconds apart.
std::uint64_t TickMs();

}  // namespace ksmp::net
