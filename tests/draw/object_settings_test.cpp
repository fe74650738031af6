// Script lines applied to the settings of each kind of draw object, and the line loop of a
// whole script.
#include "draw/object_settings.h"
#include "draw/script_parse.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Reports = std::vector<std::pair<std::string, std::string>>;

// Parses one line into fresh settings of a kind; reports collects the unknown names.
template <class Settings>
bool Parse(std::string_view line, Settings& settings, Reports* reports = nullptr)
{
    // The callback receives each attribute name ParseLine does not know, with its value, and
    // records it only when a list was passed.
    return draw::ParseLine(line, settings, [reports](std::string_view name, std::string_view value) {
        if (reports) reports->emplace_back(name, value);
    });
}

TEST(DrawObjectSettings, BoxDefaultsAndEnumeratedValues)
{
    draw::BoxSettings box;
    ASSERT_TRUE(Parse("BOX=POS(10,20,30,40)", box));
    EXPECT_EQ(box.id, -1);
    EXPECT_EQ(box.shape, draw::BoxSettings::kRect);
    EXPECT_EQ(box.fill, draw::BoxSettings::kEmpty);
    EXPECT_EQ(box.line, draw::BoxSettings::kSolid);
    EXPECT_EQ(box.lineWidth, 1);
    EXPECT_EQ(box.radius, 1);
    EXPECT_EQ(box.color1, draw::MakeColour(0, 0, 0));
    EXPECT_EQ(box.color2, draw::MakeColour(0, 0, 255));
    // POS gives x, y, width and height, so (10,20,30,40) becomes the rectangle 10..40 by 20..60.
    EXPECT_EQ(box.pos, (draw::Rect{10, 20, 40, 60}));

    struct Case { const char* line; bool accepted; int shape, fill, lineStyle; };
    // The shapes read as RECT 1, ROUND 2 and 3DRECT 4; fills as EMPTY 1 and FILLED 2; lines as
    // SOLID 1, DOT 2 and NULL 4. Values match without regard to case. An unknown value, such as
    // OVAL for a box, rejects the whole line.
    const Case cases[] = {
        {"BOX=TYPE(round),FILL(Filled),LINE(dot)", true, 2, 2, 2},
        {"BOX=TYPE(3DRECT),LINE(NULL)", true, 4, 1, 4},
        {"BOX=TYPE(OVAL)", false, 1, 1, 1},
        {"BOX=FILL(SOME)", false, 1, 1, 1},
        {"BOX=LINE(DASH)", false, 1, 1, 1},
        {"BOX=TYPE(ROUND),TYPE(RECT)", true, 1, 1, 1},  // a later attribute overrides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        draw::BoxSettings s;
        EXPECT_EQ(Parse(c.line, s), c.accepted);
        if (!c.accepted) continue;
        EXPECT_EQ(s.shape, c.shape);
        EXPECT_EQ(s.fill, c.fill);
        EXPECT_EQ(s.line, c.lineStyle);
    }
}

TEST(DrawObjectSettings, UnknownNamesAreReportedAndTheLineGoesOn)
{
    draw::BoxSettings box;
    Reports reports;
    // Attribute names are not trimmed, so " POS" is reported as unknown and pos keeps its default,
    // while the lower-case "radius" is still taken.
    ASSERT_TRUE(Parse("BOX=SHAPE(1),COLOR1(300,0,0), POS(1,2,3,4),radius(5)", box, &reports));
    EXPECT_EQ(reports, (Reports{{"SHAPE", "1"}, {" POS", "1,2,3,4"}}));
    // A component of 300 is stored as 44, that is 300 - 256.
    EXPECT_EQ(box.color1, draw::MakeColour(44, 0, 0));
    EXPECT_EQ(box.radius, 5);
    EXPECT_EQ(box.pos, draw::Rect{});
}

