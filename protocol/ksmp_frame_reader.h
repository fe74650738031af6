// The receiving half of the KSMP wire frame, for every socket class: bytes of one connection
// go in as they arrive, and whole frames come out one at a time, decoded, with runs of stream
// frames joined. The reader buffers the bytes itself, or cuts frames out of a buffer its caller
// keeps (Cut). Each user sets the largest payload it accepts.
#pragma once

#include <cstddef>
#include <cstdint>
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
        TooLong,           // declared length above the reader's cap: nothing was consumed
    };
    struct Frame {
        Step step = Step::NeedMore;
        char* payload = nullptr;  // decoded in place; valid until the next call of any member
        std::size_t length = 0;
    };

    // maxPayload: a declared length above it is refused at its header (Step::TooLong).
    explicit FrameReader(std::uint32_t maxPayload = kMaxReceivedPayload) noexcept : m_maxPayload(maxPayload) {}

    // Over bytes the caller keeps: the frame at the front of bytes, decoded in place; used is how
    // many bytes it took (0 for NeedMore, BadMagic and TooLong). The payload points into bytes.
    Frame Cut(char* bytes, std::size_t available, std::size_t& used) const noexcept;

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

    std::uint32_t m_maxPayload;
    std::unique_ptr<char[]> m_bytes;  // [m_start, m_end) unread; up to m_capacity spare room
    std::size_t m_capacity = 0;
    std::size_t m_start = 0;
    std::size_t m_end = 0;
};

}  // namespace ksmp
