// The socket base on real loopback connections: opening, data both ways, the three ways a
// connection ends, ids of reused slots, the listener's life, the first-data wait and the limits
// of the receive buffer and of a stalled send, and answers sent from inside a handler.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/raw_peer.h"
#include "tests/support/wire_frames.h"
#include "tests/protocol/server/recording_sock.h"

namespace {

using servertest::Event;
using servertest::EventLog;
using nettest::RawPeer;
using servertest::RecordingSock;

using Kinds = std::vector<std::string>;

unsigned FirstId(const EventLog& log, const std::string& what)
{
    for (const Event& e : log.Of(0))
        if (e.what == what) return e.id;
    return 0;
}

// A port that nothing listens on: bound once, then released.
std::uint16_t UnusedPort()
{
    EventLog log;
    RecordingSock probe(log);
    probe.ListenStart(0, 0);
    const std::uint16_t port = probe.GetListenPort();
    probe.DestroySocket();
    return port;
}

class ServerSockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(1, server.ListenStart(0, 1));
        port = server.GetListenPort();
        ASSERT_NE(0, port);
    }

    // An outgoing connection of the client object and the server's id for it.
    unsigned Open(void* user, unsigned& serverId)
    {
        const std::size_t before = serverLog.Of(0).size();
        const unsigned id = client.ConnectHost("127.0.0.1", port, user);
        EXPECT_NE(0u, id);
        EXPECT_TRUE(clientLog.WaitFor("opened", id));
        // The server sees the connection once its first bytes arrive.
        EXPECT_EQ(1, client.SendSocket(id, "!", 1));
        serverId = 0;
        serverLog.WaitUntil([&](const std::vector<Event>& events) {
            for (std::size_t i = before; i < events.size(); ++i)
                if (events[i].what == "data") serverId = events[i].id;
            return serverId != 0;
        });
        return id;
    }

    EventLog serverLog, clientLog;
    RecordingSock server{serverLog};
    RecordingSock client{clientLog};
    std::uint16_t port = 0;
};

TEST_F(ServerSockTest, DataBothWaysThenLocalCloseReportsNoError)
{
    int token = 0;
    unsigned serverId = 0;
    const unsigned id = Open(&token, serverId);
    ASSERT_NE(0u, serverId);
    EXPECT_EQ(&token, client.GetUserData(id));
    EXPECT_EQ(RecordingSock::UserFor(serverId), server.GetUserData(serverId));
    EXPECT_EQ(1, client.IsSocket(id));
    EXPECT_NE(0, client.GetRealSock(id));

    ASSERT_EQ(1, server.SendSocket(serverId, "world", 5));
    ASSERT_TRUE(clientLog.WaitUntil([&](auto&) { return clientLog.Data(id) == "world"; }));
    EXPECT_TRUE(serverLog.WaitUntil([&](auto&) { return serverLog.Data(serverId) == "!"; }));

    client.DisconnectHost(id, 0);
    ASSERT_TRUE(clientLog.WaitFor("closed", id));
    EXPECT_EQ((Kinds{"opened", "sent", "data", "closed"}), clientLog.Kinds(id));
    for (const Event& e : clientLog.Of(id)) EXPECT_EQ(&token, e.user) << e.what;
    EXPECT_EQ(0, client.IsSocket(id));
    EXPECT_EQ(0, client.SendSocket(id, "x", 1));

    // The server's side ends as closed by the peer, with the user pointer of its accept.
    ASSERT_TRUE(serverLog.WaitFor("closed", serverId));
    EXPECT_EQ((Kinds{"accepted", "opened", "data", "sent", "error", "closed"}), serverLog.Kinds(serverId));
    const std::vector<Event> events = serverLog.Of(serverId);
    EXPECT_EQ(105, events[4].a);
    EXPECT_EQ(0, events[4].b);
    EXPECT_EQ(RecordingSock::UserFor(serverId), events[5].user);
}

TEST_F(ServerSockTest, IdOfAReusedSlotIsNoLongerValid)
{
    unsigned serverId = 0;
    const unsigned first = Open(nullptr, serverId);
    client.DisconnectHost(first, 0);
    ASSERT_TRUE(clientLog.WaitFor("closed", first));
    // The slot is released after the report.
    ASSERT_TRUE(servertest::Eventually([&] { return client.ConnectionCount() == 0; }));

    const unsigned second = Open(nullptr, serverId);
    EXPECT_EQ(first % 2000, second % 2000);  // the first free slot again
    EXPECT_NE(first, second);
    EXPECT_EQ(0, client.SendSocket(first, "x", 1));
    EXPECT_EQ(0, client.IsSocket(first));
    EXPECT_EQ(0, client.GetRealSock(first));
    client.DisconnectHost(first, 0);  // must leave the new connection alone
    EXPECT_EQ(1, client.SendSocket(second, "y", 1));
    EXPECT_EQ(1, client.IsSocket(second));
}

