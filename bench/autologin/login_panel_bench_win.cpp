// From the sign-in's "login_success" to the panel showing the member's tree, under Wine against
// the stand-in service with its demo member: the container starts the component, whose data
// manager asks the client-processing server for the list, and the panel fills its tree and opens.
// The reference, alternately in the same run: a plain program that asks the same server for the
// same list over a blocking socket and shows it in a plain tree view. Run by
// run_login_panel_bench.sh (it builds the service when missing).
//   login_panel_bench.exe [--quick]
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "autologin/autologin_store.h"
#include "autologin/server_list.h"
#include "container/container_dlg.h"
#include "framework/app.h"
#include "tests/autologin/data_mgr_fixture_win.h"
#include "tests/support/import_hook_win.h"
#include "tests/support/raw_peer.h"
#include "util/utility_lib.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kGoal = 1.5;
constexpr int kTreeControl = 22000;

// Wine has no list of shell windows, which the panel's browser watcher says in a box once its
// first list is shown; a user answers it at once, and so does this.
int WINAPI AnswerBox(HWND, LPCSTR, LPCSTR, UINT flags)
{
    return (flags & 0xF) == MB_YESNO ? IDNO : IDOK;
}

class Bus : public CKSMPCommandHandler {
public:
    Bus() { SetHandlerName("LOGIN_PANEL_BENCH"); }
    int OnExecute(CKSMPParser*) override { return 1; }
};

// Dispatches messages until done() holds, looking after every message; false after the limit.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    MSG msg;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

void PumpFor(std::chrono::milliseconds time)
{
    PumpUntil([] { return false; }, time);
}

// The items a tree shows for the list: groups, entries, and the placeholder of an empty group.
int ShownItems(const CAutoLoginStore& store)
{
    int items = 0;
    for (const auto& [name, group] : store.Groups())
        items += 1 + std::max<int>(1, static_cast<int>(group.entries.size()));
    return items;
}

// The member's list from the client-processing server over a blocking socket, as the data
// manager asks for it; false when it does not come whole.
bool AskList(std::uint16_t cpPort, CAutoLoginStore& store)
{
    nettest::RawPeer peer;
    CKSMPParser request("ATLN_DATA_MGR", "cpsvr", "req_autologin");
    request.SetString("skey", altest::kClientKey);
    request.SetString("uid", altest::kDemoUser);
    CKSMPParser answer;
    if (!peer.Connect(cpPort) || !peer.Ask(request, answer, 10000)) return false;
    peer.Close();
    std::vector<autologin::LoadProblem> problems;
    return autologin::LoadServerList(answer, store, problems);
}

