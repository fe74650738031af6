// Splitting command lines the way Windows programs do.
#include "framework/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// Each case pairs a raw line with the arguments expected; the program name is split by the same
// rules as the rest, and an empty line still gives one empty argument.
TEST(SplitCommandLine, FollowsWindowsQuotingRules)
{
    struct Case {
        std::string line;
        Args args;
    } cases[] = {
        {"prog.exe", {"prog.exe"}},
        {"prog a b", {"prog", "a", "b"}},
        {"prog   a\t\tb  ", {"prog", "a", "b"}},
        {"\"C:\\Program Files\\K\\prog.exe\" --x 1", {"C:\\Program Files\\K\\prog.exe", "--x", "1"}},
        {"C:\\dir\\prog.exe a", {"C:\\dir\\prog.exe", "a"}},          // backslashes in the name stay
        {"prog \"a b\" c", {"prog", "a b", "c"}},
        {"prog a\"b c\"d", {"prog", "ab cd"}},
        {"prog \"\"", {"prog", ""}},
        {"prog \\\"a", {"prog", "\"a"}},                                 // \"  -> "
        {"prog \\\\\"a b\"", {"prog", "\\a b"}},                         // \\" -> \ and a quote
        {"prog a\\\\b", {"prog", "a\\\\b"}},                             // no quote: literal
        {"prog \"a\"\"b\"", {"prog", "a\"b"}},                           // "" inside quotes
        {"prog \"unterminated arg", {"prog", "unterminated arg"}},
        {"prog \xB0\xA1\xB3\xAA \"\xB4\xD9 \xB6\xF3\"", {"prog", "\xB0\xA1\xB3\xAA", "\xB4\xD9 \xB6\xF3"}},
        {"", {""}},
    };
    // Backslashes count only before a quote: two and a quote give one backslash and open quoting,
    // as "\\\"a b\"" gives "\a b"; a backslash and a quote give a literal quote; "" inside quotes
    // also gives a literal quote.
    for (const auto& c : cases) EXPECT_EQ(fw::SplitCommandLine(c.line), c.args) << c.line;
}

// The program name, quoted or not, and the blanks after it are dropped; the rest is kept as typed,
// quotes included, and a line with only the program name gives "".
TEST(ArgumentText, IsEverythingAfterTheProgramName)
{
    EXPECT_EQ(fw::ArgumentText("prog.exe --quit-after 100"), "--quit-after 100");
    EXPECT_EQ(fw::ArgumentText("\"C:\\a b\\p.exe\"   \"x y\" z"), "\"x y\" z");
    EXPECT_EQ(fw::ArgumentText("\"C:\\a b\\p.exe\""), "");
    EXPECT_EQ(fw::ArgumentText("prog"), "");
}

}  // namespace