TEST(DrawObjectSettings, KeywordMustBeTheObjectsOwn)
{
    struct Case { const char* line; bool accepted; };
    // The line is trimmed and the keyword must match the object's own exactly: the case counts, no
    // space before '=', and a line without '=' is rejected.
    const Case cases[] = {
        {"BOX=ID(1)", true},
        {"  BOX=ID(1)  ", true},
        {"FONT=ID(1)", false},
        {"box=ID(1)", false},
        {"BOX =ID(1)", false},
        {"BOX", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        draw::BoxSettings box;
        EXPECT_EQ(Parse(c.line, box), c.accepted);
    }
}

TEST(DrawObjectSettings, FontStyleFaceAndText)
{
    draw::FontSettings font;
    EXPECT_EQ(font.face, "\xB1\xBC\xB8\xB2");
    EXPECT_EQ(font.size, 10);
    ASSERT_TRUE(Parse("FONT=TYPE(BIx),TEXT(f\x7Fx\x7F)tail,COLOR(255,0,0),SIZE(12),ORIENT(90)", font));
    EXPECT_EQ(font.style, draw::FontSettings::kBold | draw::FontSettings::kItalic);
    EXPECT_EQ(font.text, "f)x)");
    EXPECT_EQ(font.colour, draw::MakeColour(255, 0, 0));
    EXPECT_EQ(font.size, 12);
    EXPECT_EQ(font.angle, 90);

    // TYPE starts from no flags and takes only upper-case letters.
    ASSERT_TRUE(Parse("FONT=TYPE(U),TYPE(bui)", font));
    EXPECT_EQ(font.style, 0);
    // A repeated letter sets its flag only once.
    ASSERT_TRUE(Parse("FONT=TYPE(UU)", font));
    EXPECT_EQ(font.style, draw::FontSettings::kUnderline);
}

TEST(DrawObjectSettings, FaceNameIsHeldToThirtyOneBytesWithoutSplittingACharacter)
{
    const std::string hangul = "\xB0\xA1";  // one double-byte character
    struct Case { std::string value; std::string face; };
    // The limit is 31 bytes. Thirty 'a's plus a two-byte character would make 32, so the whole
    // character is dropped; with 29 it fits exactly and only the 'b' is cut.
    const Case cases[] = {
        {"Arial", "Arial"},
        {std::string(31, 'a'), std::string(31, 'a')},
        {std::string(40, 'a'), std::string(31, 'a')},
        {std::string(30, 'a') + hangul, std::string(30, 'a')},
        {std::string(29, 'a') + hangul + "b", std::string(29, 'a') + hangul},
        {"a\xB0", "a\xB0"},  // a lone lead byte at the end stays a byte
    };
    for (const Case& c : cases) {
        draw::FontSettings font;
        ASSERT_TRUE(Parse("FONT=FONT(" + c.value + ")", font));
        EXPECT_EQ(font.face, c.face) << c.value.size();
    }
}

TEST(DrawObjectSettings, ImageKeepSizeSplitAndSource)
{
    draw::ImageSettings image;
    EXPECT_TRUE(image.keepSize);
    EXPECT_EQ(image.source, draw::kSourceFile);
    // A single line sets every image attribute, including the resource name, type and module.
    ASSERT_TRUE(Parse("IMAGE=DATA(resource),KEEPSIZE(F),SPLITPOS(100,22),NAME(OPEN_FULLBODY),RSCTYPE(GIFIMG),"
                      "POS(0,0,200,300),RSCMODULE(KelvaraComp.dll),TRANS(3),CROPCOLOR(1,2,3)",
                      image));
    EXPECT_EQ(image.source, draw::kSourceResource);
    EXPECT_FALSE(image.keepSize);
    EXPECT_TRUE(image.split);
    EXPECT_EQ(image.splitPoint, (draw::Point{100, 22}));
    EXPECT_EQ(image.name, "OPEN_FULLBODY");
    EXPECT_EQ(image.resourceType, "GIFIMG");
    EXPECT_EQ(image.module, "KelvaraComp.dll");
    EXPECT_EQ(image.trans, 3);
    EXPECT_EQ(image.cropColour, draw::MakeColour(1, 2, 3));

    struct Case { const char* value; bool keepSize; };
    // In these cases only values starting with an upper-case F turn KEEPSIZE off; "f", "T", an
    // empty value and a leading space all leave it on.
    const Case cases[] = {{"F", false}, {"False", false}, {"f", true}, {"T", true}, {"", true}, {" F", true}};
    for (const Case& c : cases) {
        draw::ImageSettings s;
        ASSERT_TRUE(Parse(std::string("IMAGE=KEEPSIZE(") + c.value + ")", s));
        EXPECT_EQ(s.keepSize, c.keepSize) << c.value;
    }
    draw::ImageSettings rejected;
    // An unknown DATA source rejects the line.
    EXPECT_FALSE(Parse("IMAGE=DATA(DISK)", rejected));
}

TEST(DrawObjectSettings, ButtonAndCheckButtonDefaults)
{
    draw::ButtonSettings button;
    // A button reads its pictures from resources by default; the given DEPTH(0) and POS come back
    // as set.
    ASSERT_TRUE(Parse("BUTTON=ID(100),POS(3,3,25,22),DEPTH(0)", button));
    EXPECT_EQ(button.source, draw::kSourceResource);
    EXPECT_EQ(button.id, 100);
    EXPECT_EQ(button.depth, 0);
    EXPECT_EQ(button.pos, (draw::Rect{3, 3, 28, 25}));
    EXPECT_TRUE(button.normName.empty());

    draw::CheckButtonSettings check;
    // A check button reads its pictures from files by default and has a depth of 1.
    ASSERT_TRUE(Parse("CHECKBUTTON=CHECKNAME(on.gif),UNCHECKNAME(off.gif),PUSHNAME(p.gif),OUTCOLOR(9,8,7)", check));
    EXPECT_EQ(check.source, draw::kSourceFile);
    EXPECT_EQ(check.depth, 1);
    EXPECT_EQ(check.checkName, "on.gif");
    EXPECT_EQ(check.uncheckName, "off.gif");
    EXPECT_EQ(check.pushName, "p.gif");
    EXPECT_EQ(check.outColour, draw::MakeColour(9, 8, 7));
}

TEST(DrawObjectSettings, ThumbRangeAndDirection)
{
    struct Case { const char* line; bool accepted; int lower, upper; bool reversed; int direction; };
    // With no MIN or MAX the range is 0..1 and the direction horizontal (1), with vertical as 2.
    // MIN above MAX is stored as swapped bounds with Reversed true. DIAG is rejected.
    const Case cases[] = {
        {"THUMB=POS(0,0,100,10)", true, 0, 1, false, 1},
        {"THUMB=MIN(100),MAX(0),DIR(vert)", true, 0, 100, true, 2},
        {"THUMB=MIN(-5),MAX(5),DIR(HORZ)", true, -5, 5, false, 1},
        {"THUMB=DIR(DIAG)", false, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        draw::ThumbSettings s;
        ASSERT_EQ(Parse(c.line, s), c.accepted);
        if (!c.accepted) continue;
        EXPECT_EQ(s.Lower(), c.lower);
        EXPECT_EQ(s.Upper(), c.upper);
        EXPECT_EQ(s.Reversed(), c.reversed);
        EXPECT_EQ(s.direction, c.direction);
    }
}

// ParseScript splits on CRLF and skips blank lines and lines without '='. It hands each other line
// to the callback with its kind, and stops at the first line the callback rejects or whose keyword
// is unknown, returning 0; a script read to its end returns 1.
TEST(DrawScriptParse, LinesCreateObjectsUntilTheFirstRejectedLine)
{
    struct Case { std::string script; int result; std::vector<draw::Kind> created; };
    using K = draw::Kind;
    const Case cases[] = {
        {"BOX=POS(0,0,1,1)\r\n\r\nBUTTON=ID(1)", 1, {K::Box, K::Button}},
        {"  comment without equals\r\nFONT=TEXT(x)\r\n", 1, {K::Font}},
        {"BOX=ID(1)\r\nBOX=TYPE(OVAL)\r\nIMAGE=ID(2)", 0, {K::Box, K::Box}},
        {"BOX=ID(1)\r\nOVAL=ID(2)\r\nIMAGE=ID(3)", 0, {K::Box}},
        {"IMAGE =NAME(x)", 0, {}},
        {"CHECKBUTTON=ID(1)\r\nTHUMB=ID(2)\r\nIMAGE=ID(3)", 1, {K::CheckButton, K::Thumb, K::Image}},
        {"", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<draw::Kind> created;
        // The callback is called once per recognised line, so created lists exactly the kinds
        // reached before the parse stopped.
        const int result = draw::ParseScript(c.script, [&](draw::Kind kind, std::string& line) {
            created.push_back(kind);
            draw::BoxSettings box;
            // Stands in for the objects: a BOX line is checked as a box, the rest accepted.
            return kind != draw::Kind::Box || draw::ParseLine(line, box, {});
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(created, c.created);
    }
}

}  // namespace
