// Throughput of the client socket window under Wine: 64 KB message frames over loopback from
// the native peer (socket_bench_peer), against a minimal WSAAsyncSelect receiver with the same
// read size and a blocking recv loop, all in the same run; and message frames per second for
// 100-byte messages. Usage: clientsocket_bench.exe <peer port> [--quick]
#include <winsock2.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "container/clientsocket/ksmp_socket_wnd.h"
#include "protocol/ksmp_frame.h"

namespace {

using Clock = std::chrono::steady_clock;
// 81920 bytes, the "80 KB" of the printed labels: the read size of the minimal and the blocking
// receivers.
constexpr int kReadSize = 81920;

struct Result {
    double seconds = 0;
    unsigned long long bytes = 0;
    unsigned long long frames = 0;
    // Bytes over 2^20 over seconds; 2048 frames of 65536 bytes in 2 s give 128 MiB / 2 s = 64
    // MiB/s.
    double MiBps() const { return static_cast<double>(bytes) / (1 << 20) / seconds; }
};

// The request's payload: payload size, frame count, raw flag.
std::string RequestNumbers(std::uint32_t payload, std::uint32_t count, std::uint32_t raw)
{
    // Twelve bytes, each number least significant byte first: payload 65536 (0x10000) becomes 00
    // 00 01 00.
    std::string numbers(12, '\0');
    for (int i = 0; i < 4; ++i) {
        numbers[i] = static_cast<char>(payload >> (8 * i));
        numbers[4 + i] = static_cast<char>(count >> (8 * i));
        numbers[8 + i] = static_cast<char>(raw >> (8 * i));
    }
    return numbers;
}

// The request as one stream frame on the wire, for the receivers that do not frame.
std::string Request(std::uint32_t payload, std::uint32_t count, std::uint32_t raw)
{
    const std::string numbers = RequestNumbers(payload, count, raw);
    std::string wire;
    // The plain receivers have no framing of their own, so they write this prepared frame to the
    // socket themselves; they ask with raw flag 1, the window with raw flag 0.
    ksmp::AppendFrame(wire, ksmp::kKindData, ksmp::kSubKindStream, numbers.data(), numbers.size());
    return wire;
}

// The done flag is set by a handler inside DispatchMessageA and checked before each GetMessageA,
// so the loop ends after the message that set it; it has no timeout and also stops when
// GetMessageA returns 0 or -1.
void PumpUntil(const bool& done)
{
    MSG msg;
    while (!done && GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
}

class CountingWnd : public CKSMPSocketWnd {
public:
    CountingWnd(std::uint32_t payload, std::uint32_t count) : m_request(RequestNumbers(payload, count, 0))
    {
        CreateSocketWindow("", false);
    }
    ~CountingWnd() override { Destroy(); }
    // The request goes out as soon as the connection opens; the peer only starts sending after it.
    void OnSocketOpened(unsigned id, void*) override
    {
        SendStream(id, m_request.data(), static_cast<int>(m_request.size()), 0);
    }
    // Each delivered message counts as one frame, which gives the frames-per-second figure for
    // 100-byte messages.
    void OnDataReceived(unsigned, const char*, int length, void*) override
    {
        result.bytes += static_cast<unsigned>(length);
        ++result.frames;
    }
    // The peer closing the connection is the end of a run.
    void OnSocketClosed(unsigned, int, int, void*) override { done = true; }
    Result result;
    bool done = false;

private:
    std::string m_request;
};

Result RunClientSocket(std::uint16_t port, std::uint32_t payload, std::uint32_t count)
{
    CountingWnd wnd(payload, count);
    // The clock starts before the connection, as in RunMinimal and RunBlocking, so all three times
    // include connecting.
    const auto start = Clock::now();
    // A failed connection returns a Result with zero seconds, which Best skips.
    if (!wnd.ConnectHost("127.0.0.1", port, nullptr)) return {};
    PumpUntil(wnd.done);
    wnd.result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return wnd.result;
}

// The smallest receiver on window messages: one recv of the read size per read notice.
struct MinimalReceiver {
    SOCKET socket = INVALID_SOCKET;
    std::string request;
    bool sent = false;
    bool done = false;
    Result result;
    char buffer[kReadSize];
};
// The window procedure reaches the receiver only through this pointer; it is set only while
// RunMinimal runs, and when it is null every message goes to DefWindowProcA.
MinimalReceiver* g_minimal = nullptr;
constexpr UINT kMinimalMessage = WM_USER + 77;

LRESULT CALLBACK MinimalProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message != kMinimalMessage || !g_minimal) return DefWindowProcA(hwnd, message, wParam, lParam);
    MinimalReceiver& r = *g_minimal;
    switch (WSAGETSELECTEVENT(lParam)) {
    case FD_WRITE:
        // The first FD_WRITE comes once the connection is made; sent keeps any later FD_WRITE from
        // sending the request a second time.
        if (!r.sent) r.sent = send(r.socket, r.request.data(), static_cast<int>(r.request.size()), 0) > 0;
        break;
    case FD_READ: {
        // One recv per notice; Winsock posts another FD_READ while data remains, so no loop is
        // needed here.
        const int got = recv(r.socket, r.buffer, kReadSize, 0);
        if (got > 0) r.result.bytes += static_cast<unsigned>(got);
        break;
    }
    case FD_CLOSE: {
        // Bytes may still be buffered when the close notice comes: they are read until recv
        // returns 0 or an error.
        int got;
        while ((got = recv(r.socket, r.buffer, kReadSize, 0)) > 0) r.result.bytes += static_cast<unsigned>(got);
        r.done = true;
        break;
    }
    default:
        break;
    }
    return 0;
}

