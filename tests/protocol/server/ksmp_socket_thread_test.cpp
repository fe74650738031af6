// The protocol socket on real loopback connections: frames both ways, how every kind of bad or
// vanishing peer is reported, check-alive supervision on a test clock, RecvSocket, and the close
// texts.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "protocol/ksmp_parser.h"
#include "protocol/net_socket.h"
#include "tests/support/raw_peer.h"
#include "tests/support/wire_frames.h"
#include "tests/protocol/server/recording_ks.h"

namespace {

using servertest::Event;
using servertest::EventLog;
using nettest::Frame;
using nettest::MessageFrame;
using nettest::RawPeer;
using servertest::RecordingKS;

using Kinds = std::vector<std::string>;

// Each control frame is 8 bytes, the size the tests read back with Read(8).
const std::string kCheckAlive = nettest::ControlFrame(ksmp::kKindCheckAlive);
const std::string kCheckAliveAnswer = nettest::ControlFrame(ksmp::kKindCheckAliveAnswer);
const std::string kCloseFrame = nettest::ControlFrame(ksmp::kKindClose);

// Cuts a payload at its first zero byte, because received messages carry their terminating zero.
// With no zero, the whole string is kept.
std::string Text(const std::string& payload) { return payload.substr(0, payload.find('\0')); }

class KSMPSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Listens on a port the system chooses; GetListenPort reads it back for the peers.
        ASSERT_EQ(1, server.ListenStart(0, 0));
        port = server.GetListenPort();
    }

    // The id of the n-th connection the server accepted (from 0).
    unsigned Accepted(int n)
    {
        // Counts accepted events in log order and takes the id of the n-th. The result is 0 if
        // that many connections are not accepted within WaitUntil's default 10 s.
        unsigned id = 0;
        serverLog.WaitUntil([&](const std::vector<Event>& events) {
            int seen = 0;
            for (const Event& e : events)
                if (e.what == "accepted" && seen++ == n) id = e.id;
            return id != 0;
        });
        return id;
    }

    Event ClosedOf(EventLog& log, unsigned id)
    {
        // Returns the first closed event for id. If none came, it returns a placeholder whose a
        // and b are 0, so the comparisons that follow fail cleanly.
        EXPECT_TRUE(log.WaitFor("closed", id)) << id;
        for (const Event& e : log.Of(id))
            if (e.what == "closed") return e;
        return Event("none");
    }

    EventLog serverLog, clientLog;
    // Each side reports into its own log. The server side echoes what it receives, which several
    // tests read back.
    RecordingKS server{serverLog, true};
    RecordingKS client{clientLog};
    std::uint16_t port = 0;
};

TEST_F(KSMPSocketTest, MessagesTravelBothWaysAndACloseFrameEndsTheConnection)
{
    int app = 0;
    // app's address is this connection's user data. GetUserData returns it, and so does the closed
    // event.
    const unsigned id = client.ConnectHost("127.0.0.1", port, &app);
    ASSERT_NE(0u, id);
    CKSMPParser request("client", "server", "req_ping");
    // A non-ASCII value checks that text survives encoding and decoding.
    request.SetString("user", "홍길동");
    ASSERT_EQ(1, client.SendSocket(id, &request));
    ASSERT_TRUE(clientLog.WaitFor("data", id));
    CKSMPParser echoed;
    // The client's data is the server's echo; Text drops the terminating zero before parsing.
    ASSERT_EQ(1, echoed.SetPacketData(Text(clientLog.Data(id)).c_str()));
    EXPECT_STREQ("홍길동", echoed.GetString("user"));
    EXPECT_EQ(&app, client.GetUserData(id));

    const unsigned serverId = Accepted(0);
    EXPECT_EQ(RecordingKS::AppFor(serverId), server.GetUserData(serverId));
    client.DisconnectHost(id);
    // The server closes on the close frame; this side then sees the peer close.
    EXPECT_EQ(2000, ClosedOf(serverLog, serverId).a);
    EXPECT_EQ(2600, ClosedOf(serverLog, serverId).b);
    // The client reports the peer's close as type 100, error 200, with the user data still
    // attached.
    const Event closed = ClosedOf(clientLog, id);
    EXPECT_EQ(100, closed.a);
    EXPECT_EQ(200, closed.b);
    EXPECT_EQ(&app, closed.user);
    // The close frame is the protocol's own: never reported as sent data. ("sent" is reported
    // on this thread, the others on the connection's: their order may vary.)
    for (const char* what : {"opened", "sent", "data", "closed"}) EXPECT_EQ(1, clientLog.Count(what, id)) << what;
    // closed is still the last event, whatever order sent took among the others.
    EXPECT_EQ("closed", clientLog.Kinds(id).back());
    EXPECT_EQ(nullptr, client.GetUserData(id));
}