TEST_F(ServerSockTest, ResetReportsEveryConnectionOnceAndFreesTheSlots)
{
    unsigned serverA = 0, serverB = 0;
    const unsigned a = Open(nullptr, serverA);
    const unsigned b = Open(nullptr, serverB);
    EXPECT_EQ(1, client.ResetConnection(0));
    for (unsigned id : {a, b}) {
        ASSERT_TRUE(clientLog.WaitFor("closed", id));
        const std::vector<Event> events = clientLog.Of(id);
        ASSERT_EQ(4u, events.size());
        EXPECT_EQ("error", events[2].what);
        EXPECT_EQ(0, events[2].a);
        EXPECT_EQ(10058, events[2].b);
        EXPECT_EQ(0, client.IsSocket(id));
    }
    for (unsigned id : {serverA, serverB}) EXPECT_TRUE(serverLog.WaitFor("closed", id));
}

TEST_F(ServerSockTest, ConnectingToAClosedPortReportsTheRefusal)
{
    int token = 0;
    const unsigned id = client.ConnectHost("127.0.0.1", UnusedPort(), &token);
    ASSERT_NE(0u, id);
    ASSERT_TRUE(clientLog.WaitFor("closed", id));
    const std::vector<Event> events = clientLog.Of(id);
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ("error", events[0].what);
    EXPECT_EQ(110, events[0].a);
    EXPECT_EQ(10061, events[0].b);
    EXPECT_EQ(&token, events[1].user);
    EXPECT_EQ(-1, client.WaitConnected(id, 0));
}

TEST_F(ServerSockTest, AddressesOtherThanFourDecimalPartsAreRefused)
{
    for (const char* address : {"", "1.2.3", "1.2.3.4.5", "256.0.0.1", "127.0.0.01x", "localhost", "127.0.0.1 "})
        EXPECT_EQ(0u, client.ConnectHost(address, port, nullptr)) << address;
    EXPECT_EQ(0u, client.ConnectHost(static_cast<const char*>(nullptr), port, nullptr));
    EXPECT_TRUE(clientLog.Of(0).empty());
}

TEST_F(ServerSockTest, UnconsumedBytesStayAtTheFrontForTheNextCall)
{
    server.consume = RecordingSock::Consume::WholeFours;
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    ASSERT_TRUE(peer.SendBytes("abcdef"));
    ASSERT_TRUE(serverLog.WaitUntil([&](auto&) { return serverLog.Data(0) == "abcd"; }));
    ASSERT_TRUE(peer.SendBytes("gh"));
    EXPECT_TRUE(serverLog.WaitUntil([&](auto&) { return serverLog.Data(0) == "abcdefgh"; }));
}

TEST_F(ServerSockTest, BytesHeldWhileMoreArriveSurviveTheBufferGrowing)
{
    // Blocks far larger than a connection's first buffer, each held until it is whole, so that
    // the buffer grows several times with bytes in it; the last block leaves a remainder held.
    constexpr int kBlock = 150000;
    server.consume = RecordingSock::Consume::WholeBlocks;
    server.blockSize = kBlock;
    std::string sent;
    for (int i = 0; i < 2 * kBlock + 7; ++i) sent += static_cast<char>('a' + (i * 7 + i / 251) % 26);
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    ASSERT_TRUE(peer.SendBytes(sent));
    ASSERT_TRUE(serverLog.WaitUntil([&](auto&) { return serverLog.Data(0).size() == 2u * kBlock; }));
    EXPECT_EQ(sent.substr(0, 2 * kBlock), serverLog.Data(0));
    // The remainder stays at the front and begins the next block.
    ASSERT_TRUE(peer.SendBytes(sent.substr(0, kBlock - 7)));
    ASSERT_TRUE(serverLog.WaitUntil([&](auto&) { return serverLog.Data(0).size() == 3u * kBlock; }));
    EXPECT_EQ(sent.substr(2 * kBlock) + sent.substr(0, kBlock - 7), serverLog.Data(0).substr(2 * kBlock));
}

