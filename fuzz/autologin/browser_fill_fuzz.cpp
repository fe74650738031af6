// Web pages are written by anyone: the watcher's steps over arbitrary HTML (the first line is the
// page's address), read by the tests' parser. The login goes only where it may: never into a
// hidden or other non-text input, the password only into a password input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "autologin/browser_fill.h"
#include "tests/autologin/browser_double/html_page.h"

namespace {

constexpr const char* kUser = "\x01user";
constexpr const char* kPassword = "\x01secret";

std::vector<std::string> ValuesOf(const browser_double::HtmlPage& page)
{
    std::vector<std::string> values;
    for (const browser_double::HtmlInput& input : page.inputs) values.push_back(input.value);
    return values;
}

// Only what a fill wrote counts: a page may carry the marker values in its own inputs.
void CheckPage(const browser_double::HtmlPage& page, const std::vector<std::string>& before)
{
    for (std::size_t i = 0; i < page.inputs.size(); ++i) {
        const browser_double::HtmlInput& input = page.inputs[i];
        if (i < before.size() && input.value == before[i]) continue;
        const autologin::InputKind kind = autologin::ClassifyInputType(input.type);
        if (input.value == kUser && kind != autologin::InputKind::kText) __builtin_trap();
        if (input.value == kPassword && kind != autologin::InputKind::kPassword) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = text.find('\n');
    const std::string url(text.substr(0, newline == std::string_view::npos ? 0 : newline));
    const std::string_view html = newline == std::string_view::npos ? text : text.substr(newline + 1);

    browser_double::PageSet pages("/nonexistent-kelvara-pages");
    auto page = pages.Add(url, html);
    const autologin::DomainLookup lookup = [](const std::string&, autologin::StoredLogin& login) {
        login = {kUser, kPassword};
        return true;
    };
    autologin::StoredLogin sinkLogin;
    const std::vector<std::string> before = ValuesOf(*page);
    autologin::FillFinishedPage(browser_double::MakeDocument(pages, page).get(), url, lookup, sinkLogin);
    CheckPage(*page, before);
    const std::vector<std::string> afterFirst = ValuesOf(*page);
    autologin::FillScannedPage(browser_double::MakeDocument(pages, page).get(), url, lookup);
    CheckPage(*page, afterFirst);
    return 0;
}
