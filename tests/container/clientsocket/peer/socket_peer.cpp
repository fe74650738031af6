// A scripted TCP peer for the client socket tests, over the raw test peer of tests/support: a
// separate process on 127.0.0.1 that does what its command line says, one step per argument
// after the first (the file it reports to, line by line; the test reads it while the peer runs):
//   listen | listen-full      listen on a free port (full: a backlog that is already full, so
//                             that connects are never answered); prints "PORT <n>"
//   accept                    takes the next connection (earlier ones stay open)
//   connect:<port>            connects instead of listening
//   send:<hex>                sends the bytes
//   big:<n>                   sends a message frame of n bytes 'q' (and the NUL)
//   sleep:<ms>
//   recv:<n>                  reads exactly n bytes; prints "RECV <hex>" (or "EOF <hex>" early)
//   drain                     reads to the end; prints "EOF <hex>"
//   sum:<n>                   reads exactly n bytes; prints "SUM <count> <FNV-1a of them>"
//   close | reset             ends the connection gracefully, or with a reset
//   wait                      stays until the test ends it
#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/raw_peer.h"
#include "tests/support/wire_frames.h"

namespace {

constexpr int kStepLimitMs = 60000;

nettest::RawListener g_listener;
std::unique_ptr<nettest::RawPeer> g_connection = std::make_unique<nettest::RawPeer>();
// Earlier connections stay open until the peer ends: steps act on the latest one.
std::vector<std::unique_ptr<nettest::RawPeer>> g_earlier;
std::vector<std::unique_ptr<nettest::RawPeer>> g_fillers;
HANDLE g_report = INVALID_HANDLE_VALUE;

void Say(const std::string& line)
{
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(g_report, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::uint32_t Fnv1a(const std::string& bytes)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : bytes) hash = (hash ^ c) * 16777619u;
    return hash;
}

bool Listen(bool full)
{
    if (!g_listener.Listen(0, full ? 0 : 5)) return false;
    if (full) {
        // Fill the accept queue; later connects get no answer.
        for (int i = 0; i < 4; ++i) {
            auto filler = std::make_unique<nettest::RawPeer>(ksmp::net::OpenTcp());
            ksmp::net::ConnectStart(filler->Handle(), nettest::Loopback(), g_listener.Port());
            g_fillers.push_back(std::move(filler));
            // Time for this connect to land in the queue before the next: nothing here is told when it has.
            Sleep(100);
        }
    }
    Say("PORT " + std::to_string(g_listener.Port()));
    return true;
}

// Exactly n bytes, or what came before the stream ended (ended is then set).
std::string Receive(std::size_t wanted, bool& ended)
{
    const std::string got = g_connection->Read(wanted, kStepLimitMs);
    ended = got.size() < wanted;
    return got;
}

}  // namespace

int main(int argc, char** argv)
{
    // A peer left behind by a failed test must not outlive it for long.
    CreateThread(nullptr, 0, [](void*) -> DWORD {
        Sleep(60000);
        ExitProcess(3);
    }, nullptr, 0, nullptr);
    ksmp::net::Startup();
    if (argc < 2) return 2;
    g_report = CreateFileA(argv[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    for (int i = 2; i < argc; ++i) {
        const std::string step = argv[i];
        const std::size_t colon = step.find(':');
        const std::string verb = step.substr(0, colon);
        const char* arg = colon == std::string::npos ? "" : argv[i] + colon + 1;
        if (verb == "listen" || verb == "listen-full") {
            if (!Listen(verb == "listen-full")) return 2;
        } else if (verb == "accept") {
            g_earlier.push_back(std::move(g_connection));
            g_connection = std::make_unique<nettest::RawPeer>(g_listener.Accept(kStepLimitMs));
        } else if (verb == "connect") {
            g_earlier.push_back(std::move(g_connection));
            g_connection = std::make_unique<nettest::RawPeer>();
            Say(g_connection->Connect(static_cast<std::uint16_t>(std::atoi(arg))) ? "CONNECTED" : "REFUSED");
        } else if (verb == "send") {
            g_connection->SendBytes(nettest::Unhex(arg));
        } else if (verb == "big") {
            // A message frame of n bytes 'q' and the NUL, too long for a command line in hex.
            g_connection->SendBytes(nettest::MessageFrame(std::string(static_cast<std::size_t>(std::atoi(arg)), 'q')));
        } else if (verb == "sleep") {
            Sleep(static_cast<DWORD>(std::atoi(arg)));
        } else if (verb == "recv") {
            bool ended = false;
            const std::string got = Receive(static_cast<std::size_t>(std::atoi(arg)), ended);
            Say((ended ? "EOF " : "RECV ") + nettest::Hex(got));
        } else if (verb == "sum") {
            bool ended = false;
            const std::string got = Receive(static_cast<std::size_t>(std::atoll(arg)), ended);
            Say("SUM " + std::to_string(got.size()) + " " + std::to_string(Fnv1a(got)));
        } else if (verb == "drain") {
            g_connection->WaitClosed(kStepLimitMs);
            Say("EOF " + nettest::Hex(g_connection->Read(std::string::npos, 0)));
        } else if (verb == "close") {
            g_connection->Close();
        } else if (verb == "reset") {
            linger hard{1, 0};
            setsockopt(static_cast<SOCKET>(g_connection->Handle()), SOL_SOCKET, SO_LINGER,
                       reinterpret_cast<const char*>(&hard), sizeof hard);
            g_connection->Close();
        } else if (verb == "wait") {
            Sleep(INFINITE);
        }
    }
    Say("DONE");
    return 0;
}
