// Filling the component's site tree with 10,000 entries in 200 groups under Wine, as the panel
// fills it after every list load (emptied, then the whole list at once, the control hidden
// meanwhile), against a plain tree view given the same items in the same run. Three figures for
// each ratio, as the machine may be shared: the best rounds' ratio, the median of the rounds'
// ratios, and the ratio of this thread's processor time.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "autologin/site_tree.h"
#include "bench/bench_harness.h"

namespace {

constexpr int kGroups = 200;
constexpr int kEntriesPerGroup = 50;

struct Entry {
    std::string url;
    std::string description;
    bool login;
};

struct Group {
    std::string name;
    std::vector<Entry> entries;
};

// Latin and Korean names mixed, as a member's list has them.
std::vector<Group> SampleList()
{
    std::vector<Group> groups;
    char text[64];
    for (int g = 0; g < kGroups; ++g) {
        Group group;
        wsprintfA(text, g % 2 ? "그룹 %03d" : "Group %03d", g);
        group.name = text;
        for (int e = 0; e < kEntriesPerGroup; ++e) {
            const int n = g * kEntriesPerGroup + e;
            Entry entry;
            wsprintfA(text, "http://site%05d.example.com/login", n);
            entry.url = text;
            wsprintfA(text, n % 3 ? "사이트 %05d" : "Site %05d", (n * 7919) % 100000);
            entry.description = text;
            entry.login = n % 2 == 0;
            group.entries.push_back(entry);
        }
        groups.push_back(group);
    }
    return groups;
}

HWND MakeTree(HWND host)
{
    return CreateWindowExA(0, WC_TREEVIEWA, "",
                           WS_CHILD | TVS_HASBUTTONS | TVS_EDITLABELS | TVS_SHOWSELALWAYS | TVS_NOTOOLTIPS, 0, 0, 200,
                           600, host, nullptr, GetModuleHandleA(nullptr), nullptr);
}

void FillPlain(HWND tree, const std::vector<Group>& groups)
{
    SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    for (const Group& group : groups) {
        TVINSERTSTRUCTA insert{};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = const_cast<char*>(group.name.c_str());
        HTREEITEM parent = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
        for (const Entry& entry : group.entries) {
            insert.hParent = parent;
            insert.item.pszText = const_cast<char*>(entry.description.c_str());
            SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
        }
    }
}

int CALLBACK CompareTexts(LPARAM first, LPARAM second, LPARAM) noexcept
{
    const auto* a = reinterpret_cast<const std::string*>(first);
    const auto* b = reinterpret_cast<const std::string*>(second);
    return CompareStringA(LOCALE_USER_DEFAULT, 0, a->c_str(), -1, b->c_str(), -1) - CSTR_EQUAL;
}

void SortChildren(HWND tree, HTREEITEM parent)
{
    TVSORTCB sort{parent, &CompareTexts, 0};
    SendMessageA(tree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
}

// The plain tree again, its siblings sorted by the locale's comparison after every insertion, as
// the site tree's order rule asks: how much of the site tree's time that rule takes.
void FillPlainSortedEachTime(HWND tree, const std::vector<Group>& groups)
{
    SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    for (const Group& group : groups) {
        TVINSERTSTRUCTA insert{};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = const_cast<char*>(group.name.c_str());
        insert.item.lParam = reinterpret_cast<LPARAM>(&group.name);
        HTREEITEM parent = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
        SortChildren(tree, TVI_ROOT);
        for (const Entry& entry : group.entries) {
            insert.hParent = parent;
            insert.item.pszText = const_cast<char*>(entry.description.c_str());
            insert.item.lParam = reinterpret_cast<LPARAM>(&entry.description);
            SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
            SortChildren(tree, parent);
        }
    }
}

// The panel's way: the list as it came from the data manager, shown with one Fill.
std::vector<autologin::TreeFillGroup> FillList(const std::vector<Group>& groups)
{
    std::vector<autologin::TreeFillGroup> list;
    for (const Group& group : groups) {
        autologin::TreeFillGroup& fill = list.emplace_back();
        fill.name = group.name;
        for (const Entry& entry : group.entries) fill.entries.push_back({entry.url, entry.description, entry.login});
    }
    return list;
}

// The earlier way, one item at a time: how much the whole-list fill saves.
void FillSiteTreeItemByItem(CTreeCtrlEx& tree, const std::vector<Group>& groups)
{
    tree.DeleteAllItems();
    for (const Group& group : groups) {
        tree.AddGroup(group.name, true);
        for (const Entry& entry : group.entries) tree.AddEntry(group.name, entry.url, entry.description, entry.login);
    }
    // Anything that looks at the control next finds it in order.
    tree.Root();
}

// Wall and thread processor time of one call. On a machine shared with other work the wall time
// of a fill depends on who else runs; the processor time this thread spent does much less.
struct Sample {
    double wallMs = 0;
    double cpuMs = 0;
};

double ThreadCpuMs()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME& time) {
        return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    };
    return (ticks(kernel) + ticks(user)) / 1e4;
}

