// Many connections opening, sending and closing at once from several threads, with stray sends
// and closes on ids that may be stale and resets in the middle of the traffic. Run under
// ThreadSanitizer (the tsan preset) to prove the slot locking; every build checks the outcome:
// exactly one close report per connection, echoes that are a prefix of what was sent.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "protocol/ksmp_socket_thread.h"
#include "protocol/server_sock.h"
#include "tests/support/wire_frames.h"

namespace {

// What one connection went through, as its events told it.
struct Conn {
    // Guards every field below: callbacks on socket threads and the worker that owns the
    // connection both touch them, and Note takes it for each counter.
    std::mutex lock;
    std::string sent;  // every byte handed to SendSocket, in order
    std::string received;
    bool started = false;  // ConnectHost gave an id
    // One counter per kind of callback; afterClose counts any event that arrived once closed was
    // already non-zero, including a second close report.
    int accepted = 0, opened = 0, errors = 0, closed = 0, afterClose = 0;

    // Reads closed before incrementing, so the first close report is not counted against itself:
    // closed 0 to 1 leaves afterClose at 0, while a second close makes afterClose 1 and closed 2.
    void Note(int& counter)
    {
        std::lock_guard<std::mutex> hold(lock);
        if (closed) ++afterClose;
        ++counter;
    }
};

// Owns every Conn through unique_ptr, so the address handed to a socket as user data stays put
// while the vector grows, and lives until the ledger is destroyed at the end of the test.
class Ledger {
public:
    Conn* New()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_conns.push_back(std::make_unique<Conn>());
        return m_conns.back().get();
    }
    // Returns a snapshot of the pointers; the tests call it only after both sockets are destroyed,
    // then read the counters without taking each Conn's lock.
    std::vector<Conn*> All()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        std::vector<Conn*> out;
        for (auto& c : m_conns) out.push_back(c.get());
        return out;
    }

private:
    std::mutex m_lock;
    std::vector<std::unique_ptr<Conn>> m_conns;
};

// Records each callback into a Conn from the ledger; with echo set it sends every received chunk
// straight back on the same id.
class CountingSock : public CServerSock {
public:
    CountingSock(Ledger& ledger, bool echo) : m_ledger(ledger), m_echo(echo) {}
    ~CountingSock() override { DestroySocket(); }

    // A new Conn per accepted connection; the returned pointer is the user data later callbacks
    // receive for it.
    void* OnListenAccepted(unsigned) override
    {
        Conn* conn = m_ledger.New();
        conn->Note(conn->accepted);
        return conn;
    }
    void OnSocketOpened(unsigned, void* user) override { Of(user)->Note(Of(user)->opened); }
    // Appends under the lock, then echoes outside it, and reports the whole count as consumed.
    int OnDataReceived(unsigned id, char* buf, int count, void* user) override
    {
        {
            std::lock_guard<std::mutex> hold(Of(user)->lock);
            Of(user)->received.append(buf, static_cast<std::size_t>(count));
        }
        if (m_echo) SendSocket(id, buf, count);
        return count;
    }
    // Unlike the other callbacks this one checks for a null user pointer before recording.
    void OnErrorSocket(unsigned, int, int, void* user) override
    {
        if (user) Of(user)->Note(Of(user)->errors);
    }
    void OnSocketClosed(unsigned, void* user) override { Of(user)->Note(Of(user)->closed); }

private:
    static Conn* Of(void* user) { return static_cast<Conn*>(user); }
    Ledger& m_ledger;
    bool m_echo;
};

