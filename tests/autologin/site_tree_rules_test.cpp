// The site tree's window-free rules: sibling order, entry pictures, new group names, what an edit
// leaves, and the drag's scroll ticks.
#include "autologin/site_tree_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using autologin::DragScroll;
using autologin::TreeImage;

// A plain byte comparison stands in for the locale's comparison; only the sign of its result is
// used.
int ByteCompare(std::string_view a, std::string_view b)
{
    return a.compare(b);
}

TEST(SiteTreeRules, SingleByteTextsComeBeforeKoreanOnes)
{
    // Includes the empty string, digits, upper and lower case Latin, a punctuation start and two
    // Korean names.
    std::vector<std::string> names = {"한글", "zeta", "가나", "Alpha", "123", "", "{curly}", "Zulu"};
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // A strict "less than" built from the three-way result, as std::sort requires.
        return autologin::CompareItemTexts(a, b, ByteCompare) < 0;
    });
    // Within a kind the locale's comparison decides (here: bytes, so upper case first).
    const std::vector<std::string> expected = {"", "123", "Alpha", "Zulu", "zeta", "{curly}", "가나", "한글"};
    // In bytes "Zulu" comes before "zeta" ('Z' is 0x5A and 'z' is 0x7A), and "{curly}" after
    // "zeta" ('{' is 0x7B). The Korean names come after all the single-byte ones.
    EXPECT_EQ(names, expected);
}

TEST(SiteTreeRules, OnlyTheKindOverridesTheLocaleComparison)
{
    // A comparison that says "greater" for everything shows where the kind rule decides alone.
    const autologin::TextCompare always = [](std::string_view, std::string_view) { return 1; };
    // The comparison says "greater", yet "zzz" sorts first because a single-byte text always comes
    // before a Korean one.
    EXPECT_LT(autologin::CompareItemTexts("zzz", "가", always), 0);
    EXPECT_GT(autologin::CompareItemTexts("가", "zzz", always), 0);
    // Two texts of the same kind: the comparison's answer of 1 stands, even for "a" against "b".
    EXPECT_GT(autologin::CompareItemTexts("a", "b", always), 0);
    EXPECT_GT(autologin::CompareItemTexts("나", "가", always), 0);
}

TEST(SiteTreeRules, EntryImageBySchemeAndLogin)
{
    struct Case {
        const char* url;
        bool login;
        TreeImage image;
    } cases[] = {
        {"http://a.com", false, TreeImage::kEntry},
        {"http://a.com", true, TreeImage::kEntryHttpLogin},
        {"HTTP://A.COM", true, TreeImage::kEntryHttpLogin},
        {"https://bank.com/login", false, TreeImage::kEntryHttps},
        {"HttpS://bank.com/login", true, TreeImage::kEntryHttpsLogin},
        {"ftp://files.example", false, TreeImage::kEntryFtp},
        {"FTP://files.example", true, TreeImage::kEntryFtpLogin},
        {"mms://media/a", true, TreeImage::kEntry},
        {"www.no-scheme.com", true, TreeImage::kEntry},
        {"", false, TreeImage::kEntry},
        {"https:/half.com", true, TreeImage::kEntry},
        {"httpx://a", true, TreeImage::kEntry},
        // The scheme is the text before the first "://", not any later one.
        {"file:///C:/a.htm?u=https://bank.com", true, TreeImage::kEntry},
    };
    // The URL and the login flag are printed so that a failing case can be identified.
    for (const auto& c : cases) EXPECT_EQ(autologin::EntryImage(c.url, c.login), c.image) << c.url << " " << c.login;
}