template <class Body>
Sample Measure(Body&& body)
{
    const double cpu = ThreadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    body();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            ThreadCpuMs() - cpu};
}

// The samples of one way of filling over all rounds.
struct Figures {
    std::vector<Sample> samples;
    double BestWall() const
    {
        double best = 1e300;
        for (const Sample& sample : samples) best = std::min(best, sample.wallMs);
        return best;
    }
    double Cpu() const
    {
        double total = 0;
        for (const Sample& sample : samples) total += sample.cpuMs;
        return total / static_cast<double>(samples.size());
    }
};

// The median over the rounds of each round's wall-time ratio: the two fills of a round ran close
// together in time, under about the same load.
double MedianRatio(const Figures& measured, const Figures& reference)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < measured.samples.size() && i < reference.samples.size(); ++i)
        ratios.push_back(measured.samples[i].wallMs / reference.samples[i].wallMs);
    std::sort(ratios.begin(), ratios.end());
    return ratios.empty() ? 0 : ratios[ratios.size() / 2];
}

void Report(const char* name, const Figures& measured, const Figures& reference, const char* goal)
{
    std::printf("%s: best %.1f ms, x%.2f of the plain one's best; median of the rounds' ratios x%.2f; this "
                "thread's processor time %.1f ms a fill, x%.2f%s\n",
                name, measured.BestWall(), measured.BestWall() / reference.BestWall(), MedianRatio(measured, reference),
                measured.Cpu(), measured.Cpu() / reference.Cpu(), goal);
}

}  // namespace

int main(int argc, char** argv)
{
    const bench::Options options = bench::ParseOptions(argc, argv);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    HWND host = CreateWindowExA(0, "STATIC", "tree fill", WS_POPUP, 0, 0, 400, 700, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    const std::vector<Group> groups = SampleList();

    HWND plain = MakeTree(host);
    // Each way of filling has a tree of its own: the control empties a tree made in another order
    // at another cost.
    CTreeCtrlEx site, itemByItemSite;
    if (!plain || !site.Attach(MakeTree(host)) || !itemByItemSite.Attach(MakeTree(host))) {
        std::fprintf(stderr, "tree_fill_bench: the tree controls could not be made\n");
        return 1;
    }
    // The trees take turns, one fill each per round, so that a busy spell of the machine falls on
    // all; the way sorting after every insertion costs only shows in the first rounds.
    const int rounds = options.rounds == 1 ? 2 : 12;
    Figures plainFills, siteFills, itemByItemFills, sortedFills;
    for (int round = 0; round <= rounds; ++round) {
        const Sample plainFill = Measure([&] { FillPlain(plain, groups); });
        std::vector<autologin::TreeFillGroup> list = FillList(groups);
        const Sample siteFill = Measure([&] {
            site.Fill(std::move(list));
            site.Root();
        });
        const Sample itemByItem = Measure([&] { FillSiteTreeItemByItem(itemByItemSite, groups); });
        if (round == 0) continue;  // warming up
        plainFills.samples.push_back(plainFill);
        siteFills.samples.push_back(siteFill);
        itemByItemFills.samples.push_back(itemByItem);
        if (round <= 2) sortedFills.samples.push_back(Measure([&] { FillPlainSortedEachTime(plain, groups); }));
    }
    site.Fill(FillList(groups));
    const int items = static_cast<int>(SendMessageA(site.Hwnd(), TVM_GETCOUNT, 0, 0));
    std::printf("tree_fill_items %d, rounds %d\n", items, rounds);
    std::printf("plain_tree_fill_ms %.1f best, %.1f processor\n", plainFills.BestWall(), plainFills.Cpu());
    std::printf("site_tree_fill_ms %.1f best, %.1f processor\n", siteFills.BestWall(), siteFills.Cpu());
    Report("site tree fill", siteFills, plainFills, " (goal <= 1.5)");
    Report("site tree item by item", itemByItemFills, plainFills, "");
    Report("plain tree view sorted after every insertion", sortedFills, plainFills, "");
    site.DeleteAllItems();
    site.Detach();
    itemByItemSite.Detach();
    DestroyWindow(host);
    return 0;
}