TEST(ServerSockStress, ConnectionsOpenSendAndCloseFromManyThreadsAtOnce)
{
    Ledger serverLedger, clientLedger;
    auto server = std::make_unique<CountingSock>(serverLedger, true);
    auto client = std::make_unique<CountingSock>(clientLedger, false);
    // Port 0 lets the system pick a free port, which GetListenPort reads back; 1 is the success
    // result.
    ASSERT_EQ(1, server->ListenStart(0, 2));
    const std::uint16_t port = server->GetListenPort();

    constexpr int kWorkers = 4;
    constexpr int kPerWorker = 300;
    std::atomic<bool> running{true};
    // Ids written by workers into random slots and read by the stray thread; slots start at zero,
    // so early stray calls use id 0.
    std::atomic<unsigned> recent[64] = {};
    std::atomic<int> connects{0}, messages{0};
    const auto started = std::chrono::steady_clock::now();

    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            // A fixed seed per worker keeps runs repeatable: worker 0 gets 1, worker 1 gets 7920.
            std::mt19937 random(static_cast<unsigned>(w) * 7919u + 1u);
            for (int i = 0; i < kPerWorker; ++i) {
                Conn* conn = clientLedger.New();
                const unsigned id = client->ConnectHost("127.0.0.1", port, conn);
                // A failed connect returns 0; its Conn stays in the ledger with started false, and
                // the checks then expect no close for it.
                if (id == 0) continue;
                {
                    std::lock_guard<std::mutex> hold(conn->lock);
                    conn->started = true;
                }
                ++connects;
                recent[random() % 64] = id;
                // Zero to four sends per connection.
                const int sends = static_cast<int>(random() % 5);
                for (int s = 0; s < sends; ++s) {
                    // A chunk is the loop index, a colon and 1 to 300 copies of one letter chosen
                    // by s, e.g. "12:ccc" for s = 2.
                    const std::string chunk = std::to_string(i) + ":" + std::string(1 + random() % 300, 'a' + s);
                    {
                        std::lock_guard<std::mutex> hold(conn->lock);
                        // Recorded before the send, so the echo can never get ahead of sent and
                        // the prefix check holds.
                        conn->sent += chunk;
                    }
                    // messages counts only sends that SendSocket reported as taken.
                    if (client->SendSocket(id, chunk.data(), static_cast<int>(chunk.size()))) ++messages;
                }
                // About one connection in three is left open for the reset thread.
                if (random() % 3 != 0) client->DisconnectHost(id, 0);  // else left for the resets
            }
        });
    }
    // Stray operations on ids that may be open, closing, or reused by now.
    std::thread stray([&] {
        std::mt19937 random(99);
        while (running) {
            const unsigned id = recent[random() % 64];
            switch (random() % 4) {
            // The '#' bytes mark stray data, so the prefix check can tell a send that reached a
            // reused id.
            case 0: client->SendSocket(id, "#####", 5); break;
            case 1: client->DisconnectHost(id, 0); break;
            case 2: client->GetUserData(id); break;
            default: client->GetRealSock(id); break;
            }
            std::this_thread::yield();
        }
    });
    std::thread resets([&] {
        // Up to three client resets 150 ms apart, stopping early once the workers finish; the
        // server is reset once in any case.
        for (int i = 0; i < 3 && running; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            client->ResetConnection(0);
        }
        server->ResetConnection(0);
    });
    // Workers first, so the stray and reset threads overlap all traffic before running is cleared.
    for (std::thread& t : workers) t.join();
    running = false;
    stray.join();
    resets.join();
    // Both sockets are torn down before the ledgers are read, so the checks below read counters no
    // longer being written.
    client->DestroySocket();
    server->DestroySocket();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("stress: %d connections, %d sends, %.2f s\n", connects.load(), messages.load(), seconds);

    int clientOpened = 0;
    for (Conn* conn : clientLedger.All()) {
        // Every started connection is reported closed once, opened or not; one never started
        // has no events at all.
        EXPECT_EQ(conn->started ? 1 : 0, conn->closed);
        EXPECT_LE(conn->opened, 1);
        EXPECT_EQ(0, conn->afterClose);
        // The echo is a prefix of the connection's own bytes, unless a stray send ("#") landed
        // on it while it held the id.
        if (conn->received.find('#') == std::string::npos) {
            // rfind(received, 0) is 0 only when received is a prefix of sent: sent "3:aa3:bbb" and
            // received "3:aa3:b" give 0; anything else gives npos.
            EXPECT_EQ(0u, conn->sent.rfind(conn->received, 0)) << conn->received.size();
        }
        clientOpened += conn->opened;
    }
    int serverAccepted = 0;
    for (Conn* conn : serverLedger.All()) {
        // Every server-side Conn exists only because an accept created it, so each must show that
        // accept once and one close.
        EXPECT_EQ(1, conn->accepted);
        EXPECT_EQ(1, conn->closed);
        EXPECT_EQ(0, conn->afterClose);
        EXPECT_LE(conn->opened, 1);
        ++serverAccepted;
    }
    // More than half of the 4 × 300 = 1200 attempts, i.e. over 600, must have opened.
    EXPECT_GT(clientOpened, kWorkers * kPerWorker / 2);
    EXPECT_GT(serverAccepted, 0);
}

