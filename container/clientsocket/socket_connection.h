// The record the socket window keeps for each connection.
#pragma once

#include <winsock2.h>

#include <cstdint>
#include <string>

#include "framework/handle.h"
#include "protocol/ksmp_close_table.h"
#include "protocol/ksmp_frame_reader.h"

namespace ksmp {

struct SocketConnection {
    fw::UniqueSocket socket;
    unsigned id = 0;
    std::uint64_t serial = 0;  // tells a record from a later one under the same id
    int outgoing = 0;
    int state = kStateConnecting;
    int closing = 0;
    int awaitingAnswer = 0;
    int missedAnswers = 0;
    // Frames queued and not yet taken by send: bytes [sendStart, size()).
    std::string send;
    std::size_t sendStart = 0;
    // Bytes went out before the connection was reported open; its all-sent notice waits for that.
    bool sentBeforeOpen = false;
    FrameReader receive{kMaxReceivedPayload};
    // Re-entrancy guard: set while an event of this connection is handled, so that an event
    // arriving from a nested message loop waits (only the latest one is kept).
    bool busy = false;
    bool deferred = false;
    WPARAM deferredSocket = 0;
    LPARAM deferredEvent = 0;
    void* user = nullptr;
    std::uint32_t createdTick = 0;
    std::uint32_t lastActivity = 0;
    std::uint32_t checkAliveTick = 0;

    std::size_t Queued() const { return send.size() - sendStart; }
};

}  // namespace ksmp
