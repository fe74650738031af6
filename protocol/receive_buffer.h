// The receive buffer of one connection of the socket base: the bytes received and not yet
// consumed, never more than its limit. It starts at a page and doubles whenever it is full, up
// to the limit, and goes back to a page when its connection is idle with nothing held, so that a
// connection that waits (most of them, most of the time) keeps a page rather than the limit.
#pragma once

#include <memory>

class ReceiveBuffer {
public:
    static constexpr int kFirstSize = 2048;

    explicit ReceiveBuffer(int limit);
    ReceiveBuffer(const ReceiveBuffer&) = delete;
    ReceiveBuffer& operator=(const ReceiveBuffer&) = delete;

    // Room for the next receive at Free(), the buffer grown first when it is full; 0 when the
    // bytes held reach the limit, or memory for a larger buffer is short.
    int Room();
    char* Free() { return m_data.get() + m_count; }
    void Received(int count) { m_count += count; }

    char* Data() { return m_data.get(); }
    int Count() const { return m_count; }
    // The first `used` bytes are done with (a count outside 0..Count() is clamped); the rest
    // moves to the front.
    void Consumed(int used);

    // Nothing arrived for a while: a grown buffer that holds nothing goes back to its first size.
    void Idle();
    int Capacity() const { return m_capacity; }

private:
    bool Resize(int capacity);

    const int m_limit;
    std::unique_ptr<char[]> m_data;
    int m_capacity = 0;
    int m_count = 0;
};
