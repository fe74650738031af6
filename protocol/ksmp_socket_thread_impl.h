// The state behind CKSMPSocketThread: connection records and the supervision thread. Shared by
// the protocol socket's source files only.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "protocol/ksmp_frame_reader.h"
#include "protocol/ksmp_socket_thread.h"

class CKSMPParser;

// A RecvSocket call waiting for the next message of its connection.
struct RecvWaiter {
    CKSMPParser* message = nullptr;
    bool done = false;
    int result = -1;
};

// One per connection; the base carries it as the connection's user pointer. Every field is
// guarded by Impl::lock: senders, the connection thread and the supervision thread all write them.
// Three are atomic besides, for the connection thread's path of a message, which takes no lock
// when it can: the id (0 until the record is filed), the last activity, and the waiter, which is
// only ever set or taken under the lock.
struct CKSMPSocketThread::Record {
    void* app = nullptr;  // set before the connection starts, never changed
    std::atomic<unsigned> id{0};
    std::atomic<std::uint64_t> lastActivity{0};
    bool awaitingAnswer = false;
    int missedAnswers = 0;
    std::uint64_t probeSent = 0;
    // Set when supervision sent the close frame: a peer that has not closed one answer wait
    // later is cut off here.
    bool closeAsked = false;
    std::uint64_t closeAskedAt = 0;
    bool noError = true;
    int errorStage = 0;
    int errorCode = 0;
    std::atomic<RecvWaiter*> waiter{nullptr};
};

struct CKSMPSocketThread::Impl {
    // Cuts frames out of the base's receive buffer of each connection; it keeps no bytes itself.
    const ksmp::FrameReader frames{static_cast<std::uint32_t>(kMaxPayload)};

    std::mutex lock;  // the records, their fields and the waiters
    std::condition_variable received;
    // The records by slot index; a record belongs to an id only while its id field matches.
    Record* records[kSlotCount] = {};

    // Held for a whole supervision pass, its sends included, so that DestroySocket can wait for
    // a pass that still acts on connections it has just closed.
    std::mutex passLock;

    std::mutex timerLock;
    std::condition_variable timerWake;
    bool stop = false;
    SupervisionTimings timings;
    std::thread timer;

    Record* Find(unsigned id)
    {
        if (id == 0) return nullptr;
        Record* r = records[id % kSlotCount];
        return r && r->id == id ? r : nullptr;
    }
};
