// A connection's receive buffer: held bytes survive every growth and every idle moment, growth
// stops at the limit, and only an idle buffer holding nothing goes back to its first size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "protocol/receive_buffer.h"

namespace {

// Receives the text into the buffer in pieces of whatever room it offers; false when it has none.
bool Receive(ReceiveBuffer& buffer, const std::string& text)
{
    for (std::size_t done = 0; done < text.size();) {
        const int room = buffer.Room();
        if (room == 0) return false;
        const std::size_t n = std::min(static_cast<std::size_t>(room), text.size() - done);
        std::memcpy(buffer.Free(), text.data() + done, n);
        buffer.Received(static_cast<int>(n));
        done += n;
    }
    return true;
}

std::string Held(ReceiveBuffer& buffer) { return std::string(buffer.Data(), static_cast<std::size_t>(buffer.Count())); }

std::string Pattern(int size)
{
    std::string text;
    for (int i = 0; i < size; ++i) text += static_cast<char>('a' + (i * 7 + i / 26) % 26);
    return text;
}

TEST(ReceiveBuffer, GrowsWithItsBytesUpToTheLimitAndNoFurther)
{
    constexpr int kLimit = 10000;
    ReceiveBuffer buffer(kLimit);
    const std::string text = Pattern(kLimit);
    ASSERT_TRUE(Receive(buffer, text));
    EXPECT_EQ(text, Held(buffer));
    EXPECT_EQ(kLimit, buffer.Capacity());
    EXPECT_EQ(0, buffer.Room());
}

TEST(ReceiveBuffer, ConsumedBytesLeaveTheRestAtTheFront)
{
    ReceiveBuffer buffer(100000);
    ASSERT_TRUE(Receive(buffer, Pattern(5000)));
    buffer.Consumed(-1);
    EXPECT_EQ(Pattern(5000), Held(buffer));
    buffer.Consumed(1000);
    EXPECT_EQ(Pattern(5000).substr(1000), Held(buffer));
    buffer.Consumed(buffer.Count() + 5);
    EXPECT_EQ(0, buffer.Count());
}

TEST(ReceiveBuffer, OnlyAnIdleBufferHoldingNothingGoesBackToItsFirstSize)
{
    ReceiveBuffer buffer(100000);
    ASSERT_TRUE(Receive(buffer, Pattern(20000)));
    const int grown = buffer.Capacity();
    ASSERT_GT(grown, ReceiveBuffer::kFirstSize);
    buffer.Consumed(19999);
    buffer.Idle();
    EXPECT_EQ(grown, buffer.Capacity());
    EXPECT_EQ(Pattern(20000).substr(19999), Held(buffer));
    buffer.Consumed(1);
    buffer.Idle();
    EXPECT_EQ(ReceiveBuffer::kFirstSize, buffer.Capacity());
    // And it still takes what comes next.
    ASSERT_TRUE(Receive(buffer, Pattern(3000)));
    EXPECT_EQ(Pattern(3000), Held(buffer));
}

}  // namespace
