// fw::Unique: every valid handle is closed exactly once, whatever moves and resets happen.
#include "framework/unique.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

// Handles are ints, -1 is "none"; closes are counted per handle.
std::map<int, int> g_closes;

struct CountingPolicy {
    using pointer = int;
    static pointer Invalid() noexcept { return -1; }
    static void Close(pointer h) noexcept { ++g_closes[h]; }
};
using Owner = fw::Unique<CountingPolicy>;

class UniqueTest : public ::testing::Test {
protected:
    void SetUp() override { g_closes.clear(); }
};

TEST_F(UniqueTest, ClosesOnceAtScopeEnd)
{
    {
        Owner a(7);
        EXPECT_TRUE(a);
        EXPECT_EQ(a.get(), 7);
    }
    EXPECT_EQ(g_closes, (std::map<int, int>{{7, 1}}));
    { Owner none; EXPECT_FALSE(none); }
    EXPECT_EQ(g_closes.size(), 1u);  // "none" is never closed
}

TEST_F(UniqueTest, MovesTransferWithoutDoubleClose)
{
    {
        Owner a(1);
        Owner b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(b.get(), 1);
        Owner c(2);
        c = std::move(b);  // 2 closed now, 1 carried over
        EXPECT_EQ(g_closes, (std::map<int, int>{{2, 1}}));
        c = std::move(c);  // self-move keeps the handle
        EXPECT_EQ(c.get(), 1);
    }
    EXPECT_EQ(g_closes, (std::map<int, int>{{1, 1}, {2, 1}}));
}

TEST_F(UniqueTest, ReleaseAndReset)
{
    Owner a(3);
    const int raw = a.release();
    EXPECT_EQ(raw, 3);
    EXPECT_FALSE(a);
    a.reset(4);
    a.reset(4);  // the same handle again must not close it
    EXPECT_TRUE(g_closes.empty());
    a.reset(5);
    EXPECT_EQ(g_closes, (std::map<int, int>{{4, 1}}));
    a.reset();
    EXPECT_EQ(g_closes, (std::map<int, int>{{4, 1}, {5, 1}}));
    EXPECT_FALSE(a);
}

TEST_F(UniqueTest, PutClosesTheOldHandleBeforeTheOutParameterFillsIt)
{
    Owner a(8);
    int* slot = a.put();
    EXPECT_EQ(g_closes, (std::map<int, int>{{8, 1}}));
    EXPECT_EQ(*slot, -1);
    *slot = 9;
    EXPECT_EQ(a.get(), 9);
}

}  // namespace
