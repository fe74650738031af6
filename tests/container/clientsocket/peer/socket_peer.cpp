// A scripted TCP peer for the client socket tests: a separate process on 127.0.0.1 that does
// what its command line says, one step per argument after the first (the file it reports to,
// line by line; the test reads it while the peer runs):
//   listen | listen-full      listen on a free port (full: a backlog that is already full, so
//                             that connects are never answered); prints "PORT <n>"
//   accept                    takes the next connection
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

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "protocol/ksmp_frame.h"
#include "tests/container/clientsocket/hex_text.h"

namespace {

SOCKET g_listener = INVALID_SOCKET;
SOCKET g_connection = INVALID_SOCKET;
std::vector<SOCKET> g_fillers;
HANDLE g_report = INVALID_HANDLE_VALUE;

void Say(const std::string& line)
{
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(g_report, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string Unhex(const char* text)
{
    std::string out;
    for (std::size_t i = 0; text[i] && text[i + 1]; i += 2) {
        const char pair[3] = {text[i], text[i + 1], 0};
        out += static_cast<char>(std::strtoul(pair, nullptr, 16));
    }
    return out;
}

std::uint32_t Fnv1a(const std::string& bytes)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : bytes) hash = (hash ^ c) * 16777619u;
    return hash;
}

sockaddr_in Loopback(unsigned short port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

bool Listen(bool full)
{
    g_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = Loopback(0);
    if (bind(g_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
    if (listen(g_listener, full ? 0 : 5) != 0) return false;
    int size = sizeof a;
    getsockname(g_listener, reinterpret_cast<sockaddr*>(&a), &size);
    if (full) {
        // Fill the accept queue; later connects get no answer.
        for (int i = 0; i < 4; ++i) {
            SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            u_long nonBlocking = 1;
            ioctlsocket(s, FIONBIO, &nonBlocking);
            connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
            g_fillers.push_back(s);
            Sleep(100);
        }
    }
    Say("PORT " + std::to_string(ntohs(a.sin_port)));
    return true;
}

std::string Receive(std::size_t wanted, bool& ended)
{
    std::string got;
    char chunk[65536];
    ended = false;
    while (got.size() < wanted) {
        const int n = recv(g_connection, chunk, static_cast<int>(std::min<std::size_t>(sizeof chunk, wanted - got.size())), 0);
        if (n <= 0) {
            ended = true;
            break;
        }
        got.append(chunk, static_cast<std::size_t>(n));
    }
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
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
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
            g_connection = accept(g_listener, nullptr, nullptr);
        } else if (verb == "connect") {
            g_connection = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            sockaddr_in a = Loopback(static_cast<unsigned short>(std::atoi(arg)));
            Say(connect(g_connection, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 ? "CONNECTED" : "REFUSED");
        } else if (verb == "send") {
            const std::string bytes = Unhex(arg);
            send(g_connection, bytes.data(), static_cast<int>(bytes.size()), 0);
        } else if (verb == "big") {
            // A message frame of n bytes 'q' and the NUL, too long for a command line in hex.
            std::string text(static_cast<std::size_t>(std::atoi(arg)), 'q');
            text += '\0';
            std::string wire;
            ksmp::AppendFrame(wire, ksmp::kKindData, ksmp::kSubKindMessage, text.data(), text.size());
            send(g_connection, wire.data(), static_cast<int>(wire.size()), 0);
        } else if (verb == "sleep") {
            Sleep(static_cast<DWORD>(std::atoi(arg)));
        } else if (verb == "recv") {
            bool ended = false;
            const std::string got = Receive(static_cast<std::size_t>(std::atoi(arg)), ended);
            Say((ended ? "EOF " : "RECV ") + Hex(got));
        } else if (verb == "sum") {
            bool ended = false;
            const std::string got = Receive(static_cast<std::size_t>(std::atoll(arg)), ended);
            Say("SUM " + std::to_string(got.size()) + " " + std::to_string(Fnv1a(got)));
        } else if (verb == "drain") {
            bool ended = false;
            Say("EOF " + Hex(Receive(static_cast<std::size_t>(-1), ended)));
        } else if (verb == "close") {
            shutdown(g_connection, SD_SEND);
            closesocket(g_connection);
        } else if (verb == "reset") {
            linger hard{1, 0};
            setsockopt(g_connection, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&hard), sizeof hard);
            closesocket(g_connection);
        } else if (verb == "wait") {
            Sleep(INFINITE);
        }
    }
    Say("DONE");
    return 0;
}
