// How connections end, against a real peer: every way a peer can break or end a connection and
// every way this side ends one, each reported once with its close type and close error.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "protocol/ksmp_parser.h"
#include "socket_fixture_win.h"

namespace {

using namespace sockettest;

struct PeerEnding {
    const char* name;
    std::vector<std::string> steps;  // after "listen", "accept"
    const char* expected;
};

class SocketClose : public testing::Test {
protected:
    WinsockSession winsock;
    RecordingSocketWnd wnd;
};

TEST_F(SocketClose, PeerEndingsAreReportedByTheCloseTable)
{
    const std::string greeting = "send:" + Hex(MessageFrame("hello"));
    const PeerEnding cases[] = {
        {"close frame", {"send:" + Hex(Frame(ksmp::kKindClose, 0, "")), "drain"}, "closed 100 200"},
        {"bad magic", {greeting, "send:" + Hex("GET / HTTP/1.0\r\n\r\n"), "drain"}, "closed 2000 2500"},
        {"unknown kind", {"send:" + Hex(Frame(7, 0, "")), "drain"}, "closed 2000 2500"},
        // Only the header of a frame above the cap: refused without waiting for its payload.
        {"declared length above the cap", {"send:" + Hex(nettest::Header(ksmp::kKindData, ksmp::kSubKindMessage, ksmp::kMaxReceivedPayload + 1) + "abc"), "drain"}, "closed 2000 2500"},
        {"closed without a close frame", {greeting, "sleep:200", "close"}, "closed 2000 2800"},
        // Windows reports a reset as WSAECONNRESET (2600); Wine 8 as a close without error (2800).
        {"reset", {greeting, "sleep:200", "reset"}, "closed 2000 2600|closed 2000 2800"},
    };
    for (const PeerEnding& c : cases) {
        SCOPED_TRACE(c.name);
        wnd.events.clear();
        std::vector<std::string> steps{"listen", "accept"};
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        Peer peer(steps);
        const unsigned id = wnd.ConnectHost("127.0.0.1", peer.Port(), nullptr);
        ASSERT_NE(0u, id);
        ASSERT_TRUE(wnd.WaitForEvent("closed"));
        PumpFor(100);
        EXPECT_NE(std::string::npos, std::string(c.expected).find(wnd.events.back())) << wnd.events.back();
        EXPECT_EQ(1, std::count_if(wnd.events.begin(), wnd.events.end(),
                                   [](const std::string& e) { return e.rfind("closed", 0) == 0; }));
        EXPECT_EQ(nullptr, wnd.GetUserData(id));
        EXPECT_EQ(0, wnd.SendSocket(id, "x", 1, 0));
    }
}

TEST_F(SocketClose, RefusedPortIsAFailedConnect)
{
    // A port that was free a moment ago.
    std::uint16_t port = 0;
    {
        Peer probe({"listen"});
        port = probe.Port();
        ASSERT_EQ("DONE", probe.NextLine());
    }
    int marker = 0;
    ASSERT_NE(0u, wnd.ConnectHost("127.0.0.1", port, &marker));
    ASSERT_TRUE(wnd.WaitForEvent("closed"));
    EXPECT_EQ((std::vector<std::string>{"closed 1000 1200"}), wnd.events);
}

TEST_F(SocketClose, ThisSideEndsConnections)
{
    Peer peer({"listen", "accept", "accept", "accept", "wait"});
    const std::uint16_t port = peer.Port();
    int user = 7;
    const unsigned first = wnd.ConnectHost("127.0.0.1", port, &user);
    ASSERT_TRUE(wnd.WaitForEvent("open"));
    EXPECT_EQ(&user, wnd.GetUserData(first));

    // Immediate: reported from the posted close-now message, without the peer's help.
    EXPECT_EQ(1, wnd.DisconnectHost(first, 0));
    ASSERT_TRUE(wnd.WaitForEvent("closed"));
    EXPECT_EQ("closed 0 10", wnd.events.back());

    // The new connections may get the id of the one just closed: a late close-now for it must
    // not end them.
    wnd.events.clear();
    EXPECT_EQ(0, wnd.DisconnectHost(first, 0));
    wnd.ConnectHost("127.0.0.1", port, nullptr);
    wnd.ConnectHost("127.0.0.1", port, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return std::count(wnd.events.begin(), wnd.events.end(), "open") == 2; }, 10000));
    PumpFor(100);
    // Destroying every connection reports each as ended by the owner's destruction.
    wnd.DestroySocket();
    EXPECT_EQ((std::vector<std::string>{"open", "open", "closed 0 20", "closed 0 20"}), wnd.events);
}

TEST_F(SocketClose, GracefulCloseAskedWhileConnectingSendsWhatWasQueuedFirst)
{
    wnd.refuseSendsBeforeOpen = true;
    const std::string closeFrame = nettest::ControlFrame(ksmp::kKindClose);
    CKSMPParser message("CLIENT", "SERVER", "req_x");
    int length = 0;
    std::unique_ptr<char[]> text(message.newGetPacketData(length));
    const std::string messageFrame = Frame(ksmp::kKindData, ksmp::kSubKindMessage, std::string(text.get(), length));
    const std::string streamFrame = nettest::StreamFrame("abc");

    struct Case {
        const char* name;
        std::function<unsigned(std::uint16_t)> start;
        std::string expected;  // what the peer reads before it closes
    };
    const Case cases[] = {
        {"connect, send and close",
         [&](std::uint16_t port) { return wnd.ConnectAndSendSocket("127.0.0.1", port, &message, 1, nullptr); },
         messageFrame + closeFrame},
        {"stream, then close",
         [&](std::uint16_t port) {
             const unsigned id = wnd.ConnectHost("127.0.0.1", port, nullptr);
             EXPECT_EQ(1, wnd.SendStream(id, "abc", 3, 0));
             EXPECT_EQ(1, wnd.DisconnectHost(id, 1));
             return id;
         },
         streamFrame + closeFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wnd.events.clear();
        Peer peer({"listen", "accept", "recv:" + std::to_string(c.expected.size()), "close"});
        const unsigned id = c.start(peer.Port());
        ASSERT_NE(0u, id);
        // Asked before the window saw the connect finish.
        EXPECT_TRUE(wnd.events.empty());
        EXPECT_EQ("RECV " + Hex(c.expected), peer.NextLine());
        ASSERT_TRUE(wnd.WaitForEvent("closed"));
        EXPECT_EQ((std::vector<std::string>{"open", "closed 0 10"}), wnd.events);
    }
}

TEST_F(SocketClose, CloseTexts)
{
    std::string text;
    EXPECT_EQ(1, wnd.GetCloseTypeString(1000, text));
    EXPECT_EQ("호스트에 연결을 실패하였습니다.", text);
    EXPECT_EQ(1, wnd.GetCloseErrorString(2800, text));
    EXPECT_EQ("OS가 프로그램을 강제 종료 시켜 종료 되었습니다.(또는 서로 Socket을 CLOSE한 경우에도 발생함)", text);
}

}  // namespace
