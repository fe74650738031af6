// Filling the site tree with 10,000 entries in 200 groups under Wine, as the component window
// rebuilds it (empty it, add each group, then its entries; the tree hidden meanwhile), against a
// plain tree control of the same size filled with the same texts and pictures in the same run.
//   site_tree_fill_bench.exe [--quick]
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "autologin/site_tree.h"
#include "bench/bench_harness.h"
#include "framework/app.h"
#include "framework/window.h"

namespace {

constexpr int kGroups = 200;
constexpr int kEntriesPerGroup = 50;

struct Sample {
    std::string group;
    std::vector<std::pair<std::string, std::string>> entries;  // URL, description
};

// Korean and Latin names mixed, in no order, as a user's list comes.
std::vector<Sample> MakeSample()
{
    const char* words[] = {"쇼핑", "Bank", "뉴스", "mail", "게임", "Work", "여행", "2024", "카페", "Stock"};
    std::vector<Sample> groups(kGroups);
    for (int g = 0; g < kGroups; ++g) {
        groups[g].group = std::string(words[(g * 7) % 10]) + " " + std::to_string((g * 37) % kGroups);
        for (int e = 0; e < kEntriesPerGroup; ++e) {
            const int n = g * kEntriesPerGroup + e;
            groups[g].entries.emplace_back("https://site" + std::to_string(n) + ".example.com/login?r=" + std::to_string(n),
                                           std::string(words[(n * 3) % 10]) + " 사이트 " + std::to_string((n * 7919) % 10007));
        }
    }
    return groups;
}

class Host : public fw::Window {
public:
    CTreeCtrlEx* tree = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY && tree) {
            LRESULT result = 0;
            if (tree->ReflectNotify(*reinterpret_cast<const NMHDR*>(lParam), result)) return result;
        }
        return Default(message, wParam, lParam);
    }
};

HWND MakeTree(HWND parent, int id)
{
    return CreateWindowExA(0, WC_TREEVIEWA, "",
                           WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                           0, 0, 200, 300, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    const bench::Options options = bench::ParseOptions(argc, argv);
    fw::App::InitCommonControls();
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    SetEnvironmentVariableA("KELVARA_USERDATA", (std::string(temp) + "kelvara_site_tree_bench").c_str());
    const std::vector<Sample> sample = MakeSample();

    Host host;
    if (!host.Create(0, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 420, 320)) return 1;
    CTreeCtrlEx tree;
    HWND ours = MakeTree(host.Hwnd(), 22000);
    if (!tree.Attach(ours)) return 2;
    host.tree = &tree;
    HWND plain = MakeTree(host.Hwnd(), 22001);
    MoveWindow(plain, 210, 0, 200, 300, FALSE);
    // The same pictures for the plain tree.
    SendMessageA(plain, TVM_SETIMAGELIST, TVSIL_NORMAL, SendMessageA(ours, TVM_GETIMAGELIST, TVSIL_NORMAL, 0));

    const auto fillPlain = [&] {
        ShowWindow(plain, SW_HIDE);
        SendMessageA(plain, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
        for (const Sample& group : sample) {
            TVINSERTSTRUCTA insert{};
            insert.hParent = TVI_ROOT;
            insert.hInsertAfter = TVI_LAST;
            insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
            insert.item.pszText = const_cast<char*>(group.group.c_str());
            insert.item.iImage = insert.item.iSelectedImage = 1;
            auto parent = reinterpret_cast<HTREEITEM>(SendMessageA(plain, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
            for (const auto& entry : group.entries) {
                insert.hParent = parent;
                insert.item.pszText = const_cast<char*>(entry.second.c_str());
                insert.item.iImage = insert.item.iSelectedImage = 4;
                SendMessageA(plain, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
            }
        }
        ShowWindow(plain, SW_SHOW);
        UpdateWindow(plain);
    };
    const auto fillOurs = [&] {
        tree.Show(false);
        tree.DeleteAllItems();
        for (const Sample& group : sample) {
            tree.AddGroup(group.group, true);
            for (const auto& entry : group.entries) tree.AddEntry(group.group, entry.first, entry.second, false);
        }
        tree.Show(true);
        UpdateWindow(ours);
    };
    // The two in turn, so that both meet the same load of the machine; the best round of each.
    // The first fill of the site tree also reads each group's saved open state from the store.
    const bench::Options single{0, 1};
    const double firstNs = bench::NanosPerLongCall(single, fillOurs);
    double plainNs = 1e300, oursNs = 1e300;
    for (int round = 0; round < std::max(options.rounds, 1) * 2; ++round) {
        plainNs = std::min(plainNs, bench::NanosPerLongCall(single, fillPlain));
        oursNs = std::min(oursNs, bench::NanosPerLongCall(single, fillOurs));
    }
    std::printf("site tree of %d entries in %d groups: %d items\n", kGroups * kEntriesPerGroup, kGroups, tree.Count());
    bench::Report("plain tree control, same items", plainNs);
    char ratio[64];
    std::snprintf(ratio, sizeof ratio, "x%.2f of the plain tree", oursNs / plainNs);
    bench::Report("site tree (records, sorting, pictures)", oursNs, ratio);
    std::snprintf(ratio, sizeof ratio, "x%.2f of the plain tree", firstNs / plainNs);
    bench::Report("site tree, first fill", firstNs, ratio);
    tree.Detach();
    host.Destroy();
    return 0;
}