TEST_F(ServerSockTest, AFullReceiveBufferEndsTheConnectionAsClosedByThePeer)
{
    server.consume = RecordingSock::Consume::None;
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    ASSERT_TRUE(peer.SendBytes(std::string(RecordingSock::kReceiveBufferSize, 'z')));
    EXPECT_TRUE(peer.WaitClosed());
    const unsigned id = FirstId(serverLog, "accepted");
    ASSERT_TRUE(serverLog.WaitFor("closed", id));
    const std::vector<Event> events = serverLog.Of(id);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ("error", events[events.size() - 2].what);
    EXPECT_EQ(105, events[events.size() - 2].a);
    EXPECT_EQ(0, events[events.size() - 2].b);
}

TEST_F(ServerSockTest, ASendThatMakesNoProgressFailsAndClosesTheConnection)
{
    RecordingSock::Timings timings = server.GetTimings();
    timings.sendStallLimitMs = 300;
    server.SetTimings(timings);
    RawPeer peer;  // never reads
    ASSERT_TRUE(peer.Connect(port));
    ASSERT_TRUE(peer.SendBytes("x"));
    const unsigned id = [&] {
        serverLog.WaitFor("opened", 0);
        return FirstId(serverLog, "opened");
    }();
    const std::string big(64 << 20, 'b');
    EXPECT_EQ(0, server.SendSocket(id, big.data(), static_cast<int>(big.size())));
    ASSERT_TRUE(serverLog.WaitFor("closed", id));
    EXPECT_EQ(0, serverLog.Count("sent", id));
    EXPECT_EQ(0, serverLog.Count("error", id));  // a local close
}

TEST_F(ServerSockTest, APeerSilentAfterConnectingIsDroppedWithoutEvents)
{
    RecordingSock::Timings timings = server.GetTimings();
    timings.firstDataWaitMs = 300;
    server.SetTimings(timings);
    RawPeer silent;
    ASSERT_TRUE(silent.Connect(port));
    EXPECT_TRUE(silent.WaitClosed());
    RawPeer talking;
    ASSERT_TRUE(talking.Connect(port));
    ASSERT_TRUE(talking.SendBytes("hi"));
    ASSERT_TRUE(serverLog.WaitFor("data", 0));
    const unsigned id = FirstId(serverLog, "data");
    EXPECT_EQ((Kinds{"listen-started", "accepted", "opened", "data"}), serverLog.Kinds(0));
    EXPECT_EQ("hi", serverLog.Data(id));
}

TEST_F(ServerSockTest, ResetDuringTheFirstDataWaitReleasesTheAcceptedUserPointer)
{
    RawPeer silent;
    ASSERT_TRUE(silent.Connect(port));
    // The reset must find the accepted connection, waiting for its first data.
    ASSERT_TRUE(servertest::Eventually([&] { return server.ConnectionCount() == 1; }));
    server.ResetConnection(0);
    ASSERT_TRUE(serverLog.WaitFor("closed", 0));
    const unsigned id = FirstId(serverLog, "accepted");
    EXPECT_EQ((Kinds{"accepted", "error", "closed"}), serverLog.Kinds(id));
    EXPECT_EQ(RecordingSock::UserFor(id), serverLog.Of(id).back().user);
    EXPECT_TRUE(silent.WaitClosed());
}

// Answers from inside its receipt handler: "echo" on the connection it came from, "relay" on
// the first connection it saw, "close" closes its own connection and then tries to answer.
// Each send's result is logged as an "answer" event of the connection it was sent on.
class AnsweringSock : public RecordingSock {
public:
    using RecordingSock::RecordingSock;
    ~AnsweringSock() override { DestroySocket(); }
    int OnDataReceived(unsigned id, char* buf, int count, void* user) override
    {
        const int used = RecordingSock::OnDataReceived(id, buf, count, user);
        unsigned expected = 0;
        first.compare_exchange_strong(expected, id);
        const std::string text(buf, static_cast<std::size_t>(used));
        if (text == "echo") Answer(id, "echo");
        if (text == "relay") Answer(first, "relay");
        if (text == "close") {
            DisconnectHost(id, 0);
            Answer(id, "late");
        }
        return used;
    }
    std::atomic<unsigned> first{0};
    EventLog answers;

private:
    void Answer(unsigned id, const char* text)
    {
        answers.Add({"answer", id, SendSocket(id, text, static_cast<int>(std::strlen(text)))});
    }
};

