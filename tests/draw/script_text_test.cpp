// The draw script's text layer: splitting into lines, the substring search, the attribute walk
// and the number, rectangle, colour and point values.
#include "draw/script_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Keeps the pairs in the order WalkAttributes reports them; the callback always returns true, so
// the caller never cuts the walk short and each case sees the whole list.
Pairs Attributes(std::string_view line)
{
    Pairs pairs;
    draw::WalkAttributes(line, [&](std::string_view name, std::string_view value) {
        pairs.emplace_back(name, value);
        return true;
    });
    return pairs;
}

TEST(DrawScriptText, LinesEndAtEachCrLfPair)
{
    struct Case { std::string script; std::vector<std::string> lines; };
    // Only CR followed by LF ends a line: a lone LF or CR stays in the line, a closing pair adds
    // no empty last line, two pairs in a row leave one empty line, and CR CR LF LF splits into a
    // CR line and an LF line.
    const Case cases[] = {
        {"BOX=A\r\nFONT=B", {"BOX=A", "FONT=B"}},
        {"BOX=A\r\n", {"BOX=A"}},
        {"BOX=A\r\n\r\nFONT=B\r\n", {"BOX=A", "", "FONT=B"}},
        {"BOX=A\nFONT=B\rX", {"BOX=A\nFONT=B\rX"}},
        {"", {}},
        {"\r\n", {""}},
        {"\r\r\n\n", {"\r", "\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(draw::SplitScriptLines(c.script), c.lines);
    }
}

TEST(DrawScriptText, SearchIgnoresCaseAndFindsOverlappingStarts)
{
    struct Case { const char* text; const char* pattern; int at; };
    // FindNoCase gives the first match's index or -1. "aaab"/"aab" fails at index 2 from start 0
    // and still finds 1, and "abababc"/"ababc" fails at 4 yet matches at 2, so a failed partial
    // match must not skip later starts; an empty pattern matches at 0.
    const Case cases[] = {
        {"BOX=ID(1)", "=", 3},
        {"xxABc", "abc", 2},
        {"aaab", "aab", 1},
        {"abababc", "ababc", 2},
        {"abcabd", "abd", 3},
        {"abc", "abd", -1},
        {"ab", "abc", -1},
        {"abc", "", 0},
        {"line\r\nnext", "\r\n", 4},
        {"0123456789012345678901234567890123456789xyz", "23456789012345678901234567890123456789xy", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        EXPECT_EQ(draw::FindNoCase(c.text, c.pattern), c.at);
    }
}

TEST(DrawScriptText, KeywordIsTheTextBeforeTheFirstEquals)
{
    std::string_view keyword;
    // The first "=" decides, so the one inside NAME(a=b) plays no part, and blanks before it stay
    // in the keyword.
    ASSERT_TRUE(draw::FindKeyword("IMAGE=NAME(a=b)", keyword));
    EXPECT_EQ(keyword, "IMAGE");
    ASSERT_TRUE(draw::FindKeyword("IMAGE =X", keyword));
    EXPECT_EQ(keyword, "IMAGE ");
    EXPECT_FALSE(draw::FindKeyword("just a comment", keyword));
    // TrimLine drops blanks and tabs at both ends only; a line of nothing else becomes empty.
    EXPECT_EQ(draw::TrimLine(" \t BOX=ID(1) \t "), "BOX=ID(1)");
    EXPECT_EQ(draw::TrimLine(" \t "), "");
}

TEST(DrawScriptText, AttributesAreWalkedInWrittenOrder)
{
    struct Case { const char* line; Pairs pairs; };
    const Case cases[] = {
        {"BOX=POS(10,20,30,40),COLOR1(1,2,3)", {{"POS", "10,20,30,40"}, {"COLOR1", "1,2,3"}}},
        // Text between ")" and the next "," is skipped.
        {"FONT=TEXT(a)b,COLOR(255,0,0)", {{"TEXT", "a"}, {"COLOR", "255,0,0"}}},
        // Names keep their blanks; a name runs up to the first "(", commas and all.
        {"BOX= POS(1),junk,ID(2)", {{" POS", "1"}, {"junk,ID", "2"}}},
        // A value runs to the first ")"; without one, to the end of the line.
        {"IMAGE=NAME(a(b)c),ID(3", {{"NAME", "a(b"}, {"ID", "3"}}},
        // The walk ends with no further comma, or at a name without "(".
        {"BOX=ID(1) POS(1,2,3,4)", {{"ID", "1"}}},
        {"BOX=ID(1),TRAILING", {{"ID", "1"}}},
        {"BOX=", {}},
        {"BOX=ID()", {{"ID", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Attributes(c.line), c.pairs);
    }
}

TEST(DrawScriptText, StoppedWalkReportsIt)
{
    int seen = 0;
    // The callback returns true after A and false after B, so C is never reported and
    // WalkAttributes returns false to say it was stopped.
    EXPECT_FALSE(draw::WalkAttributes("BOX=A(1),B(2),C(3)", [&](std::string_view, std::string_view) { return ++seen < 2; }));
    EXPECT_EQ(seen, 2);
}

TEST(DrawScriptText, NumbersReadLikeAtoiWithinIntRange)
{
    struct Case { const char* text; int value; };
    // Leading blanks and one sign are read and digits run to the first other character; no digits,
    // or a blank after the sign, gives 0, and values past the int range clamp to INT_MAX or
    // INT_MIN instead of wrapping.
    const Case cases[] = {
        {"12", 12}, {"-5", -5}, {"+3", 3}, {"  7", 7}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"- 4", 0},
        {"2147483647", INT_MAX}, {"99999999999999999999", INT_MAX}, {"-2147483648", INT_MIN}, {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(draw::ReadNumber(c.text), c.value);
    }
}

TEST(DrawScriptText, RectangleSetsOnlyTheEdgesGiven)
{
    struct Case { const char* value; draw::Rect rect; };
    const draw::Rect start{1, 2, 3, 4};
    // Values are left, top, width, height: "10,20,30,40" gives right 10+30=40 and bottom 20+40=60,
    // "5,6,7" gives right 5+7=12 and keeps bottom 4, and left INT_MAX plus width 10 keeps right at
    // INT_MAX.
    const Case cases[] = {
        {"10,20,30,40", {10, 20, 40, 60}},
        {"", start},
        {"5", {5, 2, 3, 4}},
        {"5,6", {5, 6, 3, 4}},
        {"5,6,7", {5, 6, 12, 4}},
        {"-5,-6,10,10", {-5, -6, 5, 4}},
        {"2147483647,0,10,0", {INT_MAX, 0, INT_MAX, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        draw::Rect rect = start;
        draw::ReadRect(c.value, rect);
        EXPECT_EQ(rect, c.rect);
    }
}

TEST(DrawScriptText, ColourPartsAreCutToEightBits)
{
    struct Case { const char* value; draw::Colour colour; };
    // Each part keeps its low eight bits: 300 gives 300-256=44, -1 gives 255, 256 gives 0. Missing
    // parts are 0, and red is the lowest byte, as 1,2,3 equals 0x030201.
    const Case cases[] = {
        {"300,0,0", draw::MakeColour(44, 0, 0)},
        {"1,2,3", 0x030201u},
        {"7", draw::MakeColour(7, 0, 0)},
        {"-1,256,0", draw::MakeColour(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        draw::Colour colour = 0x123456;
        EXPECT_TRUE(draw::ReadColour(c.value, colour));
        EXPECT_EQ(colour, c.colour);
    }
    draw::Colour kept = 0x123456;
    // An empty value gives false and leaves the colour as it was.
    EXPECT_FALSE(draw::ReadColour("", kept));
    EXPECT_EQ(kept, 0x123456u);
}

TEST(DrawScriptText, PointStartsFromTheOrigin)
{
    EXPECT_EQ(draw::ReadPoint("3,4"), (draw::Point{3, 4}));
    EXPECT_EQ(draw::ReadPoint("3"), (draw::Point{3, 0}));
    EXPECT_EQ(draw::ReadPoint(""), (draw::Point{0, 0}));
}

}  // namespace