TEST_F(KSMPSocketTest, FramesAreCutWhereverTheSegmentsEnd)
{
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    // Two frames in one send must still give two data events.
    ASSERT_TRUE(peer.SendBytes(MessageFrame("first") + MessageFrame("second")));
    const unsigned id = Accepted(0);
    ASSERT_TRUE(serverLog.WaitUntil([&](auto&) { return serverLog.Count("data", id) == 2; }));

    const std::string third = MessageFrame("third, split inside its header and its payload");
    // Bytes 0–4 end inside the header and bytes 5–14 inside the payload. Until the rest arrives no
    // data event may appear, which the count of 2 checks.
    ASSERT_TRUE(peer.SendBytes(third.substr(0, 5)));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(peer.SendBytes(third.substr(5, 10)));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(2, serverLog.Count("data", id));
    ASSERT_TRUE(peer.SendBytes(third.substr(15)));
    ASSERT_TRUE(serverLog.WaitUntil([&](auto&) { return serverLog.Count("data", id) == 3; }));

    std::vector<std::string> texts;
    for (const Event& e : serverLog.Of(id))
        if (e.what == "data") texts.push_back(Text(e.data));
    EXPECT_EQ((std::vector<std::string>{"first", "second", "third, split inside its header and its payload"}), texts);
    // The server echoed all three, each frame encoded from table position 0.
    const std::string echoes = MessageFrame("first") + MessageFrame("second") + third;
    // Read collects exactly as many bytes as the three echoes, so they are compared byte for byte
    // with what was sent.
    EXPECT_EQ(echoes, peer.Read(echoes.size()));

    // Stream frames, each encoded from table position 0, come out whole and in order (joined
    // when they arrive together).
    ASSERT_TRUE(peer.SendBytes(Frame(0, 1, "stream ") + Frame(0, 1, "in three ") + Frame(0, 1, "frames")));
    std::string streamed;
    // Skips the first three data events, which are the messages. It joins the rest until all 22
    // characters of "stream in three frames" have arrived, however the frames were grouped.
    ASSERT_TRUE(serverLog.WaitUntil([&](auto&) {
        streamed.clear();
        int seen = 0;
        for (const Event& e : serverLog.Of(id))
            if (e.what == "data" && ++seen > 3) streamed += e.data;
        return streamed.size() >= 22;
    }));
    EXPECT_EQ("stream in three frames", streamed);
}

TEST_F(KSMPSocketTest, EveryBadOrVanishingPeerEndsInItsCloseReport)
{
    std::string oversize = Frame(0, 0, "");
    oversize[4] = '\xF9';  // 409593: one byte more than the buffer holds
    oversize[5] = '\x3F';
    oversize[6] = '\x06';
    // For each case: the bytes the peer sends, whether it then closes, the close type and error
    // the server must report, and how many messages reach it first.
    const struct {
        const char* name;
        std::string bytes;
        bool vanish;  // the peer closes after sending
        int type, error;
        int messages;  // delivered before the end
    } cases[] = {
        {"garbage", "GET / HTTP/1.0\r\n\r\n", false, 2000, 2500, 0},
        {"bad magic", std::string("\xFF\x81\x00\x00\x00\x00\x00\x00", 8), false, 2000, 2500, 0},
        {"unknown kind", Frame(7, 0, ""), false, 2000, 2500, 0},
        {"length beyond the buffer", oversize, false, 2000, 2500, 0},
        {"close frame", kCloseFrame, false, 2000, 2600, 0},
        {"message then close frame", MessageFrame("bye") + kCloseFrame, false, 2000, 2600, 1},
        {"message then garbage", MessageFrame("hi") + "xxxxxxxxxxxx", false, 2000, 2500, 1},
        {"vanishes after a message", MessageFrame("hi"), true, 100, 200, 1},
        {"vanishes inside a frame", MessageFrame("hello there").substr(0, 12), true, 100, 200, 0},
    };
    // Connections pile up in one log across the cases, so the n-th accepted event belongs to the
    // n-th case.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawPeer peer;
        ASSERT_TRUE(peer.Connect(port));
        ASSERT_TRUE(peer.SendBytes(c.bytes));
        // A closing peer is reported as 100/200. Otherwise the server ends the connection itself,
        // which the peer sees in WaitClosed.
        if (c.vanish) {
            // Unread bytes would turn the close into a reset: take the echo first.
            if (c.messages) {
                EXPECT_EQ(c.bytes, peer.Read(c.bytes.size()));
            }
            peer.Close();
        }
        const unsigned id = Accepted(n++);
        ASSERT_NE(0u, id);
        const Event closed = ClosedOf(serverLog, id);
        EXPECT_EQ(c.type, closed.a);
        EXPECT_EQ(c.error, closed.b);
        // The server's user data for the connection stays on its closed event.
        EXPECT_EQ(RecordingKS::AppFor(id), closed.user);
        EXPECT_EQ(c.messages, serverLog.Count("data", id));
        // After the close, the id no longer names a socket.
        EXPECT_EQ(0, server.IsSocket(id));
        if (!c.vanish) {
            EXPECT_TRUE(peer.WaitClosed());
        }
    }
}

