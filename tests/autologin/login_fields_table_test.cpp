// The login fields the watcher's rules choose on each fixture page, as listed in
// browser_pages/login_fields.txt, which the browser extension's copy of the rules meets too.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "autologin/browser_rules.h"
#include "tests/autologin/browser_double/html_page.h"

namespace {

TEST(LoginFieldsTable, RulesChooseTheListedFieldsOnEveryFixturePage)
{
    // Each line of the table is "file user password". Blank lines and lines starting with '#' are
    // skipped.
    std::ifstream table(browser_double::FixtureFolder() + "/login_fields.txt");
    ASSERT_TRUE(table);
    browser_double::PageSet pages{browser_double::FixtureFolder()};
    std::string line;
    int pagesChecked = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string file, user, password;
        // Fields are split on whitespace, so names cannot contain spaces. "-" stands for no field
        // chosen (see name below).
        ASSERT_TRUE(fields >> file >> user >> password) << line;
        // The page gets a made-up address under fixture.example, while its content is read from
        // the fixture file.
        const auto page = pages.LoadFile("http://fixture.example/" + file, file);
        ASSERT_NE(page, nullptr) << file;
        std::vector<autologin::InputFacts> facts;
        for (const browser_double::HtmlInput& input : page->inputs) facts.push_back({input.name, input.type});
        autologin::LoginFields chosen;
        // The rules run only on a page without a body or one whose body mentions a password word.
        // Otherwise both choices stay empty and the table must list "-" for both.
        if (!page->hasBody || autologin::MentionsPasswordWord(page->body)) chosen = autologin::ChooseLoginFields(facts);
        const auto name = [&](const std::optional<std::size_t>& index) {
            return index ? page->inputs[*index].name : std::string("-");
        };
        EXPECT_EQ(name(chosen.user), user) << file;
        EXPECT_EQ(name(chosen.password), password) << file;
        ++pagesChecked;
    }
    // Makes an empty or all-comment table fail instead of passing with no checks.
    EXPECT_GT(pagesChecked, 0);
}

}  // namespace
