// The whole path under Wine: DocumentComplete raised by the browser double, through the
// watcher's sink, the bus and the HTML interfaces, to the filled fields of a 200-input page with
// 10,000 stored logins; against the host-side steps over the same page in the same process.
#include <objbase.h>

#include <string>

#include "autologin/browser_lookup.h"
#include "autologin/browser_watcher.h"
#include "bench/autologin/browser_bench_page.h"
#include "bench/bench_harness.h"
#include "tests/autologin/browser_double/com_double.h"

namespace {

// Adds nothing to fw::Window; it only gives the watcher a window to be created on.
class HostWindow : public fw::Window {};

}  // namespace

int main(int argc, char** argv)
{
    const bench::Options options = bench::ParseOptions(argc, argv);
    constexpr int kLogins = 10000;
    constexpr int kInputs = 200;
    // COM comes first, and the inner block destroys the doubles, pages and watcher before
    // CoUninitialize.
    if (FAILED(CoInitialize(nullptr))) return 1;
    int result = 0;
    {
        browser_double::StoreOnBus data;
        browserbench::AddLogins(data, kLogins);
        const std::string url = browserbench::PageUrl(kLogins);
        browser_double::PageSet pages("");
        auto page = pages.Add(url, browserbench::LoginPage(kInputs));

        browser_double::BusSender sender;
        auto document = browser_double::MakeDocument(pages, page);
        autologin::StoredLogin sinkLogin;
        const double portableNs = bench::NanosPerCall(options, [&] {
            // The host-side steps are called directly, with a new bus lookup built on each call.
            bench::Keep(autologin::FillFinishedPage(document.get(), url, autologin::BusDomainLookup(sender), sinkLogin));
        });
        bench::Report("host-side steps under Wine, " + std::to_string(kInputs) + " inputs", portableNs, "reference");

        // The browser double serves the same page set as the host-side run.
        browser_double::BrowserDouble browsers(pages);
        HostWindow host;
        CBrowserWatcher watcher;
        if (!browsers.Registered() || !host.Create(0, "host", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10) ||
            !watcher.CreateWatcher(host.Hwnd()))
            return 1;
        // One browser window opened on the page; its number picks it for each DocumentComplete.
        const int window = browsers.OpenWindow(url);
        const double wholeNs = bench::NanosPerCall(options, [&] {
            // Each call raises DocumentComplete on that one window, and the check below reads the
            // page only after all the timed calls.
            browsers.CompleteDocument(window);
        });
        // The password field must hold "pw9999". A failure sets the result but still reports and
        // cleans up.
        if (browser_double::ValueOf(*browsers.Page(window), "passwd") != "pw" + std::to_string(kLogins - 1)) {
            std::printf("the page was not filled\n");
            result = 1;
        }
        bench::Report("DocumentComplete to filled fields (COM)", wholeNs,
                      "whole / host-side = " + std::to_string(wholeNs / portableNs).substr(0, 5));
        std::printf("wine_whole_path_ns %.0f\n", wholeNs);
        // The watcher is destroyed before the host window it was created on.
        watcher.Destroy();
        host.Destroy();
    }
    CoUninitialize();
    return result;
}
