// The server sockets under load on loopback: holding 1999 connections at once (time to open
// them, memory and threads while held), and 1 KB message frames echoed across 100 connections by
// the protocol socket against a minimal blocking echo (plain sockets, a thread per connection)
// driven by the same clients in the same run.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_harness.h"
#include "protocol/ksmp_frame.h"
#include "protocol/ksmp_socket_thread.h"
#include "protocol/server_sock.h"

namespace {

using Clock = std::chrono::steady_clock;

long StatusField(const char* name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0) return std::atol(line.c_str() + std::strlen(name));
    return 0;
}

int ConnectBlocking(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

bool SendAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool RecvAll(int fd, char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::recv(fd, data, size, 0);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

class HoldingSock : public CServerSock {
public:
    ~HoldingSock() override { DestroySocket(); }
    void OnSocketOpened(unsigned, void*) override { ++opened; }
    void OnSocketClosed(unsigned, void*) override { ++closed; }
    std::atomic<int> opened{0}, closed{0};
};

void HoldConnections(int count)
{
    HoldingSock server;
    server.ListenStart(0, 1);
    const long rssBefore = StatusField("VmRSS:");
    const long threadsBefore = StatusField("Threads:");
    std::vector<int> peers;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        // Paced to the listener: a backlog of 20 overflows otherwise, and a dropped connect is
        // retried only after a second.
        while (server.opened < i - 10) std::this_thread::yield();
        const int fd = ConnectBlocking(server.GetListenPort());
        if (fd < 0 || !SendAll(fd, "x", 1)) break;
        peers.push_back(fd);
    }
    while (server.opened < static_cast<int>(peers.size())) std::this_thread::yield();
    const double openSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long rssHeld = StatusField("VmRSS:");
    const long threadsHeld = StatusField("Threads:");

    const auto closing = Clock::now();
    for (int fd : peers) ::close(fd);
    while (server.closed < static_cast<int>(peers.size())) std::this_thread::yield();
    const double closeSeconds = std::chrono::duration<double>(Clock::now() - closing).count();

    std::printf("held %d connections (of %d)\n", server.opened.load(), count);
    bench::Report("open one held connection (average)", openSeconds * 1e9 / count,
                  "all in " + std::to_string(openSeconds) + " s");
    bench::Report("close one held connection (average)", closeSeconds * 1e9 / count);
    std::printf("%-44s %12.1f KiB   (%ld KiB in all, %ld threads)\n", "memory per held connection",
                static_cast<double>(rssHeld - rssBefore) / count, rssHeld - rssBefore, threadsHeld - threadsBefore);
}

// The protocol socket's echo: every message comes back as it came.
class EchoKS : public CKSMPSocketThread {
public:
    ~EchoKS() override { DestroySocket(); }
    void OnKSDataReceived(unsigned id, char* payload, int length, void*) override { SendSocket(id, payload, length); }
};

// A minimal blocking echo: a thread per connection, bytes back as they came.
class PlainEcho {
public:
    PlainEcho()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listener, 128);
        socklen_t size = sizeof a;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &size);
        m_port = ntohs(a.sin_port);
        m_acceptor = std::thread([this] {
            for (;;) {
                const int fd = ::accept(m_listener, nullptr, nullptr);
                if (fd < 0) return;
                m_workers.emplace_back([fd] {
                    char buffer[65536];
                    for (;;) {
                        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                        if (n <= 0 || !SendAll(fd, buffer, static_cast<std::size_t>(n))) break;
                    }
                    ::close(fd);
                });
            }
        });
    }
    ~PlainEcho()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_acceptor.join();
        for (std::thread& t : m_workers) t.join();
    }
    std::uint16_t Port() const { return m_port; }

private:
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::thread m_acceptor;
    std::vector<std::thread> m_workers;
};

// Processor time of the whole process (clients and server), user and system.
double ProcessCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Echo {
    double rate = 0;        // round trips per second over all connections
    double cpuPerTrip = 0;  // processor seconds of the process per round trip
};

