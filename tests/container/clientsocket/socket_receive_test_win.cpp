// The client socket window against a real peer: frames joined and split across segments,
// stream joining, check-alive answers, messages queued before the connection opened, and a
// graceful disconnect.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "protocol/ksmp_parser.h"
#include "socket_fixture_win.h"

namespace {

using namespace sockettest;

class SocketReceive : public testing::Test {
protected:
    WinsockSession winsock;
    RecordingSocketWnd wnd;

    unsigned Connect(Peer& peer)
    {
        const std::uint16_t port = peer.Port();
        EXPECT_NE(0, port);
        const unsigned id = wnd.ConnectHost("127.0.0.1", port, nullptr);
        EXPECT_NE(0u, id);
        EXPECT_TRUE(wnd.WaitForEvent("open"));
        return id;
    }
    std::vector<std::string> DataEvents() const
    {
        std::vector<std::string> data;
        for (const std::string& e : wnd.events)
            if (e.rfind("data ", 0) == 0) data.push_back(e.substr(5));
        return data;
    }
};

TEST_F(SocketReceive, JoinedAndSplitFramesComeOutWholeAndInOrder)
{
    const std::string third = MessageFrame("ksmp://svr/client/third?n:1=3");
    const std::size_t half = third.size() / 2;
    Peer peer({"listen", "accept",
               "send:" + Hex(MessageFrame("ksmp://svr/client/first") + MessageFrame("ksmp://svr/client/second")),
               "sleep:300", "send:" + Hex(third.substr(0, half)), "sleep:300", "send:" + Hex(third.substr(half)),
               "recv:8", "close"});
    const unsigned id = Connect(peer);
    ASSERT_TRUE(wnd.WaitForEvent("data ksmp://svr/client/third"));
    EXPECT_EQ((std::vector<std::string>{std::string("ksmp://svr/client/first") + '\0',
                                        std::string("ksmp://svr/client/second") + '\0',
                                        std::string("ksmp://svr/client/third?n:1=3") + '\0'}),
              DataEvents());

    // Graceful: the close frame goes out, the connection lasts until the peer closes.
    EXPECT_EQ(1, wnd.DisconnectHost(id, 1));
    EXPECT_EQ("RECV " + Hex(Frame(ksmp::kKindClose, 0, "")), peer.NextLine());
    ASSERT_TRUE(wnd.WaitForEvent("closed"));
    EXPECT_EQ("closed 0 10", wnd.events.back());
}

TEST_F(SocketReceive, StreamFramesArrivingTogetherAreJoined)
{
    const std::string tail = Frame(ksmp::kKindData, ksmp::kSubKindStream, "last");
    Peer peer({"listen", "accept",
               "send:" + Hex(Frame(ksmp::kKindData, ksmp::kSubKindStream, "one,") +
                             Frame(ksmp::kKindData, ksmp::kSubKindStream, std::string(3000, 'b')) +
                             Frame(ksmp::kKindData, ksmp::kSubKindStream, ",three") + tail.substr(0, 5)),
               "sleep:300", "send:" + Hex(tail.substr(5)), "wait"});
    Connect(peer);
    ASSERT_TRUE(wnd.WaitForEvent("data last"));
    EXPECT_EQ((std::vector<std::string>{"one," + std::string(3000, 'b') + ",three", "last"}), DataEvents());
}

TEST_F(SocketReceive, CheckAliveIsAnsweredAtOnce)
{
    Peer peer({"listen", "accept", "send:" + Hex(Frame(ksmp::kKindCheckAlive, 0, "")), "recv:8", "wait"});
    Connect(peer);
    EXPECT_EQ("RECV " + Hex(Frame(ksmp::kKindCheckAliveAnswer, 0, "")), peer.NextLine());
}

TEST_F(SocketReceive, MessageQueuedBeforeOpeningReachesThePeerAndIsReportedSentAfterTheOpenEvent)
{
    const std::string text = "ksmp://client/svr/req_lsin?id:3=abc";
    Peer peer({"listen", "accept", "recv:" + std::to_string(MessageFrame(text).size()), "wait"});
    const std::uint16_t port = peer.Port();
    CKSMPParser request(text.c_str());
    const unsigned id = wnd.ConnectAndSendSocket("127.0.0.1", port, &request, 0, nullptr);
    ASSERT_NE(0u, id);
    EXPECT_TRUE(wnd.events.empty());
    EXPECT_EQ("RECV " + Hex(MessageFrame(text)), peer.NextLine());
    ASSERT_TRUE(wnd.WaitForEvent("sent"));
    EXPECT_EQ((std::vector<std::string>{"open", "sent"}), wnd.events);
    // With wait, a message is refused until the connection has opened; afterwards it goes out.
    EXPECT_EQ(1, wnd.SendSocket(id, "x", 1, 1));
    EXPECT_EQ(0, wnd.SendSocket(id + 100000, "x", 1, 0));
}

// Once the server has taken the connect, a message goes out at once, while this thread reads
// no notice; the connection's open and sent events come afterwards, in that order.
// The answer of a quick server may come in before the write notice that opens the connection:
// the connection is still reported open before its answer is handed on.
TEST_F(SocketReceive, MessageToAServerThatTookTheConnectGoesOutWithoutWaitingForNoticesAndItsAnswerFollowsTheOpen)
{
    fw::UniqueSocket listener(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    ASSERT_EQ(0, bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address));
    ASSERT_EQ(0, listen(listener.get(), 1));
    ASSERT_EQ(0, getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &size));
    const std::string text = "ksmp://client/svr/req_autologin?uid:3=abc";
    const std::string expected = MessageFrame(text);
    const std::string answer = "ksmp://svr/client/res_autologin?ret:1=1";
    std::promise<void> accepted;
    std::promise<std::string> received;
    std::promise<void> finished;
    std::thread server([&] {
        fw::UniqueSocket peer(accept(listener.get(), nullptr, nullptr));
        accepted.set_value();
        const DWORD limit = 5000;
        setsockopt(peer.get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit);
        std::string bytes;
        char buffer[256];
        while (bytes.size() < expected.size()) {
            const int n = recv(peer.get(), buffer, sizeof buffer, 0);
            if (n <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        const std::string reply = MessageFrame(answer);
        send(peer.get(), reply.data(), static_cast<int>(reply.size()), 0);
        received.set_value(bytes);
        // Open until the client has seen its events.
        finished.get_future().wait_for(std::chrono::seconds(15));
    });
    const unsigned id = wnd.ConnectHost("127.0.0.1", ntohs(address.sin_port), nullptr);
    ASSERT_NE(0u, id);
    const bool taken = accepted.get_future().wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    CKSMPParser request(text.c_str());
    EXPECT_EQ(1, wnd.SendSocket(id, &request, 0));
    std::future<std::string> bytes = received.get_future();
    bytes.wait();
    EXPECT_TRUE(taken);
    EXPECT_EQ(Hex(expected), Hex(bytes.get()));
    EXPECT_TRUE(wnd.events.empty());
    // The answer is in before this thread reads any notice of the connection.
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(static_cast<SOCKET>(id), &readable);
    timeval limit{5, 0};
    EXPECT_EQ(1, select(0, &readable, nullptr, nullptr, &limit));
    // The notices as Wine can give them then: connect, read, and only then write.
    MSG queued;
    while (PeekMessageA(&queued, wnd.Hwnd(), CKSMPSocketWnd::kSocketEventMessage, CKSMPSocketWnd::kSocketEventMessage,
                        PM_REMOVE)) {
    }
    for (const int notice : {FD_CONNECT, FD_READ, FD_WRITE})
        PostMessageA(wnd.Hwnd(), CKSMPSocketWnd::kSocketEventMessage, id, WSAMAKESELECTREPLY(notice, 0));
    EXPECT_TRUE(wnd.WaitForEvent("sent")) << testing::PrintToString(wnd.events);
    // The all-sent notice is posted at the open; the answer, read at once, comes before it.
    EXPECT_EQ((std::vector<std::string>{"open", "data " + answer + std::string(1, '\0'), "sent"}), wnd.events);
    finished.set_value();
    server.join();
}

std::uint32_t Fnv1a(const std::string& bytes)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : bytes) hash = (hash ^ c) * 16777619u;
    return hash;
}

