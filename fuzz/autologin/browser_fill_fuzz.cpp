// Web pages are written by anyone: the watcher's steps over arbitrary HTML (the first line is the
// page's address), read by the tests' parser. The login goes only where it may: never into a
// hidden or other non-text input, the password only into a password input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "autologin/browser_fill.h"
#include "tests/autologin/browser_double/html_page.h"

namespace {

constexpr const char* kUser = "\x01user";
constexpr const char* kPassword = "\x01secret";

void CheckPage(const browser_double::HtmlPage& page)
{
    for (const browser_double::HtmlInput& input : page.inputs) {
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
    autologin::FillFinishedPage(browser_double::MakeDocument(pages, page).get(), url, lookup, sinkLogin);
    CheckPage(*page);
    autologin::FillScannedPage(browser_double::MakeDocument(pages, page).get(), url, lookup);
    CheckPage(*page);
    return 0;
}