TEST(SiteTreeRules, FirstFreeGroupName)
{
    std::set<std::string> taken;
    const auto isTaken = [&taken](const std::string& name) { return taken.count(name) != 0; };
    // With nothing taken, the bare base name is chosen.
    EXPECT_EQ(autologin::FirstFreeGroupName(isTaken), "새 그룹");

    taken = {"새 그룹", "새 그룹 (1)", "새 그룹 (3)"};
    // The first gap in the numbers wins: (1) is taken, (2) is free, and (3) is never reached.
    EXPECT_EQ(autologin::FirstFreeGroupName(isTaken), "새 그룹 (2)");

    taken = {"새 그룹 (1)"};
    // The bare name is tried before any number, so a taken (1) alone does not matter.
    EXPECT_EQ(autologin::FirstFreeGroupName(isTaken), "새 그룹");

    taken = {"새 그룹"};
    for (int i = 1; i <= 1022; ++i) taken.insert("새 그룹 (" + std::to_string(i) + ")");
    // With the base name and (1) to (1022) taken, (1023) is chosen.
    EXPECT_EQ(autologin::FirstFreeGroupName(isTaken), "새 그룹 (1023)");
    taken.insert("새 그룹 (1023)");
    // With (1023) taken too, no name is returned, so no number past 1023 is tried.
    EXPECT_EQ(autologin::FirstFreeGroupName(isTaken), std::nullopt);
}

TEST(SiteTreeRules, EditedTextTrimsTheEndAndRestoresOnEmptyOrMarker)
{
    struct Case {
        std::string typed;
        std::optional<std::string> left;
    } cases[] = {
        {"새 이름", "새 이름"},
        {"  앞 공백은 남는다 \t\r\n", "  앞 공백은 남는다"},
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {"$$__EDIT_CANCELED__$$", std::nullopt},
        {"$$__edit_canceled__$$  ", std::nullopt},
        {"$$__Edit_Canceled__$$x", "$$__Edit_Canceled__$$x"},
        {"x$$__EDIT_CANCELED__$$", "x$$__EDIT_CANCELED__$$"},
        {std::string(600, 'a') + " ", std::string(600, 'a')},
    };
    for (const auto& c : cases) EXPECT_EQ(autologin::EditedText(c.typed), c.left) << '"' << c.typed << '"';
}

TEST(SiteTreeRules, DragScrollsFasterTheFurtherOutTheCursorIs)
{
    // A client area from 0 to 300: the bands are y < 10 and y > 290.
    struct Case {
        int y;
        DragScroll direction;
        unsigned divisor;  // every how many ticks it scrolls
    } cases[] = {
        {150, DragScroll::kNone, 0},  {10, DragScroll::kNone, 0},  {290, DragScroll::kNone, 0},
        {9, DragScroll::kUp, 6},      {-9, DragScroll::kUp, 6},    {-10, DragScroll::kUp, 5},
        {-30, DragScroll::kUp, 4},    {-89, DragScroll::kUp, 2},   {-90, DragScroll::kUp, 1},
        {-500, DragScroll::kUp, 1},   {291, DragScroll::kDown, 6}, {310, DragScroll::kDown, 5},
        {349, DragScroll::kDown, 4},  {390, DragScroll::kDown, 1}, {5000, DragScroll::kDown, 1},
    };
    for (const auto& c : cases) {
        std::vector<unsigned> scrolled;
        // Twelve ticks per case. A divisor of 5 should scroll on ticks 5 and 10 only.
        for (unsigned tick = 1; tick <= 12; ++tick) {
            const auto step = autologin::DragScrollTick(c.y, 0, 300, tick);
            EXPECT_EQ(step.direction, c.direction) << c.y;
            if (step.scrollNow) scrolled.push_back(tick);
        }
        std::vector<unsigned> expected;
        // A divisor of 0 means no scrolling at all, and the loop condition then leaves the
        // expected list empty.
        for (unsigned tick = 1; c.divisor && tick <= 12; ++tick)
            if (tick % c.divisor == 0) expected.push_back(tick);
        EXPECT_EQ(scrolled, expected) << c.y;
    }
    // The bands move with the area.
    EXPECT_EQ(autologin::DragScrollTick(105, 100, 400, 6).direction, DragScroll::kUp);
    EXPECT_EQ(autologin::DragScrollTick(115, 100, 400, 6).direction, DragScroll::kNone);
}

}  // namespace