// The protocol socket under the same kind of load, with supervision passes every few
// milliseconds probing idle connections while messages, close frames and local closes cross.
class CountingKS : public CKSMPSocketThread {
public:
    // Supervision passes every 2 ms, idle connections probed after 5 ms, and 20 ms allowed for an
    // answer.
    CountingKS(Ledger& ledger, bool echo) : m_ledger(ledger), m_echo(echo)
    {
        SupervisionTimings fast;
        fast.passIntervalMs = 2;
        fast.idleBeforeProbeMs = 5;
        fast.answerWaitMs = 20;
        SetSupervisionTimings(fast);
    }
    ~CountingKS() override { DestroySocket(); }
    // Calls the base CServerSock::DisconnectHost directly, skipping the protocol class's own
    // DisconnectHost, which the test uses to send a close frame.
    void CloseLocally(unsigned id) { CServerSock::DisconnectHost(id, 0); }

    void* OnKSListenAccepted(unsigned) override
    {
        Conn* conn = m_ledger.New();
        conn->Note(conn->accepted);
        return conn;
    }
    void OnKSSocketOpened(unsigned, void* app) override { Of(app)->Note(Of(app)->opened); }
    void OnKSDataReceived(unsigned id, char* payload, int length, void* app) override
    {
        {
            std::lock_guard<std::mutex> hold(Of(app)->lock);
            Of(app)->received.append(payload, static_cast<std::size_t>(length));
        }
        if (m_echo) SendSocket(id, payload, length);
    }
    // Both int arguments of the close report are ignored; only one close per connection is
    // counted.
    void OnKSSocketClosed(unsigned, int, int, void* app) override { Of(app)->Note(Of(app)->closed); }

private:
    static Conn* Of(void* app) { return static_cast<Conn*>(app); }
    Ledger& m_ledger;
    bool m_echo;
};

TEST(KSMPSocketStress, MessagesProbesAndClosesCrossWithoutALostOrDoubleReport)
{
    Ledger serverLedger, clientLedger;
    auto server = std::make_unique<CountingKS>(serverLedger, true);
    auto client = std::make_unique<CountingKS>(clientLedger, false);
    ASSERT_EQ(1, server->ListenStart(0, 1));
    const std::uint16_t port = server->GetListenPort();

    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            // Seeds 5 to 8, one per worker.
            std::mt19937 random(static_cast<unsigned>(w) + 5u);
            for (int i = 0; i < 80; ++i) {
                Conn* conn = clientLedger.New();
                const unsigned id = client->ConnectHost(nettest::Loopback(), port, conn);
                if (id == 0) continue;
                {
                    std::lock_guard<std::mutex> hold(conn->lock);
                    conn->started = true;
                }
                for (int s = 0; s < 3; ++s) {
                    const std::string text = "msg " + std::to_string(i) + "/" + std::to_string(s);
                    {
                        std::lock_guard<std::mutex> hold(conn->lock);
                        // The recorded bytes include the terminating NUL because the send passes
                        // size + 1: "msg 0/0" is 7 characters, sent as 8 bytes.
                        conn->sent += std::string(text.c_str(), text.size() + 1);
                    }
                    client->SendSocket(id, text.c_str(), static_cast<int>(text.size() + 1));
                    if (random() % 4 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(3));
                }
                // Each connection ends one of three ways: a close frame, a local close, or left
                // open for the client reset after the join.
                switch (random() % 3) {
                case 0: client->DisconnectHost(id); break;  // a close frame: the server ends it
                case 1: client->CloseLocally(id); break;
                default: break;                             // left to the reset below
                }
            }
        });
    }
    for (std::thread& t : workers) t.join();
    // Ends the connections the workers left open.
    client->ResetConnection(0);
    client->DestroySocket();
    server->DestroySocket();

    for (Conn* conn : clientLedger.All()) {
        EXPECT_EQ(conn->started ? 1 : 0, conn->closed);
        EXPECT_LE(conn->opened, 1);
        EXPECT_EQ(0, conn->afterClose);
        // No '#' filter here: this test has no stray sends, so every echo must be a prefix of the
        // connection's own bytes.
        EXPECT_EQ(0u, conn->sent.rfind(conn->received, 0));
    }
    for (Conn* conn : serverLedger.All()) {
        EXPECT_EQ(1, conn->closed);
        EXPECT_EQ(0, conn->afterClose);
    }
}

}  // namespace
