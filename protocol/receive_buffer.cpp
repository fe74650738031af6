// The growing receive buffer of a connection.
#include "protocol/receive_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

ReceiveBuffer::ReceiveBuffer(int limit) : m_limit(limit > 0 ? limit : 1) {}

int ReceiveBuffer::Room()
{
    // The buffer grows only when full, doubling its capacity up to the limit: with a limit of
    // 3000, a capacity of 2048 grows to 3000. On allocation failure, as at the limit, the old
    // bytes stay and 0 room is reported.
    if (m_count == m_capacity && m_capacity < m_limit &&
        !Resize(m_capacity == 0 ? std::min(kFirstSize, m_limit) : std::min(m_capacity * 2, m_limit)))
        return 0;
    return m_capacity - m_count;
}

void ReceiveBuffer::Consumed(int used)
{
    // Out-of-range counts are clamped, so a negative or oversized count never moves past the
    // stored bytes.
    used = std::clamp(used, 0, m_count);
    if (used == 0) return;
    // Mostly every byte is used: nothing to move.
    if (used == m_count) {
        m_count = 0;
        return;
    }
    std::memmove(m_data.get(), m_data.get() + used, static_cast<std::size_t>(m_count - used));
    m_count -= used;
}

void ReceiveBuffer::Idle()
{
    // An empty buffer shrinks back to its first size, which needs no copying.
    if (m_count == 0 && m_capacity > kFirstSize) Resize(std::min(kFirstSize, m_limit));
}

bool ReceiveBuffer::Resize(int capacity)
{
    std::unique_ptr<char[]> data(new (std::nothrow) char[static_cast<std::size_t>(capacity)]);
    if (!data) return false;
    if (m_count > 0) std::memcpy(data.get(), m_data.get(), static_cast<std::size_t>(m_count));
    m_data = std::move(data);
    m_capacity = capacity;
    return true;
}
