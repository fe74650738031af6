// The slot table at its limit: 1999 connections at once, each side, and the one more that finds
// no slot. SERVER_CAPACITY_PEERS sets how many connections the build tries at once; below 1999
// the table never fills and only the "at once" half is checked.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "protocol/server_sock.h"
#include "tests/protocol/server/event_log.h"
#include "tests/support/raw_peer.h"
#include "tests/support/wire_frames.h"

#ifndef SERVER_CAPACITY_PEERS
#define SERVER_CAPACITY_PEERS 1999
#endif

namespace {

constexpr int kPeers = SERVER_CAPACITY_PEERS;
constexpr bool kFills = kPeers == CServerSock::kSlotCount - 1;

class CountingSock : public CServerSock {
public:
    ~CountingSock() override { DestroySocket(); }
    void* OnListenAccepted(unsigned) override
    {
        ++accepted;
        return nullptr;
    }
    void OnSocketOpened(unsigned, void*) override { ++opened; }
    void OnSocketClosed(unsigned, void*) override { ++closed; }
    std::atomic<int> accepted{0}, opened{0}, closed{0};
};

TEST(ServerSockCapacity, AcceptsAsManyAsItHasSlotsAndClosesTheNextAtOnce)
{
    CountingSock server;
    ASSERT_EQ(1, server.ListenStart(0, 1));
    std::vector<std::unique_ptr<nettest::RawPeer>> peers;
    for (int i = 0; i < kPeers; ++i) {
        // Connections faster than the listener accepts overflow its backlog of 20, and the
        // system retries a dropped connect only after a second.
        while (server.accepted < i - 10) std::this_thread::yield();
        peers.push_back(std::make_unique<nettest::RawPeer>());
        ASSERT_TRUE(peers.back()->Connect(server.GetListenPort())) << i;
        ASSERT_TRUE(peers.back()->SendBytes("x")) << i;
    }
    ASSERT_TRUE(servertest::Eventually([&] { return server.opened == kPeers; }, 60000)) << server.opened;
    if (kFills) {
        nettest::RawPeer oneMore;
        ASSERT_TRUE(oneMore.Connect(server.GetListenPort()));
        ASSERT_TRUE(oneMore.SendBytes("x"));
        EXPECT_TRUE(oneMore.WaitClosed());
        EXPECT_EQ(kPeers, server.accepted.load());
    }
    peers.clear();
    EXPECT_TRUE(servertest::Eventually([&] { return server.closed == kPeers; }, 60000)) << server.closed;
}

TEST(ServerSockCapacity, ConnectsAsManyAsItHasSlotsAndRefusesTheNext)
{
    CountingSock server, client;
    ASSERT_EQ(1, server.ListenStart(0, 1));
    std::vector<unsigned> ids;
    for (int i = 0; i < kPeers; ++i) {
        ids.push_back(client.ConnectHost(nettest::Loopback(), server.GetListenPort(), nullptr));
        ASSERT_NE(0u, ids.back()) << i;
    }
    if (kFills) {
        EXPECT_EQ(0u, client.ConnectHost(nettest::Loopback(), server.GetListenPort(), nullptr));
    }
    EXPECT_TRUE(servertest::Eventually([&] { return client.opened == kPeers; }, 60000)) << client.opened;
    client.ResetConnection(0);
    EXPECT_TRUE(servertest::Eventually([&] { return client.closed == kPeers; }, 60000)) << client.closed;
    for (unsigned id : ids) EXPECT_EQ(0, client.IsSocket(id));
    // Every slot is free again.
    EXPECT_NE(0u, client.ConnectHost(nettest::Loopback(), server.GetListenPort(), nullptr));
}

}  // namespace