// 100 client threads, each sending a 1 KB message frame and waiting for its echo, for the given
// time. The processor time counts from the start signal to the stop signal: the clients are the
// same for both servers, so a difference is the servers' own cost.
//
// The clients connect the same way to both servers: at most kConnectingAtOnce at a time, each
// counted only once its first echo came back. A connect that overflows the listener's backlog
// is retried by the system a second later: with all 100 connecting at once, up to 95 of the
// protocol socket's connects (its backlog is 20) came a second late while none of the naive
// server's (128) did, so the two were measured after different starts. How the threads start
// matters: the naive server, too, costs more per message in some runs than in others, and more
// often when its clients connect one by one or its backlog is 20.
Echo EchoRate(std::uint16_t port, int connections, double seconds)
{
    constexpr int kConnectingAtOnce = CServerSock::kListenBacklog / 2;
    std::string frame;
    ksmp::AppendFrame(frame, ksmp::kKindData, ksmp::kSubKindMessage, std::string(1024, 'm').data(), 1024);
    std::atomic<long> trips{0};
    std::atomic<bool> go{false}, stop{false};
    std::atomic<int> ready{0}, connecting{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < connections; ++c) {
        clients.emplace_back([&] {
            for (int seen = connecting.load(); seen >= kConnectingAtOnce || !connecting.compare_exchange_weak(seen, seen + 1);
                 seen = connecting.load())
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            int fd = ConnectBlocking(port);
            std::vector<char> echo(frame.size());
            if (fd >= 0 && !(SendAll(fd, frame.data(), frame.size()) && RecvAll(fd, echo.data(), echo.size()))) {
                ::close(fd);
                fd = -1;
            }
            --connecting;
            ++ready;
            while (!go) std::this_thread::yield();
            long mine = 0;
            while (!stop && fd >= 0) {
                if (!SendAll(fd, frame.data(), frame.size()) || !RecvAll(fd, echo.data(), echo.size())) break;
                ++mine;
            }
            trips += mine;
            if (fd >= 0) ::close(fd);
        });
    }
    while (ready < connections) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double cpuAtStart = ProcessCpuSeconds();
    const auto start = Clock::now();
    go = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = ProcessCpuSeconds() - cpuAtStart;
    for (std::thread& t : clients) t.join();
    const auto total = static_cast<double>(trips.load());
    return {total / elapsed, total > 0 ? cpu / total : 0};
}

}  // namespace

int main(int argc, char** argv)
{
    const bench::Options options = bench::ParseOptions(argc, argv);
    const bool quick = options.rounds == 1;

    HoldConnections(quick ? 200 : CServerSock::kSlotCount - 1);

    // The two servers take turns, so that neither gains from the machine's state (a burst of other
    // load, sockets of the hold still closing); the best rate of each counts.
    const double seconds = quick ? 0.2 : 1.0;
    const int turns = quick ? 1 : 4;
    Echo ours, plain;
    const auto keepBest = [](Echo& best, const Echo& run) {
        best.rate = std::max(best.rate, run.rate);
        if (run.cpuPerTrip > 0 && (best.cpuPerTrip == 0 || run.cpuPerTrip < best.cpuPerTrip))
            best.cpuPerTrip = run.cpuPerTrip;
    };
    const auto runOurs = [&] {
        EchoKS server;
        server.ListenStart(0, 0);
        keepBest(ours, EchoRate(server.GetListenPort(), 100, seconds));
    };
    const auto runPlain = [&] {
        PlainEcho server;
        keepBest(plain, EchoRate(server.Port(), 100, seconds));
    };
    // Each goes first in every other turn.
    for (int turn = 0; turn < turns; ++turn) {
        if (turn % 2 == 0) {
            runOurs();
            runPlain();
        } else {
            runPlain();
            runOurs();
        }
    }
    std::printf("%-44s %12.0f msg/s   %.2f us of processor each\n", "protocol socket echo, 1 KB frames, 100 conn.",
                ours.rate, ours.cpuPerTrip * 1e6);
    std::printf("%-44s %12.0f msg/s   %.2f us of processor each\n", "blocking echo, same frames and clients",
                plain.rate, plain.cpuPerTrip * 1e6);
    std::printf("%-44s %12.2f      goal >= 1.00\n", "protocol socket / blocking echo", ours.rate / plain.rate);
    std::printf("%-44s %12.2f\n", "the same in processor time per message",
                ours.cpuPerTrip > 0 ? plain.cpuPerTrip / ours.cpuPerTrip : 0.0);
    return 0;
}
