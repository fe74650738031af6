// Cutting a received byte stream into KSMP frames.
#include "protocol/ksmp_frame_reader.h"

#include <cstring>
#include <new>

namespace ksmp {

namespace {
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
// Growth beyond the bytes needed, so that a stream of small reads does not reallocate each time.
constexpr std::size_t kGrowthSlack = 163840;
// An empty buffer up to this size is kept for the next read.
constexpr std::size_t kKeptCapacity = 512 * 1024;
}  // namespace

char* FrameReader::Prepare(std::size_t n) noexcept
{
    if (m_capacity - m_end >= n) return m_bytes.get() + m_end;
    if (m_start > 0) MoveDown();
    if (m_capacity - m_end < n) {
        if (n > static_cast<std::size_t>(-1) / 2 - m_end - kGrowthSlack) return nullptr;
        const std::size_t capacity = m_end + n + kGrowthSlack;
        std::unique_ptr<char[]> grown(new (std::nothrow) char[capacity]);
        if (!grown) return nullptr;
        if (m_end > 0) std::memcpy(grown.get(), m_bytes.get(), m_end);
        m_bytes = std::move(grown);
        m_capacity = capacity;
    }
    return m_bytes.get() + m_end;
}

void FrameReader::Commit(std::size_t n) noexcept
{
    if (n <= m_capacity - m_end) m_end += n;
}

bool FrameReader::Append(const char* bytes, std::size_t n) noexcept
{
    if (n == 0) return true;
    char* room = Prepare(n);
    if (!room) return false;
    std::memcpy(room, bytes, n);
    Commit(n);
    return true;
}

namespace {

// Length of the stream frame at offset, when it is whole and may be joined; else kNone.
std::size_t JoinableStreamAt(const char* bytes, std::size_t available, std::size_t offset,
                             std::uint32_t maxPayload) noexcept
{
    if (available - offset < kFrameHeaderSize) return kNone;
    FrameHeader header;
    if (!ReadFrameHeader(bytes + offset, header)) return kNone;
    if (header.kind != kKindData || header.subKind != kSubKindStream || header.length > maxPayload) return kNone;
    if (available - offset - kFrameHeaderSize < header.length) return kNone;
    return header.length;
}

}  // namespace

FrameReader::Frame FrameReader::Cut(char* bytes, std::size_t available, std::size_t& used) const noexcept
{
    used = 0;
    for (;;) {
        if (available - used < kFrameHeaderSize) return {};
        char* at = bytes + used;
        FrameHeader header;
        if (!ReadFrameHeader(at, header)) return {Step::BadMagic};
        if (header.kind != kKindData) {
            used += kFrameHeaderSize;
            switch (header.kind) {
            case kKindCheckAlive: return {Step::CheckAlive};
            case kKindCheckAliveAnswer: return {Step::CheckAliveAnswer};
            case kKindClose: return {Step::CloseRequest};
            default: return {Step::BadKind};
            }
        }
        if (header.length > m_maxPayload) return {Step::TooLong};
        if (available - used - kFrameHeaderSize < header.length) return {};

        char* payload = at + kFrameHeaderSize;
        XorPayload(payload, header.length);
        std::size_t next = used + kFrameHeaderSize + header.length;
        if (header.subKind == kSubKindMessage) {
            used = next;
            return {Step::Message, payload, header.length};
        }
        if (header.subKind != kSubKindStream) {
            used = next;
            continue;
        }
        // Each following stream frame is decoded on its own (from table position 0) and moved
        // down over the header before it, so that the joined payload is one run of bytes.
        std::size_t joined = header.length;
        for (std::size_t length; (length = JoinableStreamAt(bytes, available, next, m_maxPayload)) != kNone;) {
            char* more = bytes + next + kFrameHeaderSize;
            XorPayload(more, length);
            std::memmove(payload + joined, more, length);
            joined += length;
            next += kFrameHeaderSize + length;
        }
        used = next;
        return {Step::Stream, payload, joined};
    }
}

FrameReader::Frame FrameReader::Next() noexcept
{
    std::size_t used = 0;
    const Frame frame = Cut(m_bytes ? m_bytes.get() + m_start : nullptr, Available(), used);
    m_start += used;
    return frame;
}

void FrameReader::Compact() noexcept
{
    if (m_start != m_end) return;  // a partial frame moves down only when Prepare needs the room
    if (m_capacity > kKeptCapacity) {
        m_bytes.reset();
        m_capacity = 0;
    }
    m_start = m_end = 0;
}

void FrameReader::MoveDown() noexcept
{
    if (m_start == 0) return;
    std::memmove(m_bytes.get(), m_bytes.get() + m_start, m_end - m_start);
    m_end -= m_start;
    m_start = 0;
}

}  // namespace ksmp