// Sending with wait moves the frames in bounded blocking steps; without, the rest goes out on
// write notices. Either way the peer gets every frame whole and in order.
TEST_F(SocketReceive, LargeSendsArriveWholeWithAndWithoutWait)
{
    std::string first(1000000, 'w'), second(700000, 's');
    for (std::size_t i = 0; i < first.size(); i += 997) first[i] = static_cast<char>(i);
    const std::string wire = Frame(ksmp::kKindData, ksmp::kSubKindMessage, first) +
                             Frame(ksmp::kKindData, ksmp::kSubKindStream, second);
    Peer peer({"listen", "accept", "sum:" + std::to_string(wire.size()), "wait"});
    const unsigned id = Connect(peer);
    EXPECT_EQ(1, wnd.SendSocket(id, first.data(), static_cast<int>(first.size()), 1));
    EXPECT_EQ(1, wnd.SendStream(id, second.data(), static_cast<int>(second.size()), 0));
    EXPECT_EQ("SUM " + std::to_string(wire.size()) + " " + std::to_string(Fnv1a(wire)), peer.NextLine(20000));
    ASSERT_TRUE(PumpUntil([&] { return std::count(wnd.events.begin(), wnd.events.end(), "sent") == 2; }, 10000));
}

TEST_F(SocketReceive, LargeMessagesSurviveManyReads)
{
    const std::string big(300000, 'q');
    Peer peer({"listen", "accept", "big:" + std::to_string(big.size()), "wait"});
    Connect(peer);
    ASSERT_TRUE(wnd.WaitForEvent("data ", 20000));
    EXPECT_EQ((std::vector<std::string>{big + '\0'}), DataEvents());
}

// A handler that runs a nested message loop (a message box) must not receive the next frame
// of the same connection inside itself: that event waits and comes after it returns.
TEST_F(SocketReceive, EventsArrivingWhileBusyAreDeferred)
{
    Peer peer({"listen", "accept", "send:" + Hex(MessageFrame("first")), "sleep:200",
               "send:" + Hex(MessageFrame("second")), "wait"});
    int depth = 0, deepest = 0;
    wnd.onData = [&](const std::string& payload) {
        ++depth;
        deepest = std::max(deepest, depth);
        if (payload.rfind("first", 0) == 0) PumpFor(800);
        --depth;
    };
    Connect(peer);
    ASSERT_TRUE(wnd.WaitForEvent("data second"));
    EXPECT_EQ(1, deepest);
    EXPECT_EQ((std::vector<std::string>{std::string("first") + '\0', std::string("second") + '\0'}), DataEvents());
}

}  // namespace