TEST(ServerSockHandlerAnswers, GoToTheConnectionNamedWithItsUserPointerAndNotAfterItsClose)
{
    EventLog log;
    AnsweringSock server(log);
    ASSERT_EQ(1, server.ListenStart(0, 0));
    RawPeer a, b;
    ASSERT_TRUE(a.Connect(server.GetListenPort()));
    ASSERT_TRUE(a.SendBytes("echo"));
    EXPECT_EQ("echo", a.Read(4));
    const unsigned idA = server.first;
    ASSERT_NE(0u, idA);

    ASSERT_TRUE(b.Connect(server.GetListenPort()));
    ASSERT_TRUE(b.SendBytes("relay"));
    EXPECT_EQ("relay", a.Read(5));
    // Both reports of a sent answer carry the user pointer of the connection it went on,
    // whichever connection's handler sent it.
    // The relaying handler logs its send's result after the peer may already have the bytes.
    ASSERT_TRUE(server.answers.WaitUntil([&](auto&) { return server.answers.Count("answer", idA) == 2; }));
    ASSERT_TRUE(log.WaitUntil([&](auto&) { return log.Count("sent", idA) == 2; }));
    for (const Event& e : log.Of(idA)) {
        if (e.what == "sent") {
            EXPECT_EQ(RecordingSock::UserFor(idA), e.user);
        }
    }

    ASSERT_TRUE(a.SendBytes("close"));
    EXPECT_TRUE(a.WaitClosed());
    EXPECT_EQ("", a.Read(1, 200));
    ASSERT_TRUE(log.WaitFor("closed", idA));
    const std::vector<Event> results = server.answers.Of(idA);
    ASSERT_EQ(3u, results.size());
    EXPECT_EQ((std::vector<int>{1, 1, 0}), (std::vector<int>{results[0].a, results[1].a, results[2].a}));
    EXPECT_EQ(2, log.Count("sent", idA));
}

TEST(ServerSockRealTime, APeerSilentForFiveSecondsIsDropped)
{
    EventLog log;
    RecordingSock server(log);
    ASSERT_EQ(1, server.ListenStart(0, 0));
    RawPeer silent;
    ASSERT_TRUE(silent.Connect(server.GetListenPort()));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(silent.WaitClosed(15000));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(4500));
    EXPECT_EQ((Kinds{"listen-started"}), log.Kinds(0));
}

TEST(ServerSockListen, StartsOnceStopsAndStartsAgainOnTheSamePort)
{
    EventLog log;
    RecordingSock server(log);
    EXPECT_EQ(0, server.ListenStop(0));
    EXPECT_EQ(0, server.IsListenActive());
    ASSERT_EQ(1, server.ListenStart(0, 2));
    EXPECT_EQ(0, server.ListenStart(0, 0));
    EXPECT_EQ(1, server.IsListenActive());
    const std::uint16_t port = server.GetListenPort();
    {
        RawPeer peer;
        EXPECT_TRUE(peer.Connect(port));
    }
    EXPECT_EQ(1, server.ListenStop(0));
    ASSERT_TRUE(log.WaitFor("listen-ended", 0));
    ASSERT_TRUE(servertest::Eventually([&] { return server.IsListenActive() == 0; }));

    ASSERT_EQ(1, server.ListenStart(port, 0));
    EXPECT_EQ(port, server.GetListenPort());
    RawPeer again;
    ASSERT_TRUE(again.Connect(port));
    ASSERT_TRUE(again.SendBytes("x"));
    EXPECT_TRUE(log.WaitFor("opened", 0));
}

TEST(ServerSockListen, APortInUseReportsTheBindFailure)
{
    EventLog firstLog, secondLog;
    RecordingSock first(firstLog), second(secondLog);
    ASSERT_EQ(1, first.ListenStart(0, 0));
    EXPECT_EQ(1, second.ListenStart(first.GetListenPort(), 0));
    ASSERT_TRUE(secondLog.WaitFor("listen-ended", 0));
    const std::vector<Event> events = secondLog.Of(0);
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ("listen-error", events[0].what);
    EXPECT_EQ(101, events[0].a);
    // Address in use; Windows answers "access denied" for a port held exclusively.
    EXPECT_TRUE(events[0].b == 10048 || events[0].b == 10013) << events[0].b;
    EXPECT_EQ(0, second.IsListenActive());
    EXPECT_EQ(0, second.GetListenPort());
}

}  // namespace
