// The receiving half of the KSMP wire frame: bytes of one connection go in as they arrive, and
// whole frames come out one at a time, decoded, with runs of stream frames joined.
#pragma once

#include <cstddef>
#include <memory>

#include "protocol/ksmp_frame.h"

namespace ksmp {

class FrameReader {
public:
    enum class Step {
        NeedMore,          // no whole frame buffered
        Message,           // a message frame's payload
        Stream,            // the joined payloads of consecutive stream frames
        CheckAlive,        // answer with a check-alive answer
        CheckAliveAnswer,  // clears the pending probe
        CloseRequest,      // the peer asks to end the connection
        BadMagic,          // the stream is not KSMP: nothing was consumed
        BadKind,           // an unknown kind (consumed)
        TooLong,           // declared length above kMaxReceivedPayload: nothing was consumed
    };
    struct Frame {
        Step step = Step::NeedMore;
        const char* payload = nullptr;  // valid until the next call of any member
        std::size_t length = 0;
    };

    // Room for up to n more bytes at the end of the buffer; Commit the count actually received.
    // Null when memory runs out.
    char* Prepare(std::size_t n) noexcept;
    void Commit(std::size_t n) noexcept;
    bool Append(const char* bytes, std::size_t n) noexcept;

    // The next frame; data frames of an unknown sub-kind are dropped on the way.
    Frame Next() noexcept;
    // After the frames of a read: an empty buffer starts over, and is released unless it is of
    // the size one read needs, which a busy connection would otherwise allocate at every read.
    void Compact() noexcept;

    std::size_t Buffered() const noexcept { return m_end - m_start; }

private:
    std::size_t Available() const noexcept { return m_end - m_start; }
    void MoveDown() noexcept;
    // Length of the stream frame at offset, when it is whole and may be joined; else npos.
    std::size_t JoinableStreamAt(std::size_t offset) const noexcept;

    std::unique_ptr<char[]> m_bytes;  // [m_start, m_end) unread; up to m_capacity spare room
    std::size_t m_capacity = 0;
    std::size_t m_start = 0;
    std::size_t m_end = 0;
};

}  // namespace ksmp
