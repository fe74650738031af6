// The tray tip cut and the main dialog's edge snapping.
#include <gtest/gtest.h>

#include <string>

#include "container/window_edges.h"

namespace {

TEST(TrayTip, CutsAt63BytesWithoutSplittingACharacter)
{
    const std::string hangul = "\xB0\xA1";  // one double-byte character
    struct Case {
        std::string tip;
        std::string expected;
    } cases[] = {
        {"Kelvara (a@b.c)", "Kelvara (a@b.c)"},
        {std::string(63, 'x'), std::string(63, 'x')},
        {std::string(70, 'x'), std::string(63, 'x')},
        // A character at bytes 62-63 would leave its lead byte alone at the end: it goes whole.
        {std::string(62, 'x') + hangul + "y", std::string(62, 'x')},
        {std::string(61, 'x') + hangul + hangul, std::string(61, 'x') + hangul},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CutTrayTip(c.tip), c.expected) << c.tip.size();
}

TEST(WindowEdges, SnapsWithinTenPixelsOfTheEdges)
{
    struct Case {
        int position, extent, workEnd, expected;
    } cases[] = {
        {7, 200, 1280, 0},      {-10, 200, 1280, 0},   {11, 200, 1280, 11},   {-11, 200, 1280, -11},
        {1073, 200, 1280, 1080},  // right edge 7 pixels inside the work area: flush
        {1069, 200, 1280, 1069},  // 11 pixels inside: stays
        {1089, 200, 1280, 1080},  // 9 pixels beyond: flush
        {500, 200, 1280, 500},
    };
    for (const Case& c : cases) EXPECT_EQ(SnapToEdge(c.position, c.extent, c.workEnd), c.expected) << c.position;
}

}  // namespace
