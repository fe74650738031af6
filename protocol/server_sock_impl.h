// The state behind CServerSock: the connection slots with their locks, the listener, and the
// count of running connection threads. Shared by the socket base's source files only.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "protocol/net_socket.h"
#include "protocol/server_sock.h"

// A connection slot. `lock` guards every field below it: the connection thread, senders and
// closers on other threads all read them. `sendLock` keeps one send at a time on the socket,
// so that two senders never interleave their bytes, and the connection thread takes it before
// it releases the socket handle, so that no sender writes to a handle the system has reused.
struct ConnectionSlot {
    enum class Accept { None, Reporting, Reported };
    enum class Connect { Pending, Established, Failed };

    std::mutex lock;
    std::condition_variable changed;  // connect outcome, accept reported
    bool inUse = false;
    unsigned id = 0;
    ksmp::net::Socket sock = ksmp::net::kNoSocket;
    // A close was started: the id is no longer valid. Written under `lock` like the rest; atomic
    // so that the connection thread can look at it before each receive without the lock.
    std::atomic<bool> closing{false};
    bool resetReporting = false;  // ResetConnection reports this connection's error: close after it
    void* user = nullptr;
    bool accepted = false;
    Accept accept = Accept::None;
    Connect connect = Connect::Pending;

    std::mutex sendLock;

    // Valid while the slot holds this id and is not being closed; caller holds `lock`.
    bool Holds(unsigned socketId) const { return inUse && id == socketId && !closing; }
};

struct CServerSock::Impl {
    // Connection threads wake up this often to look at their slot when the platform cannot
    // wake them on a local close.
    static constexpr int kWaitSliceMs = 1000;
    static constexpr std::size_t kConnectionStack = 256 * 1024;

    ConnectionSlot slots[kSlotCount];
    int generation[kSlotCount] = {};
    std::atomic<int> connections{0};

    // Read by every send: atomics, not a lock that every connection's thread would share.
    std::atomic<int> firstDataWaitMs{Timings{}.firstDataWaitMs};
    std::atomic<int> connectedWaitMs{Timings{}.connectedWaitMs};
    std::atomic<int> sendStallLimitMs{Timings{}.sendStallLimitMs};

    // Connection threads still running: DestroySocket waits for none to be left.
    std::mutex threadsLock;
    std::condition_variable threadsChanged;
    int threads = 0;

    // The listener.
    std::mutex listenLock;
    std::condition_variable listenChanged;
    enum class Listen { Idle, Starting, Listening, Ended } listen = Listen::Idle;
    std::thread listenThread;
    std::atomic<bool> listenStopping{false};
    ksmp::net::Socket listenSock = ksmp::net::kNoSocket;
    std::uint16_t listenPort = 0;
    std::uint16_t boundPort = 0;
    int extraAcceptThreads = 0;

    static int IndexOf(unsigned id) { return id == 0 || id >= 2000u * 31u ? -1 : static_cast<int>(id % kSlotCount); }
    Timings CurrentTimings() const
    {
        return {firstDataWaitMs.load(std::memory_order_relaxed), connectedWaitMs.load(std::memory_order_relaxed),
                sendStallLimitMs.load(std::memory_order_relaxed)};
    }
};

// The connection whose receive loop runs on this thread. A handler mostly answers on the
// connection it was called for: that send needs no look at the slot under its lock, because
// the slot keeps its id, socket and user pointer until this thread's loop has ended.
struct ReceivingConnection {
    const CServerSock* owner = nullptr;
    unsigned id = 0;
    ksmp::net::Socket sock = ksmp::net::kNoSocket;
    void* user = nullptr;
};
extern constinit thread_local ReceivingConnection t_receiving;

// What a new connection thread is given.
struct ConnectionStart {
    CServerSock* owner;
    int index;
    unsigned id;
    ksmp::net::Socket sock;
    std::uint32_t ip;
    std::uint16_t port;
    void* user;
    bool accepted;
};
