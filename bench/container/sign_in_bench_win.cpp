// Sign-in time under Wine against the local stand-in service: from a press of 로그인 in the
// sign-in dialog to "login_success", against a minimal blocking Winsock client that makes the
// same five request/answer round trips to the same servers, alternately in the same run.
// Usage: sign_in_bench.exe <login server port> [--quick]    (run_sign_in_bench.sh runs both)
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/global_info.h"
#include "container/container_resource.h"
#include "container/login_dlg.h"
#include "container/option_manager.h"
#include "container/sign_in_rules.h"
#include "protocol/ksmp_frame.h"
#include "protocol/ksmp_parser.h"

namespace {

using Clock = std::chrono::steady_clock;
// The account both clients sign in with.
const char* const kUser = "demo@kelvara.test";
const char* const kPassword = "demo1234";

// Stands in for the main dialog: notes the success.
class Host : public CKSMPCommandHandler {
public:
    Host()
    {
        // A hidden popup window serves as parent for the option manager and the dialogs.
        window = CreateWindowExA(0, "STATIC", "bench", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        SetHandlerName("CONTAINER_DLG");
        options.Create(window);
        // The user setting options are loaded once, before any sign-in.
        CKSMPParser load("bench", "OPTION_MANAGER", "load_option");
        load.SetString("config_type", "USER_SETTING_OPTION_INFO");
        Execute(&load, 1);
    }
    ~Host() override
    {
        options.Destroy();
        DestroyWindow(window);
    }
    int OnExecute(CKSMPParser* message) override
    {
        // Only login_success is noted; every message is answered with 1.
        if (message->GetCommand() == "login_success") signedIn = true;
        return 1;
    }
    HWND window = nullptr;
    COptionManager options;
    bool signedIn = false;
};

bool PumpUntil(const bool& flag, int timeoutMs)
{
    // The wait is at most 10 ms per pass and the deadline is checked between passes, so a timeout
    // can come a little after timeoutMs.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    MSG msg;
    while (!flag) {
        if (Clock::now() > deadline) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return true;
}

// One sign-in through the dialog: seconds from the press to "login_success", or -1.
double DialogSignIn(Host& host)
{
    // Cleared first so a success from an earlier round cannot end this wait.
    host.signedIn = false;
    CLoginDlg dialog;
    dialog.Create(host.window);
    HWND hwnd = dialog.Hwnd();
    // Both fields are filled before the clock starts, so only the press onward is timed.
    SendMessageA(GetDlgItem(hwnd, IDC_LOGIN_ID), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kUser));
    SendMessageA(GetDlgItem(hwnd, IDC_LOGIN_PASSWORD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kPassword));
    const auto start = Clock::now();
    SendMessageA(GetDlgItem(hwnd, IDC_LOGIN_SIGNIN), BM_CLICK, 0, 0);
    // Twenty seconds without login_success count as a failed sign-in.
    if (!PumpUntil(host.signedIn, 20000)) return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The minimal client: blocking sockets, one frame out and one frame back per round trip.
class Connection {
public:
    Connection(const std::string& host, int port)
    {
        m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<u_short>(port));
        address.sin_addr.s_addr = inet_addr(host.c_str());
        // m_ok is true only when the socket was made and connected; otherwise each RoundTrip fails
        // at once.
        m_ok = m_socket != INVALID_SOCKET && connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Connection()
    {
        if (m_socket != INVALID_SOCKET) closesocket(m_socket);
    }
    // Sends the request and reads the answer; false when either fails.
    bool RoundTrip(const CKSMPParser& request, CKSMPParser& answer)
    {
        if (!m_ok) return false;
        const std::string text = request.GetPacketText();
        std::string wire;
        // text.size() + 1 puts the terminating zero byte in the payload.
        ksmp::AppendFrame(wire, ksmp::kKindData, ksmp::kSubKindMessage, text.c_str(), text.size() + 1);
        if (send(m_socket, wire.data(), static_cast<int>(wire.size()), 0) != static_cast<int>(wire.size())) return false;
        char header[ksmp::kFrameHeaderSize];
        ksmp::FrameHeader frame;
        // A recv can return fewer bytes than asked for, so ReadAll loops until the whole header
        // has come.
        if (!ReadAll(header, sizeof header) || !ksmp::ReadFrameHeader(header, frame)) return false;
        // A length above the limit fails before the payload buffer is allocated.
        if (frame.length > ksmp::kMaxReceivedPayload) return false;
        std::string payload(frame.length, '\0');
        if (!ReadAll(payload.data(), payload.size())) return false;
        ksmp::XorPayload(payload.data(), payload.size());
        // An answer without fields ("connect") ends right after its "?": the header is enough.
        answer.SetPacketData(payload.c_str());
        // An answer counts only when its command could be read.
        return !answer.GetCommand().empty();
    }

private:
    bool ReadAll(char* out, std::size_t size)
    {
        std::size_t got = 0;
        while (got < size) {
            const int n = recv(m_socket, out + got, static_cast<int>(size - got), 0);
            // Both a closed connection (0) and SOCKET_ERROR end the read with false.
            if (n <= 0) return false;
            got += static_cast<std::size_t>(n);
        }
        return true;
    }
    SOCKET m_socket = INVALID_SOCKET;
    bool m_ok = false;
};

CKSMPParser Request(const char* to, const char* command)
{
    // Every request carries the client key and the user.
    CKSMPParser request("CLIENT_LSIN", to, command);
    request.SetString("skey", signin::kClientKey);
    request.SetString("uid", kUser);
    return request;
}

// The five round trips; seconds, or -1. The synchronisation connection is handed back open,
// as the dialog keeps its own.
double MinimalSignIn(int loginPort, std::unique_ptr<Connection>& kept)
{
    // The clock covers all four connections as well as the five round trips.
    const auto start = Clock::now();
    CKSMPParser answer;
    std::string cpHost, mgrHost, syncHost;
    int cpPort = 0, mgrPort = 0, syncPort = 0;
    {
        Connection login("127.0.0.1", loginPort);
        // The login server's answer gives the addresses of the next two servers; anything but
        // return "100" fails the run.
        if (!login.RoundTrip(Request("lnsvr", "req_svrinfo"), answer) || answer.GetReturnString() != "100") return -1;
        cpHost = answer.GetString("CPSVR_IP");
        cpPort = answer.GetInt("CPSVR_PORT");
        mgrHost = answer.GetString("syncmgr_ip");
        mgrPort = answer.GetInt("syncmgr_port");
    }
    {
        Connection cp(cpHost, cpPort);
        CKSMPParser signIn = Request("cpsvr", "req_lsin");
        signIn.SetString("passwd", kPassword);
        if (!cp.RoundTrip(signIn, answer) || answer.GetReturnString() != "100") return -1;
        // Two round trips on the same connection: the sign-in, then req_expire, which is checked
        // as the number 100.
        if (!cp.RoundTrip(Request("cpsvr", "req_expire"), answer) || answer.GetReturnInt() != 100) return -1;
    }
    {
        Connection manager(mgrHost, mgrPort);
        if (!manager.RoundTrip(Request("SYNCMGRSVR", "SYNCSVR_INFO"), answer) || answer.GetReturnInt() != 100) return -1;
        syncHost = answer.GetString("syncsvr_ip");
        syncPort = answer.GetInt("syncsvr_port");
    }
    // The sync connection goes into the caller's pointer and stays open after the return, as the
    // dialog's does; main drops it at the start of the next round.
    kept = std::make_unique<Connection>(syncHost, syncPort);
    if (!kept->RoundTrip(Request("SYNCSVR", "connect"), answer) || answer.GetReturnInt() != 100) return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Takes the upper middle value: for 4 values the one at index 2; the rounds give 25 or 3 values,
// an odd count, so it is the true median.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: sign_in_bench.exe <login server port> [--quick]\n");
        return 2;
    }
    const int loginPort = std::atoi(argv[1]);
    // --quick gives 3 rounds, else 25.
    const int rounds = argc > 2 && std::strcmp(argv[2], "--quick") == 0 ? 3 : 25;
    WSADATA data{};
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return 1;
    // A private user store that names the service.
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    // Named after the process id, so runs at the same time do not share a store.
    const std::string store = std::string(base) + "kelvara_sign_in_bench_" + std::to_string(GetCurrentProcessId());
    SetEnvironmentVariableA("KELVARA_USERDATA", store.c_str());
    theGlobal.WritePrivateString("LOGIN_SVR", "Host", "127.0.0.1", "SERVER_INFO");
    theGlobal.WritePrivateInt("LOGIN_SVR", "Port", loginPort, "SERVER_INFO");

    std::vector<double> dialog, minimal;
    {
        // In its own block so the option manager and window are destroyed before the figures are
        // printed.
        Host host;
        // One of each first, unmeasured: the first connections and the first window are slower.
        std::unique_ptr<Connection> kept;
        // A failure here most likely means the service is not on that port, and the run ends with
        // 1.
        if (DialogSignIn(host) < 0) {
            std::fprintf(stderr, "sign_in_bench: the dialog did not sign in; is the service on port %d?\n", loginPort);
            return 1;
        }
        if (MinimalSignIn(loginPort, kept) < 0) {
            std::fprintf(stderr, "sign_in_bench: the minimal client did not sign in\n");
            return 1;
        }
        for (int i = 0; i < rounds; ++i) {
            // Closes the previous round's sync connection, so only one is open at a time.
            kept.reset();
            // The dialog and the minimal client alternate within a round so both meet about the
            // same load; any failure ends the run.
            const double d = DialogSignIn(host);
            const double m = MinimalSignIn(loginPort, kept);
            if (d < 0 || m < 0) {
                std::fprintf(stderr, "sign_in_bench: round %d failed\n", i);
                return 1;
            }
            dialog.push_back(d);
            minimal.push_back(m);
        }
    }
    const double d = Median(dialog), m = Median(minimal);
    std::printf("sign-in, press to login_success (median of %d)   %8.2f ms\n", rounds, d * 1000);
    std::printf("minimal Winsock client, same 5 round trips       %8.2f ms\n", m * 1000);
    // Dialog time over minimal-client time, to stay at or below 1.5.
    std::printf("ratio                                              %8.2fx   (goal <= 1.5x)\n", d / m);
    SetEnvironmentVariableA("KELVARA_USERDATA", nullptr);
    WSACleanup();
    return 0;
}
