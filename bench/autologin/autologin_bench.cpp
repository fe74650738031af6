// The store with 100,000 entries in 1,000 groups: lookups by domain and by URL through the data
// manager's commands, against the walk in map order they replace; and the load of a 10,000-row
// "res_autologin" (text to store), the native reference of the Wine figure.
#include <cstring>
#include <string>
#include <vector>

#include "autologin/autologin_commands.h"
#include "autologin/server_list.h"
#include "bench/autologin/server_list_sample.h"
#include "bench/bench_harness.h"

namespace {

// What the lookup would cost without its index: groups in map order, entries in map order.
const AutoLoginEntry* WalkForDomain(const CAutoLoginStore& store, const std::string& domain)
{
    for (const auto& [name, group] : store.Groups())
        for (const auto& [url, entry] : group.entries)
            if (entry.domain == domain) return &entry;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    const bench::Options options = bench::ParseOptions(argc, argv);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int groups = quick ? 100 : 1000;
    const int entries = quick ? 10000 : 100000;

    CAutoLoginStore store;
    std::vector<autologin::LoadProblem> problems;
    autologin::LoadServerList(albench::SampleList(groups, entries), store, problems);
    autologin::ServerSession session;
    std::vector<CKSMPParser> outgoing;

    // A domain near the end of the walk, and one that is not there.
    const std::string lastDomain = "www.site" + std::to_string(entries / 2 - 1) + ".example.com";
    const std::string lastUrl = "http://" + lastDomain + "/login/page" + std::to_string(entries - 1) + "?return=/home";
    const double walkNs = bench::NanosPerLongCall(options, [&] { bench::Keep(WalkForDomain(store, lastDomain)); });
    bench::Report("walk in map order for a domain", walkNs, "reference");

    CKSMPParser byDomain("KELVARA_COMP", "ATLN_DATA_MGR", "get_info_by_domain");
    byDomain.SetString("domain", lastDomain.c_str());
    const double domainNs = bench::NanosPerCall(options, [&] {
        bench::Keep(autologin::ExecuteStoreCommand(store, session, byDomain, outgoing));
    });
    bench::Report("\"get_info_by_domain\", " + std::to_string(entries) + " entries", domainNs,
                  "goal < 1 us; walk / index = " + std::to_string(static_cast<long long>(walkNs / domainNs)));

    CKSMPParser byUrl("KELVARA_COMP", "ATLN_DATA_MGR", "get_info_by_url");
    byUrl.SetString("url", lastUrl.c_str());
    const double urlNs =
        bench::NanosPerCall(options, [&] { bench::Keep(autologin::ExecuteStoreCommand(store, session, byUrl, outgoing)); });
    bench::Report("\"get_info_by_url\", " + std::to_string(entries) + " entries", urlNs, "goal < 1 us");

    const double storeNs = bench::NanosPerCall(options, [&] { bench::Keep(store.FindByDomain(lastDomain)); });
    bench::Report("store lookup by domain alone", storeNs);

    // The list load natively: the text of 10,000 rows parsed and loaded.
    const std::string text = albench::SampleList(100, 10000).GetPacketText();
    const double parseNs = bench::NanosPerLongCall(options, [&] {
        CKSMPParser answer;
        bench::Keep(answer.SetPacketData(text.data(), text.size()));
    });
    bench::Report("parse 10,000 rows", parseNs);
    const double loadNs = bench::NanosPerLongCall(options, [&] {
        CKSMPParser answer;
        answer.SetPacketData(text.data(), text.size());
        CAutoLoginStore loaded;
        std::vector<autologin::LoadProblem> found;
        bench::Keep(autologin::LoadServerList(answer, loaded, found));
    });
    bench::Report("parse and load 10,000 rows (" + std::to_string(text.size() / 1024) + " KB)", loadNs,
                  "native reference of the Wine load");
    std::printf("native_load_ns %.0f\n", loadNs);
    return 0;
}