TEST_F(KSMPSocketTest, ACheckAliveIsAnsweredAndALocalDisconnectSendsACloseFrame)
{
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    ASSERT_TRUE(peer.SendBytes(kCheckAlive));
    // A check-alive is answered at once with its answer frame.
    EXPECT_EQ(kCheckAliveAnswer, peer.Read(8));
    const unsigned id = Accepted(0);
    server.DisconnectHost(id);
    EXPECT_EQ(kCloseFrame, peer.Read(8));
    EXPECT_EQ(1, server.IsSocket(id));  // open until the peer closes
    peer.Close();
    const Event closed = ClosedOf(serverLog, id);
    EXPECT_EQ(100, closed.a);
    EXPECT_EQ(200, closed.b);
    // The check-alive, its answer and the close frame are never reported as data or sent.
    EXPECT_EQ((Kinds{"accepted", "opened", "closed"}), serverLog.Kinds(id));
}

TEST_F(KSMPSocketTest, ASilentPeerIsProbedFourTimesAskedToCloseThenCutOff)
{
    // TakeClock puts supervision on a test clock starting at start. SetNow moves that clock and
    // SupervisionPass runs one check, so seconds of silence cost no real time.
    const std::uint64_t start = 1000000;
    server.TakeClock(start);
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    ASSERT_TRUE(peer.SendBytes(MessageFrame("hello")));
    const unsigned id = Accepted(0);
    ASSERT_TRUE(serverLog.WaitFor("data", id));
    ASSERT_EQ(MessageFrame("hello"), peer.Read(MessageFrame("hello").size()));

    // The peer reads everything and answers nothing, not even the close frame.
    std::vector<std::pair<int, std::string>> seen;  // seconds of silence, frame
    int closedAt = 0;
    // Steps simulated time one second at a time and reads any frame the pass sent, with a short
    // limit. It stops once the server no longer counts the id as a socket.
    for (int second = 1; second <= 200 && closedAt == 0; ++second) {
        server.SetNow(start + 1000u * static_cast<unsigned>(second));
        server.SupervisionPass();
        const std::string frame = peer.Read(8, 5);
        if (!frame.empty()) seen.emplace_back(second, frame);
        if (server.IsSocket(id) != 1) closedAt = second;
    }
    ASSERT_EQ(5u, seen.size());
    // Probes come every 31 s of silence. The close frame comes 11 s after the fourth probe (135 −
    // 124).
    const int expected[] = {31, 62, 93, 124, 135};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i], seen[i].first);
        EXPECT_EQ(kCheckAlive, seen[i].second);
    }
    EXPECT_EQ(expected[4], seen[4].first);
    EXPECT_EQ(kCloseFrame, seen[4].second);
    EXPECT_EQ(1, serverLog.Count("sent", id));  // the echo; probes are never reported as sent data

    // One answer wait after the close frame this side closes by itself.
    EXPECT_EQ(146, closedAt);
    EXPECT_TRUE(peer.WaitClosed());
    const Event closed = ClosedOf(serverLog, id);
    EXPECT_EQ(2000, closed.a);
    EXPECT_EQ(2300, closed.b);
}