// One sign-in's success to the open panel with its whole tree painted: seconds, or -1.
double PanelRound(Bus& bus, std::uint16_t cpPort, int expectedItems)
{
    CContainerDlg dialog;
    if (!dialog.Create()) return -1;
    // Registered after the container's own sign-in dialog, it answers the data manager.
    altest::ClientLsinStub lsin(cpPort);
    PumpFor(std::chrono::milliseconds(200));
    HWND tree = nullptr;
    const auto shown = [&] {
        if (dialog.Components().empty()) return false;
        tree = GetDlgItem(static_cast<HWND>(dialog.Components().front().window), kTreeControl);
        return tree && IsWindowVisible(tree) &&
               static_cast<int>(SendMessageA(tree, TVM_GETCOUNT, 0, 0)) == expectedItems;
    };
    const auto start = Clock::now();
    CKSMPParser success("LOGIN_PANEL_BENCH", "CONTAINER_DLG", "login_success");
    bus.Execute(&success, 1);
    const bool ok = PumpUntil(shown, std::chrono::seconds(20));
    // Everything waiting to be painted is painted: the container's frame and background too.
    if (ok) RedrawWindow(dialog.Hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    DestroyWindow(dialog.Hwnd());
    PumpFor(std::chrono::milliseconds(100));
    return ok ? seconds : -1;
}

// The same list asked for over a blocking socket and shown in a plain tree view: seconds, or -1.
double PlainRound(std::uint16_t cpPort, int expectedItems)
{
    const auto start = Clock::now();
    CAutoLoginStore store;
    if (!AskList(cpPort, store)) return -1;
    HWND host = CreateWindowExA(0, "STATIC", "plain", WS_POPUP | WS_VISIBLE, 700, 40, 260, 600, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    HWND tree = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, 0, 0, 260, 600, host,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    TVINSERTSTRUCTA insert{};
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    for (const auto& [name, group] : store.Groups()) {
        insert.hParent = TVI_ROOT;
        insert.item.pszText = const_cast<char*>(name.c_str());
        auto parent = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
        insert.hParent = parent;
        for (const auto& [url, entry] : group.entries) {
            insert.item.pszText = const_cast<char*>(entry.desc.c_str());
            SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
        }
        if (group.entries.empty()) {
            insert.item.pszText = const_cast<char*>("-");
            SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
        }
    }
    RedrawWindow(host, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const bool ok = static_cast<int>(SendMessageA(tree, TVM_GETCOUNT, 0, 0)) == expectedItems;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    DestroyWindow(host);
    return ok ? seconds : -1;
}

// The list as the service holds it, for the count of items both trees must show.
int ExpectedItems(std::uint16_t cpPort)
{
    CAutoLoginStore store;
    return AskList(cpPort, store) ? ShownItems(store) : -1;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 && std::strcmp(argv[1], "--quick") == 0 ? 2 : 9;
    fw::App::InitCommonControls();
    WSADATA winsock{};
    if (WSAStartup(MAKEWORD(2, 2), &winsock) != 0) return 1;
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    const std::string user = std::string(base) + "kelvara_login_panel_bench_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(user.c_str(), nullptr);
    SetEnvironmentVariableA("KELVARA_USERDATA", user.c_str());
    // The first-run question would wait for an answer.
    CUtilityLib::WriteRegistry(HKEY_CURRENT_USER, "Software\\Kelvara\\Kelvara", "FirstRun", 1);
    CKSMPCommandHandler::SetGlobalString("USER_ID", altest::kDemoUser);

    StandInService service;
    if (!service.Start()) {
        std::fprintf(stderr, "login_panel_bench: the stand-in service did not start\n");
        return 1;
    }
    // The member signed in on the synchronisation server, as the sign-in leaves it.
    altest::SyncSession sync(service.Port("sync"));
    const std::uint16_t cpPort = service.Port("cp");
    const int expectedItems = ExpectedItems(cpPort);
    // Loaded once here, as the container loads it, so that its boxes are answered.
    HMODULE component = LoadLibraryA("KelvaraComp.dll");
    if (!sync.SignedIn() || expectedItems <= 0 || !component) {
        std::fprintf(stderr, "login_panel_bench: no signed-in member, list or component\n");
        return 1;
    }
    auto boxes = std::make_unique<wintest::ImportHook>(component, "user32.dll", "MessageBoxA",
                                                       reinterpret_cast<void*>(&AnswerBox));
    Bus bus;

    // Alternately, so that a busy spell of the machine falls on both; a first round of each warms up.
    std::vector<double> panel, plain;
    for (int round = 0; round <= rounds; ++round) {
        const double p = PanelRound(bus, cpPort, expectedItems);
        const double q = PlainRound(cpPort, expectedItems);
        if (p < 0 || q < 0) {
            std::fprintf(stderr, "login_panel_bench: round %d failed (panel %s, plain %s)\n", round,
                         p < 0 ? "no" : "ok", q < 0 ? "no" : "ok");
            return 1;
        }
        if (round == 0) continue;
        panel.push_back(p);
        plain.push_back(q);
    }
    const double panelMs = Median(panel) * 1e3, plainMs = Median(plain) * 1e3;
    const double panelBest = *std::min_element(panel.begin(), panel.end()) * 1e3;
    const double plainBest = *std::min_element(plain.begin(), plain.end()) * 1e3;
    std::printf("login_panel_items %d\n", expectedItems);
    std::printf("login_panel_median_ms %.2f\n", panelMs);
    std::printf("plain_list_tree_median_ms %.2f\n", plainMs);
    std::printf("\"login_success\" to the panel's tree: median %.1f ms (best %.1f) over %d rounds; the list in a plain "
                "tree view: median %.1f ms (best %.1f): x%.2f (goal <= %.1f)\n",
                panelMs, panelBest, rounds, plainMs, plainBest, panelMs / plainMs, kGoal);
    boxes.reset();
    FreeLibrary(component);
    CUtilityLib::SHDeleteDirectoryAll(user);
    return 0;
}
