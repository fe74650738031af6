// The one-second supervision of connections, driven by a hand-moved clock: connect time-out,
// check-alive probes and their fourth miss, accepted connections that stay silent; and one
// connect time-out in real time.
#include <gtest/gtest.h>

#include <chrono>

#include "socket_fixture_win.h"

namespace {

using namespace sockettest;

// Advance moves the fake clock, runs one supervision pass and then pumps 50 ms, so the closes and
// sends that pass posts are handled before the test looks.
class SocketTimer : public testing::Test {
protected:
    void SetUp() override { wnd.UseFakeClock(); }
    void Advance(std::uint32_t ms)
    {
        wnd.fakeNow += ms;
        wnd.RunSupervision();
        PumpFor(50);
    }
    WinsockSession winsock;
    RecordingSocketWnd wnd;
};

// Nothing happens after exactly 3000 ms and the connection is closed at 3001, so the connect
// time-out needs strictly more than three seconds.
TEST_F(SocketTimer, ConnectWithoutAnswerFailsAfterThreeSeconds)
{
    Peer peer({"listen-full", "wait"});
    ASSERT_NE(0u, wnd.ConnectHost("127.0.0.1", peer.Port(), nullptr));
    Advance(3000);
    EXPECT_TRUE(wnd.events.empty());
    Advance(1);
    EXPECT_EQ((std::vector<std::string>{"closed 1000 1100"}), wnd.events);
}

TEST_F(SocketTimer, SilentPeerIsProbedAndDroppedAtTheFourthMissedAnswer)
{
    const std::string probe = "RECV " + Hex(Frame(ksmp::kKindCheckAlive, 0, ""));
    Peer peer({"listen", "accept", "send:" + Hex(MessageFrame("hi")), "recv:8", "recv:8", "recv:8", "recv:8",
               "wait"});
    ASSERT_NE(0u, wnd.ConnectHost("127.0.0.1", peer.Port(), nullptr));
    ASSERT_TRUE(wnd.WaitForEvent("data hi"));

    // Probes go out after more than 30 s without sending; the sent probe itself counts as sending.
    for (int miss = 1; miss <= 4; ++miss) {
        SCOPED_TRACE(miss);
        // Probes are 30001 ms apart: the first comes 30001 ms after the last data, and each later
        // one 10001 + 19999 + 1 ms after the previous probe. Each miss's deadline passes 10001 ms
        // after its probe, and only the fourth miss closes.
        Advance(miss == 1 ? 30000 : 19999);
        // A short wait, so checking that no probe went out early costs only 300 ms.
        EXPECT_NE(probe, peer.NextLine(300)) << "probed before 30 s of silence";
        Advance(1);
        EXPECT_EQ(probe, peer.NextLine());
        Advance(10000);
        EXPECT_FALSE(wnd.Has("closed"));
        Advance(1);
        if (miss < 4) {
            EXPECT_FALSE(wnd.Has("closed"));
        }
    }
    EXPECT_EQ("closed 2000 2300", wnd.events.back());
}

TEST_F(SocketTimer, AnsweredProbesKeepTheConnection)
{
    const std::string answer = "send:" + Hex(Frame(ksmp::kKindCheckAliveAnswer, 0, ""));
    std::vector<std::string> steps{"listen", "accept", "send:" + Hex(MessageFrame("hi"))};
    for (int i = 0; i < 5; ++i) {
        steps.push_back("recv:8");
        steps.push_back(answer);
    }
    steps.push_back("wait");
    Peer peer(steps);
    ASSERT_NE(0u, wnd.ConnectHost("127.0.0.1", peer.Port(), nullptr));
    ASSERT_TRUE(wnd.WaitForEvent("data hi"));
    for (int i = 0; i < 5; ++i) {
        Advance(30001);
        // rfind at 0 checks that the report line starts with the hex of the probe's bytes.
        ASSERT_EQ(0u, peer.NextLine().rfind("RECV FF8001", 0));
        PumpFor(200);  // the answer arrives
        // Passes the answer deadline each round; after five answered probes nothing has been
        // closed.
        Advance(10001);
    }
    EXPECT_FALSE(wnd.Has("closed"));
}

TEST_F(SocketTimer, AcceptedConnectionWithoutDataEndsAfterTenSeconds)
{
    // A throwaway peer listens only to find a free port and reports DONE; once it is gone, the
    // window can listen on that port itself.
    std::uint16_t port = 0;
    {
        Peer probe({"listen"});
        port = probe.Port();
        ASSERT_EQ("DONE", probe.NextLine());
    }
    ASSERT_EQ(1, wnd.ListenStart(port));
    EXPECT_EQ(1, wnd.IsListenActive());
    Peer peer({"connect:" + std::to_string(port), "wait"});
    ASSERT_EQ("CONNECTED", peer.NextLine());
    ASSERT_TRUE(PumpUntil([&] { return wnd.Has("open"); }, 5000));
    ASSERT_EQ(1u, wnd.accepted.size());
    // An accepted connection that brings no data is kept for 10000 ms and closed at 10001, with
    // type 2000 and error 2200.
    Advance(10000);
    EXPECT_FALSE(wnd.Has("closed"));
    Advance(1);
    EXPECT_EQ("closed 2000 2200", wnd.events.back());
    EXPECT_EQ(1, wnd.ListenStop());
    EXPECT_EQ(0, wnd.IsListenActive());
}

TEST(SocketTimerRealTime, ConnectTimeOutComesAfterThreeToFourSeconds)
{
    WinsockSession winsock;
    RecordingSocketWnd wnd;
    Peer peer({"listen-full", "wait"});
    const std::uint16_t port = peer.Port();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_NE(0u, wnd.ConnectHost("127.0.0.1", port, nullptr));
    ASSERT_TRUE(wnd.WaitForEvent("closed", 8000));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ((std::vector<std::string>{"closed 1000 1100"}), wnd.events);
    // Supervision runs once per second, so a time-out past 3 s is seen at the next tick; the upper
    // bound leaves slack for scheduling.
    EXPECT_GE(seconds, 3.0);
    EXPECT_LE(seconds, 4.6);
}

}  // namespace
