// A finished page to filled fields on the host side: a 200-input login page, 10,000 stored
// logins asked over the bus, the fields chosen and written; against the four lookups alone.
#include <string>

#include "autologin/browser_lookup.h"
#include "bench/autologin/browser_bench_page.h"
#include "bench/bench_harness.h"
#include "tests/autologin/browser_double/html_page.h"

int main(int argc, char** argv)
{
    const bench::Options options = bench::ParseOptions(argc, argv);
    constexpr int kLogins = 10000;
    constexpr int kInputs = 200;
    browser_double::StoreOnBus data;
    browserbench::AddLogins(data, kLogins);
    browser_double::BusSender sender;
    // One lookup over the bus is built once and used by both timed parts.
    const autologin::DomainLookup lookup = autologin::BusDomainLookup(sender);
    const std::string url = browserbench::PageUrl(kLogins);

    const double lookupNs = bench::NanosPerCall(options, [&] {
        autologin::StoredLogin login;
        // A fresh StoredLogin each call, so no found login carries over between calls.
        bench::Keep(autologin::FindLoginForAddress(url, lookup, login));
    });
    bench::Report("login lookup, 4 tries on the bus", lookupNs, "reference");

    browser_double::PageSet pages("");
    auto page = pages.Add(url, browserbench::LoginPage(kInputs));
    auto document = browser_double::MakeDocument(pages, page);
    autologin::StoredLogin sinkLogin;
    // The same document is filled again on every call.
    const double fillNs = bench::NanosPerCall(options, [&] {
        bench::Keep(autologin::FillFinishedPage(document.get(), url, lookup, sinkLogin));
    });
    // Checked after timing: the password field must hold "pw9999", the password AddLogins stored
    // for the last site. Otherwise the run fails without a report.
    if (browser_double::ValueOf(*page, "passwd") != "pw" + std::to_string(kLogins - 1)) {
        std::printf("the page was not filled\n");
        return 1;
    }
    bench::Report("finished page to filled fields, " + std::to_string(kInputs) + " inputs", fillNs,
                  "goal < 1 ms; fill / lookup = " + std::to_string(fillNs / lookupNs).substr(0, 5));
    std::printf("native_fill_ns %.0f\n", fillNs);
    return 0;
}
