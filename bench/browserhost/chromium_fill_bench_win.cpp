// Auto-fill in headless Chromium, timed in the page: DOMContentLoaded to the last field written.
// The first load of a browser session (the browser starts the host under Wine), then 20 loads
// with the host's connection kept open, against the same harness on a page that fills itself in
// a browser without our extension. The component is KelvaraComp.dll's window signed in to the
// stand-in service, as in the end-to-end tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "tests/autologin/component_window_fixture_win.h"
#include "tests/browserhost/chromium_driver_win.h"

namespace {

constexpr int kLoads = 20;

struct Figures {
    double median = -1, p90 = -1;
    int missed = 0;
};

Figures Summarise(std::vector<double> ms)
{
    Figures figures;
    figures.missed = static_cast<int>(std::count_if(ms.begin(), ms.end(), [](double v) { return v < 0; }));
    ms.erase(std::remove_if(ms.begin(), ms.end(), [](double v) { return v < 0; }), ms.end());
    if (ms.empty()) return figures;
    std::sort(ms.begin(), ms.end());
    figures.median = ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
    figures.p90 = ms[std::min(ms.size() - 1, (ms.size() * 9 + 9) / 10 - 1)];
    return figures;
}

using ChromiumFillBench = comptest::ComponentWindowTest;

TEST_F(ChromiumFillBench, DomContentLoadedToFilledFields)
{
    ASSERT_NE(Open(), nullptr);

    chromiumtest::ChromiumDriver browser;
    ASSERT_EQ(browser.StartError(), "");
    const chromiumtest::Answer first = browser.Bench("http://www.naver.com/portal_login.html", 1);
    ASSERT_EQ(first.error, "");
    ASSERT_EQ(first.ms.size(), 1u);
    const chromiumtest::Answer kept = browser.Bench("http://www.naver.com/portal_login.html", kLoads);
    ASSERT_EQ(kept.error, "");

    chromiumtest::ChromiumDriver plain(false);
    ASSERT_EQ(plain.StartError(), "");
    const chromiumtest::Answer reference = plain.Bench("http://www.naver.com/self_filling_login.html", kLoads);
    ASSERT_EQ(reference.error, "");

    const Figures fill = Summarise(kept.ms);
    const Figures ref = Summarise(reference.ms);
    std::printf("first load, product running: %.1f ms (goal <= 150 ms)\n", first.ms[0]);
    std::printf("%d loads, host kept open:    median %.1f ms (goal <= 30 ms), p90 %.1f ms (goal <= 50 ms), not filled %d\n",
                kLoads, fill.median, fill.p90, fill.missed);
    std::printf("reference, page fills itself: median %.2f ms, p90 %.2f ms, not filled %d\n", ref.median, ref.p90,
                ref.missed);
    std::printf("extension over reference: median +%.1f ms, p90 +%.1f ms\n", fill.median - ref.median, fill.p90 - ref.p90);
    EXPECT_GE(first.ms[0], 0) << "the first load was not filled";
    EXPECT_EQ(fill.missed, 0);
    EXPECT_EQ(ref.missed, 0);
}

}  // namespace
