// The data manager loading a 10,000-row "res_autologin" (about 1 MB) under Wine: from "init_mgr"
// until the list reaches "KELVARA_COMP", served over loopback by a socket window of this process;
// and the parse and load alone, to set against the native figure (run_wine_bench.sh).
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "autologin/autologin_data_mgr.h"
#include "autologin/server_list.h"
#include "bench/autologin/server_list_sample.h"
#include "bench/bench_harness.h"
#include "container/clientsocket/ksmp_socket_wnd.h"
#include "container/clientsocket/received_message.h"

namespace {

// Answers every "req_autologin" with the sample list.
class ListServer : public CKSMPSocketWnd {
public:
    // Keeps its own copy of the sample list, so every answer it sends is the same packet.
    explicit ListServer(const CKSMPParser& list) : m_list(list) { CreateSocketWindow("", false); }
    ~ListServer() override { Destroy(); }
    void OnDataReceived(unsigned socketId, const char* payload, int length, void*) override
    {
        CKSMPParser request;
        // Every payload that arrives is read into a request; only "req_autologin" gets the list
        // back, on the socket it came from, and any other command gets no reply.
        ksmp::ReadReceivedMessage(request, socketId, payload, length);
        if (request.GetCommand() == "req_autologin") SendSocket(socketId, &m_list, 0);
    }

private:
    CKSMPParser m_list;
};

class SignIn : public CKSMPCommandHandler {
public:
    // Handler named "CLIENT_LSIN", so the data manager's "get_cpsvr_info" reaches it; it carries
    // the port ListServer listens on.
    explicit SignIn(std::uint16_t port) : m_port(port) { SetHandlerName("CLIENT_LSIN"); }
    int OnExecute(CKSMPParser* message) override
    {
        // The message is filled in place with the loopback address and the listening port, which
        // sends the data manager's list request to this process.
        if (message->GetCommand() == "get_cpsvr_info") {
            message->SetString("cpsvr_ip", "127.0.0.1");
            message->SetInt("cpsvr_port", m_port);
            message->SetString("skey", "bench");
            message->SetString("uid", "bench@kelvara.test");
        }
        // Returns 1 for every command, including those it leaves untouched.
        return 1;
    }

private:
    std::uint16_t m_port;
};

class Component : public CKSMPCommandHandler {
public:
    Component() { SetHandlerName("KELVARA_COMP"); }
    int OnExecute(CKSMPParser* message) override
    {
        // Counts each list that reaches "KELVARA_COMP"; PumpUntil waits on this count.
        if (message->GetCommand() == "res_autologin") ++lists;
        return 1;
    }
    int lists = 0;
};

// Waits up to timeoutMs for lists to reach the count, returning false on timeout. Each pass waits
// at most 10 ms for input, then dispatches every queued message. The socket window and the data
// manager only act when their messages are dispatched on this thread, so without the pump the
// count would never rise.
bool PumpUntil(const Component& component, int lists, int timeoutMs)
{
    const DWORD end = GetTickCount() + static_cast<DWORD>(timeoutMs);
    while (component.lists < lists) {
        if (GetTickCount() > end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int rounds = quick ? 1 : 5;
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);

    const CKSMPParser list = albench::SampleList(100, 10000);
    const std::string text = list.GetPacketText();

    // The second field is the rounds: 1 with --quick and 5 otherwise.
    const bench::Options options{0, rounds};
    // Parse and load alone, under Wine, to set against the native figure.
    const double parseBest = bench::NanosPerLongCall(options, [&] {
        CKSMPParser answer;
        answer.SetPacketData(text.data(), text.size());
        CAutoLoginStore store;
        std::vector<autologin::LoadProblem> problems;
        bench::Keep(autologin::LoadServerList(answer, store, problems));
    });

    ListServer server(list);
    std::uint16_t port = 0;
    // The first port from 47000 to 47099 where ListenStart succeeds is the one handed to SignIn.
    for (port = 47000; port < 47100 && !server.ListenStart(port); ++port) {
    }
    SignIn signIn(port);
    Component component;
    CAutoLoginDataMgr manager;
    if (!manager.CreateManager()) return 1;
    bool arrived = true;
    // Each round sends "init_mgr" to the data manager and pumps until one more list has arrived
    // than before, with a 30 s limit.
    const double loadBest = bench::NanosPerLongCall(options, [&] {
        CKSMPParser init("KELVARA_COMP", "ATLN_DATA_MGR", "init_mgr");
        component.Execute(&init, 1);
        // The AND keeps a single timed-out round as a failure of the whole run.
        arrived = PumpUntil(component, component.lists + 1, 30000) && arrived;
    });
    if (!arrived) {
        std::printf("the list did not arrive\n");
        return 1;
    }
    // The sample has 100 group rows, so the count shows whether the manager's store holds the
    // whole list.
    std::printf("list of 10,000 rows: %zu bytes, %zu groups loaded\n", text.size(), manager.Store().Groups().size());
    std::printf("wine_parse_load_ns %.0f\n", parseBest);
    std::printf("wine_full_load_ns %.0f\n", loadBest);
    // Listening stops before WSACleanup.
    server.ListenStop();
    WSACleanup();
    return 0;
}