Result RunMinimal(std::uint16_t port, std::uint32_t payload, std::uint32_t count)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = &MinimalProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KelvaraBenchMinimalReceiver";
    RegisterClassA(&wc);
    // A message-only window: it gets the posted socket notices and is never shown.
    HWND hwnd = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    // On the heap because the receiver holds an 80 KB buffer.
    auto receiver = std::make_unique<MinimalReceiver>();
    receiver->request = Request(payload, count, 1);
    g_minimal = receiver.get();
    receiver->socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // WSAAsyncSelect makes the socket non-blocking, so the connect below returns at once and its
    // outcome arrives as notices during PumpUntil.
    WSAAsyncSelect(receiver->socket, hwnd, kMinimalMessage, FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    a.sin_port = htons(port);
    const auto start = Clock::now();
    connect(receiver->socket, reinterpret_cast<sockaddr*>(&a), sizeof a);
    PumpUntil(receiver->done);
    receiver->result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    closesocket(receiver->socket);
    DestroyWindow(hwnd);
    g_minimal = nullptr;
    return receiver->result;
}

Result RunBlocking(std::uint16_t port, std::uint32_t payload, std::uint32_t count)
{
    Result result;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    a.sin_port = htons(port);
    const auto start = Clock::now();
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return result;
    const std::string request = Request(payload, count, 1);
    send(s, request.data(), static_cast<int>(request.size()), 0);
    // Static, to keep 80 KB off the stack.
    static char buffer[kReadSize];
    int got;
    while ((got = recv(s, buffer, kReadSize, 0)) > 0) result.bytes += static_cast<unsigned>(got);
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    closesocket(s);
    return result;
}

template <class Run>
Result Best(int rounds, Run run)
{
    Result best;
    for (int i = 0; i < rounds; ++i) {
        const Result r = run();
        // Keeps the round with the highest throughput; rounds with zero seconds are left out, and
        // if every round fails the result stays all zero.
        if (r.seconds > 0 && (best.seconds == 0 || r.MiBps() > best.MiBps())) best = r;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: clientsocket_bench <peer port> [--quick]\n");
        return 2;
    }
    const auto port = static_cast<std::uint16_t>(std::atoi(argv[1]));
    const bool quick = argc > 2 && std::strcmp(argv[2], "--quick") == 0;
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);

    // A large run moves 2048 × 64 KB = 128 MiB (64 × 64 KB = 4 MiB quick); the small one 200000 ×
    // 100 bytes = 20,000,000 bytes.
    const std::uint32_t bigCount = quick ? 64 : 2048, smallCount = quick ? 2000 : 200000;
    const int rounds = quick ? 1 : 5;
    // Each receiver runs all its rounds before the next one starts.
    const Result window = Best(rounds, [&] { return RunClientSocket(port, 65536, bigCount); });
    const Result minimal = Best(rounds, [&] { return RunMinimal(port, 65536, bigCount); });
    const Result blocking = Best(rounds, [&] { return RunBlocking(port, 65536, bigCount); });
    const Result small = Best(rounds, [&] { return RunClientSocket(port, 100, smallCount); });

    std::printf("%-52s %10.1f MiB/s  (%llu frames)\n", "client socket window, 64 KB message frames", window.MiBps(),
                window.frames);
    std::printf("%-52s %10.1f MiB/s\n", "minimal WSAAsyncSelect receiver, 80 KB reads", minimal.MiBps());
    std::printf("%-52s %10.1f MiB/s\n", "blocking recv loop, 80 KB reads", blocking.MiBps());
    // The window's throughput as a share of the minimal receiver's, to stay at or above 0.80.
    std::printf("%-52s %10.2f    goal >= 0.80\n", "client socket / minimal WSAAsyncSelect receiver",
                window.MiBps() / minimal.MiBps());
    std::printf("%-52s %10.2f\n", "minimal WSAAsyncSelect receiver / blocking recv", minimal.MiBps() / blocking.MiBps());
    std::printf("%-52s %10.0f frames/s  (%llu frames)\n", "client socket window, 100-byte messages",
                static_cast<double>(small.frames) / small.seconds, small.frames);
    WSACleanup();
    return 0;
}