TEST_F(KSMPSocketTest, AnsweredProbesKeepTheConnection)
{
    const std::uint64_t start = 1000000;
    server.TakeClock(start);
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    ASSERT_TRUE(peer.SendBytes(MessageFrame("hello")));
    const unsigned id = Accepted(0);
    ASSERT_TRUE(serverLog.WaitFor("data", id));
    peer.Read(MessageFrame("hello").size());
    // Every probe is answered, so the connection stays. At 31 s intervals, 300 s hold 9 probes
    // (31, 62, …, 279), the lower bound checked below.
    int probes = 0;
    for (int second = 1; second <= 300; ++second) {
        server.SetNow(start + 1000u * static_cast<unsigned>(second));
        server.SupervisionPass();
        const std::string frame = peer.Read(8, 5);
        if (frame == kCheckAlive) {
            ++probes;
            // The answer is taken before the next pass.
            ASSERT_TRUE(peer.SendBytes(kCheckAliveAnswer));
            // Gives the connection thread time to take the answer before the next pass.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else {
            // Any frame other than a probe fails, naming the second it arrived.
            ASSERT_EQ("", frame) << second;
        }
    }
    EXPECT_GE(probes, 9);
    EXPECT_EQ(1, server.IsSocket(id));
}

TEST_F(KSMPSocketTest, ASendThatCannotGetThroughIsReportedAsASendTimeout)
{
    RecordingKS::Timings timings = server.GetTimings();
    // A send that makes no progress for 300 ms counts as stalled.
    timings.sendStallLimitMs = 300;
    server.SetTimings(timings);
    RawPeer peer;  // sends one message, then never reads
    ASSERT_TRUE(peer.Connect(port));
    ASSERT_TRUE(peer.SendBytes(MessageFrame("hello")));
    const unsigned id = Accepted(0);
    ASSERT_TRUE(serverLog.WaitFor("data", id));
    // 32 << 20 is 33,554,432 bytes, far more than a peer that never reads lets through, so the
    // send stalls.
    const std::string big(32 << 20, 's');
    // SendStream answers 0, and the connection closes with error 2400.
    EXPECT_EQ(0, server.SendStream(id, big.data(), static_cast<int>(big.size())));
    const Event closed = ClosedOf(serverLog, id);
    EXPECT_EQ(2000, closed.a);
    EXPECT_EQ(2400, closed.b);
}

TEST_F(KSMPSocketTest, RecvSocketTakesTheNextMessageInsteadOfTheEvent)
{
    const unsigned id = client.ConnectHost("127.0.0.1", port, nullptr);
    CKSMPParser reply;
    // With nothing arriving, a 100 ms wait answers 0 and the connection stays.
    EXPECT_EQ(0, client.RecvSocket(id, &reply, 100));  // connected, nothing came
    // Without a waiting RecvSocket a message is an event.
    ASSERT_EQ(1, client.SendSocket(id, "x", 2));
    ASSERT_TRUE(clientLog.WaitFor("data", id));
    const unsigned serverId = Accepted(0);

    // A second RecvSocket is refused while one waits; one without time only looks.
    const auto busy = [&] {
        CKSMPParser other;
        // With a time of 0, RecvSocket only looks. -1 here means another RecvSocket is already
        // waiting.
        return client.RecvSocket(id, &other, 0) == -1;
    };
    int result = 0;
    std::thread waiting([&] { result = client.RecvSocket(id, &reply, 10000); });
    // Polls until the thread's RecvSocket is in place, so the message sent next goes to it rather
    // than becoming an event.
    ASSERT_TRUE(servertest::Eventually(busy));  // one waiter per connection
    CKSMPParser request("server", "client", "res_echo");
    request.SetInt("n", 42);
    ASSERT_EQ(1, server.SendSocket(serverId, &request));
    waiting.join();
    EXPECT_EQ(1, result);
    EXPECT_EQ("res_echo", reply.GetCommand());
    EXPECT_EQ(42, reply.GetInt("n"));
    // Still 1: RecvSocket took the reply, so it was never reported as data.
    EXPECT_EQ(1, clientLog.Count("data", id));

    // A connection that ends wakes its waiter.
    std::thread ending([&] {
        CKSMPParser never;
        result = client.RecvSocket(id, &never, 10000);
    });
    ASSERT_TRUE(servertest::Eventually(busy));
    // The server resets its side, which ends this connection and wakes the waiter with -1.
    server.ResetConnection(0);
    ending.join();
    EXPECT_EQ(-1, result);
    ASSERT_TRUE(clientLog.WaitFor("closed", id));
    CKSMPParser late;
    // After the close, RecvSocket answers -1.
    EXPECT_EQ(-1, client.RecvSocket(id, &late, 100));
}

TEST_F(KSMPSocketTest, ConnectAndSendDeliversThenAsksToClose)
{
    CKSMPParser message("client", "server", "req_once");
    // Sends one message, then asks to close. The server reports 2000/2600 after one data event,
    // and the client reports 100 for the peer close.
    const unsigned id = client.ConnectAndSendSocket("127.0.0.1", port, &message, 1, nullptr);
    ASSERT_NE(0u, id);
    const unsigned serverId = Accepted(0);
    const Event closed = ClosedOf(serverLog, serverId);
    EXPECT_EQ(1, serverLog.Count("data", serverId));
    EXPECT_EQ(2000, closed.a);
    EXPECT_EQ(2600, closed.b);
    EXPECT_EQ(100, ClosedOf(clientLog, id).a);
}

TEST_F(KSMPSocketTest, ConnectFailuresAndResetsHaveTheirReports)
{
    EventLog probeLog;
    std::uint16_t closedPort;
    {
        // The listener goes away with probe at the end of the scope, leaving a port where nothing
        // listens.
        RecordingKS probe(probeLog);
        probe.ListenStart(0, 0);
        closedPort = probe.GetListenPort();
    }
    const char data[] = "x";
    // The raw-bytes ConnectAndSendSocket answers 0 for this port. ConnectHost instead returns an
    // id and reports the failure as a close, type 1000, error 1200.
    EXPECT_EQ(0u, client.ConnectAndSendSocket("127.0.0.1", closedPort, data, 1, 0, nullptr));
    const unsigned refused = client.ConnectHost("127.0.0.1", closedPort, nullptr);
    ASSERT_NE(0u, refused);
    EXPECT_EQ(1000, ClosedOf(clientLog, refused).a);
    EXPECT_EQ(1200, ClosedOf(clientLog, refused).b);

    const unsigned open = client.ConnectHost("127.0.0.1", port, nullptr);
    ASSERT_EQ(1, client.SendSocket(open, "hi", 3));
    ASSERT_TRUE(clientLog.WaitFor("data", open));
    // A local reset is reported as type 0, error 20.
    client.ResetConnection(0);
    EXPECT_EQ(0, ClosedOf(clientLog, open).a);
    EXPECT_EQ(20, ClosedOf(clientLog, open).b);
}

// Supervision's clock is the platform's cheap one: it must count milliseconds of the same
// monotonic time as the precise clock, behind it by no more than one of the system's ticks.
TEST(KSMPSocketClock, TheSupervisionClockKeepsToTheMonotonicClockInMilliseconds)
{
    using namespace std::chrono;
    // Milliseconds of steady_clock, the reference TickMs must follow.
    const auto preciseMs = [] { return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count(); };
    const auto before = preciseMs();
    const auto first = static_cast<long long>(ksmp::net::TickMs());
    const auto after = preciseMs();
    // TickMs may lag by up to 50 ms and lead by at most 1 ms of rounding.
    EXPECT_LE(before - 50, first);
    EXPECT_LE(first, after + 1);
    // It moves on: a wait with a limit for its next tick.
    long long now = first;
    // Spins until TickMs changes, giving up after 5 s.
    for (const auto limit = steady_clock::now() + seconds(5); now == first && steady_clock::now() < limit;)
        now = static_cast<long long>(ksmp::net::TickMs());
    EXPECT_GT(now, first);
}

TEST(KSMPSocketTexts, CloseTextsOfThisSocket)
{
    const struct {
        bool type;
        int number;
        const char* text;
    } cases[] = {
        {true, 0, "연결이 나에의해 정상적으로 끊겼습니다."},
        {true, 2000, "오류로 인하여 소켓이 끊겼습니다."},
        {true, 7, "알수 없는 Socket Close Type입니다.(7)"},
        {false, 2300, "CHECK ALIVE의 응답이 오질 았았습니다."},
        {false, 2800, "기타 알수 없는 오류로 소켓이 끊겼습니다.(2800)"},
        {false, 10061, "기타 알수 없는 오류로 소켓이 끊겼습니다.(10061)"},
    };
    // Every lookup answers 1, unknown numbers included. Unknown ones carry the number in
    // parentheses, as 7 and 2800 show.
    for (const auto& c : cases) {
        std::string text;
        EXPECT_EQ(1, c.type ? CKSMPSocketThread::GetCloseTypeString(c.number, text)
                            : CKSMPSocketThread::GetCloseErrorString(c.number, text));
        EXPECT_EQ(c.text, text) << c.number;
    }
}

}  // namespace
