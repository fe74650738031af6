// What the objects paint, read back from memory canvases: images at natural size, stretched
// and split (with the pure-blue key colour), boxes of each shape and line, and text.
#include <gtest/gtest.h>

#include <string>

#include "draw/fen_draw_font.h"
#include "draw/fen_draw_image.h"
#include "draw_fixture_win.h"

namespace {

using namespace drawtest;

// Fixture for painting scripts onto memory canvases with no owner window.
class DrawPixels : public DrawTest {
protected:
    // Parses, readies (no owner window) and paints a script at the offset onto the canvas.
    void Paint(Canvas& canvas, const std::string& script, int x = 0, int y = 0)
    {
        // The scriptor is local, so its objects are released once the paint is done.
        CFenDrawScriptor scriptor;
        // A failed ASSERT here returns only from Paint; the test carries on with an unpainted
        // canvas, and the failure is still reported.
        ASSERT_EQ(scriptor.SetScript(script.c_str()), 1) << script;
        scriptor.MakeReady(nullptr);
        scriptor.Draw(canvas.dc(), x, y);
    }
};

// One pixel check: a position and the colour expected there.
struct Expect {
    int x, y;
    Rgb colour;
};

// Every point is checked and each mismatch names its position, so a single call reports all the
// wrong pixels.
void Check(const Canvas& canvas, std::initializer_list<Expect> points)
{
    for (const Expect& p : points) EXPECT_EQ(canvas.At(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
}

TEST_F(DrawPixels, NaturalSizeLeavesOutOnlyThePureBlueKey)
{
    // keyed.gif is 4x2: red, pure blue, blue 254, green columns. From a file and from a resource.
    const std::string sources[] = {
        "IMAGE=NAME(" + Fixture("keyed.gif") + "),POS(2,3,50,50)",
        "IMAGE=DATA(RESOURCE),RSCTYPE(GIFIMG),NAME(KEYED),RSCMODULE(no-such-module.dll),POS(2,3,50,50)",
    };
    // Both sources must give the same pixels; the resource line names a module that is not there,
    // and the picture is still expected.
    for (const std::string& script : sources) {
        SCOPED_TRACE(script);
        Canvas canvas(12, 8, kWhite);
        // The draw offset of (1,1) moves POS(2,3) to (3,4). Only the pure-blue column (x=4) is
        // left white, and the near-blue column is drawn. The 50x50 POS does not stretch the image,
        // so (7,4) and (3,6) stay white.
        Paint(canvas, script, 1, 1);
        Check(canvas, {{3, 4, kRed}, {4, 4, kWhite}, {5, 4, kBlue254}, {6, 4, kGreen},
                       {3, 5, kRed}, {4, 5, kWhite}, {5, 5, kBlue254}, {6, 5, kGreen},
                       {7, 4, kWhite}, {3, 6, kWhite}, {2, 3, kWhite}});
    }
}

TEST_F(DrawPixels, StretchedPictureFillsTheRectangleWithTheKeyLeftOut)
{
    Canvas canvas(10, 6, kYellow);
    // KEEPSIZE(F) stretches the 4x2 picture to 8x4, so each source column covers two canvas
    // columns; the key columns 3..4 show the yellow background.
    Paint(canvas, "IMAGE=KEEPSIZE(F),NAME(" + Fixture("keyed.gif") + "),POS(1,1,8,4)");
    for (int y = 1; y < 5; ++y) {
        Check(canvas, {{1, y, kRed}, {2, y, kRed}, {3, y, kYellow}, {4, y, kYellow},
                       {5, y, kBlue254}, {6, y, kBlue254}, {7, y, kGreen}, {8, y, kGreen}, {9, y, kYellow}});
    }
    Check(canvas, {{1, 0, kYellow}, {1, 5, kYellow}});
}

TEST_F(DrawPixels, SplitDrawingStretchesTheLinesThroughTheSplitPoint)
{
    // split.gif 5x5: red / lime / pure blue / white quadrants, yellow cross at (2,2), black centre.
    // Drawn 9x8: columns 2..6 and rows 2..5 repeat the picture's column and row 2.
    Canvas canvas(11, 10, kTeal);
    // The script draws the 5x5 picture into a 9x8 rectangle split at (2,2).
    Paint(canvas, "IMAGE=DATA(RESOURCE),RSCTYPE(GIFIMG),NAME(SPLIT),KEEPSIZE(F),SPLITPOS(2,2),POS(1,1,9,8)");
    const Rgb lime{0, 255, 0};
    // With POS at 1, picture column 2 fills canvas columns 3..7 and row 2 fills rows 3..6, so the
    // black centre covers that block and the yellow cross runs through it. The pure-blue quadrant
    // is painted here, not left out. Canvas columns 8..9 and rows 7..8 come from picture columns
    // and rows 3..4.
    Check(canvas, {{1, 1, kRed}, {2, 2, kRed}, {9, 1, lime}, {8, 2, lime},
                   {1, 8, kKeyBlue}, {2, 7, kKeyBlue}, {9, 8, kWhite}, {8, 7, kWhite},
                   {5, 1, kYellow}, {3, 2, kYellow}, {7, 2, kYellow}, {1, 5, kYellow}, {2, 3, kYellow},
                   {3, 3, kBlack}, {5, 4, kBlack}, {7, 6, kBlack},
                   {8, 6, kYellow}, {7, 8, kYellow},
                   {0, 0, kTeal}, {10, 9, kTeal}, {10, 1, kTeal}, {1, 9, kTeal}});
}

TEST_F(DrawPixels, SplitPointOutsideThePictureIsTakenAtItsEdge)
{
    // (50,-3) on the 5x5 picture splits at (4,0): column 4 and row 0 are stretched.
    Canvas canvas(9, 8, kTeal);
    Paint(canvas, "IMAGE=NAME(" + Fixture("split.gif") + "),KEEPSIZE(F),SPLITPOS(50,-3),POS(0,0,9,8)");
    const Rgb lime{0, 255, 0};
    // Picture row 0 stretches over canvas rows 0..3, so (0,3) is still red; rows 1..4 follow one
    // to one, giving yellow at row 5. Column 4 stretches over columns 4..8, giving lime at the
    // top.
    Check(canvas, {{0, 0, kRed}, {0, 2, kRed}, {0, 3, kRed}, {0, 5, kYellow}, {0, 7, kKeyBlue},
                   {6, 0, lime}, {8, 0, lime}, {8, 7, kWhite}, {6, 5, kYellow}});
}

TEST_F(DrawPixels, SplitDrawingIntoASmallerRectangleOverlapsTheCorners)
{
    Canvas canvas(5, 5, kTeal);
    // A 3x3 target is smaller than the fixed corners, which overlap. The expected pixels are black
    // at the top-left, white at the bottom-right and yellow at (1,0), and nothing is drawn past
    // POS.
    Paint(canvas, "IMAGE=NAME(" + Fixture("split.gif") + "),KEEPSIZE(F),SPLITPOS(2,2),POS(0,0,3,3)");
    Check(canvas, {{0, 0, kBlack}, {2, 2, kWhite}, {1, 0, kYellow}, {2, 1, kWhite}, {3, 3, kTeal}});
}

TEST_F(DrawPixels, MissingPicturesDrawNothing)
{
    Canvas canvas(6, 6, kTeal);
    // The four lines fail in four ways: a missing file, a file that is not a picture, a missing
    // resource drawn split, and a resource looked up in a module that lacks it.
    Paint(canvas,
          "IMAGE=NAME(" + Fixture("absent.gif") + "),POS(0,0,6,6)\r\n"
          "IMAGE=NAME(" + Fixture("make_fixtures.sh") + "),POS(0,0,6,6)\r\n"
          "IMAGE=DATA(RESOURCE),RSCTYPE(GIFIMG),NAME(ABSENT),KEEPSIZE(F),SPLITPOS(1,1),POS(0,0,6,6)\r\n"
          // A loaded module without the resource: looked up there, not in the program.
          "IMAGE=DATA(RESOURCE),RSCTYPE(GIFIMG),NAME(KEYED),RSCMODULE(ZoDraw.dll),KEEPSIZE(F),POS(0,0,6,6)");
    // The diagonal samples each row and column, and none of them may be painted.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(canvas.At(i, i), kTeal);
    CFenDrawImage image;
    image.SetInfo(-1, 1, true, 0, Fixture("absent.gif").c_str(), "");
    image.MakeReady(nullptr);
    // An image that failed to load reports a natural size of 0.
    EXPECT_EQ(image.GetValue("width"), 0);
    EXPECT_EQ(image.GetValue("HEIGHT"), 0);
}

TEST_F(DrawPixels, ImageReportsItsNaturalSize)
{
    CFenDrawImage image;
    image.SetInfo(-1, 1, false, 0, Fixture("split.gif").c_str(), "");
    image.SetPos(RECT{0, 0, 5, 5});
    image.MakeReady(nullptr);
    // GetValue names are not case-sensitive, and WIDTH and HEIGHT give the picture's natural size
    // rather than POS.
    EXPECT_EQ(image.GetValue("Width"), 5);
    EXPECT_EQ(image.GetValue("HEIGHT"), 5);
    EXPECT_EQ(image.GetValue("DEPTH"), 0);
    // A copy shares the picture; each lets go of its own reference.
    CFenDrawImage copy(image);
    // Assigning a fresh image drops the original's reference, and the copy must still be able to
    // draw.
    image = CFenDrawImage();
    EXPECT_EQ(copy.GetImageSize().cx, 5);
    Canvas canvas(6, 6, kTeal);
    copy.Draw(canvas.dc(), 0, 0);
    EXPECT_EQ(canvas.At(0, 0), kRed);
}

// POS(2,2,10,8) gives 2..11 by 2..9. LINE(NULL) leaves the fill one pixel short at the right and
// bottom, as GDI does with a null pen. A 3-wide line reaches row 3, and RADIUS(8) rounds the
// corner off (2,2). 3DRECT draws two frames, the outer red at the top and left and green at the
// bottom and right, the inner frame the other way round, and leaves the inside unfilled.
TEST_F(DrawPixels, BoxShapesAndLines)
{
    // Pen red, fill green, rectangle 2,2 .. 12,10 (right and bottom outside).
    struct Case { const char* attributes; std::initializer_list<Expect> points; };
    const Rgb bg = kWhite;
    const Case cases[] = {
        {"TYPE(RECT),FILL(FILLED)", {{2, 2, kRed}, {11, 9, kRed}, {6, 2, kRed}, {6, 6, kGreen}, {12, 6, bg}, {6, 10, bg}}},
        {"TYPE(RECT),FILL(EMPTY)", {{2, 2, kRed}, {11, 9, kRed}, {6, 6, bg}}},
        {"TYPE(RECT),FILL(FILLED),LINE(NULL)", {{2, 2, kGreen}, {6, 6, kGreen}, {11, 9, bg}}},
        {"TYPE(RECT),FILL(FILLED),LINEWIDTH(3)", {{6, 3, kRed}, {6, 6, kGreen}}},
        {"TYPE(ROUND),RADIUS(8),FILL(FILLED)", {{2, 2, bg}, {6, 2, kRed}, {6, 6, kGreen}}},
        {"TYPE(3DRECT)", {{2, 2, kRed}, {10, 2, kRed}, {11, 2, kGreen}, {2, 9, kGreen}, {3, 3, kGreen},
                          {10, 3, kRed}, {3, 8, kRed}, {6, 6, bg}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        Canvas canvas(14, 12, bg);
        Paint(canvas, std::string("BOX=COLOR1(255,0,0),COLOR2(0,255,0),POS(2,2,10,8),") + c.attributes);
        Check(canvas, c.points);
    }
}

TEST_F(DrawPixels, DottedLineLeavesGaps)
{
    Canvas canvas(40, 10, kWhite);
    Paint(canvas, "BOX=LINE(DOT),COLOR1(255,0,0),POS(0,0,40,10)");
    int red = 0, gaps = 0;
    // Each pixel of the top row counts as red or as a gap; both counts above 5 show the dots are
    // broken up.
    for (int x = 0; x < 40; ++x) (canvas.At(x, 0) == kRed ? red : gaps) += 1;
    EXPECT_GT(red, 5);
    EXPECT_GT(gaps, 5);
}

// The pixels other than the background inside and outside a rectangle (text is smoothed).
struct Ink {
    int inside = 0, outside = 0;
};
// Any pixel unlike the background counts, so the smoothed shades at glyph edges count too.
Ink CountInk(const Canvas& canvas, int width, int height, RECT box, Rgb background)
{
    Ink ink;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (canvas.At(x, y) == background) continue;
            const POINT p{x, y};
            (PtInRect(&box, p) ? ink.inside : ink.outside) += 1;
        }
    return ink;
}

TEST_F(DrawPixels, TextStaysInItsRectangle)
{
    Canvas canvas(120, 30, kWhite);
    // The text is far longer than the 40x20 box, so any ink outside it would show the text is not
    // clipped.
    Paint(canvas, "FONT=COLOR(255,0,0),SIZE(14),POS(2,2,40,20),TEXT(가나다라마바사아자차카타파하 long text)");
    // PtInRect excludes the right and bottom edges, so {2,2,42,22} is exactly POS(2,2,40,20).
    const Ink ink = CountInk(canvas, 120, 30, RECT{2, 2, 42, 22}, kWhite);
    EXPECT_GT(ink.inside, 30);
    EXPECT_EQ(ink.outside, 0);
}

// Pixels that are not white in the reference, and pixels where the two canvases differ.
struct Comparison {
    int ink = 0, differ = 0;
};
// Comparing a canvas with itself gives its ink alone, with differ at 0.
Comparison Compare(const Canvas& drawn, const Canvas& reference, int width, int height)
{
    Comparison result;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (reference.At(x, y) != kWhite) ++result.ink;
            if (drawn.At(x, y) != reference.At(x, y)) ++result.differ;
        }
    return result;
}

TEST_F(DrawPixels, TextUsesTheByteForTheClosingParenthesis)
{
    Canvas fromScript(80, 20, kWhite), fromCode(80, 20, kWhite);
    // In the script the text's parentheses are written as byte 0x7F, since a ')' would end TEXT's
    // value. The result must match "f)x)" set from code.
    Paint(fromScript, "FONT=SIZE(14),FONT(Arial),POS(0,0,80,20),TEXT(f\x7Fx\x7F)");
    CFenDrawFont font;
    font.SetInfo(-1, "Arial", 14, RGB(0, 0, 0), 0, 0);
    font.SetText("f)x)");
    font.SetPos(RECT{0, 0, 80, 20});
    font.MakeReady(nullptr);
    font.Draw(fromCode.dc(), 0, 0);
    const Comparison c = Compare(fromScript, fromCode, 80, 20);
    EXPECT_GT(c.ink, 10);
    EXPECT_EQ(c.differ, 0);
}

TEST_F(DrawPixels, StyleLettersChangeTheText)
{
    Canvas plain(120, 24, kWhite);
    Paint(plain, "FONT=SIZE(16),POS(0,0,120,24),TEXT(가나 Wide)");
    // The plain text's ink, used as the baseline for each style.
    const int plainInk = Compare(plain, plain, 120, 24).ink;
    struct Case { const char* type; bool moreInk; };
    // Bold and underline must add ink; italic only has to change pixels; "x" must change nothing.
    const Case cases[] = {{"B", true}, {"U", true}, {"I", false}, {"x", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Canvas styled(120, 24, kWhite);
        Paint(styled, std::string("FONT=TYPE(") + c.type + "),SIZE(16),POS(0,0,120,24),TEXT(가나 Wide)");
        const Comparison diff = Compare(styled, plain, 120, 24);
        const int styledInk = Compare(styled, styled, 120, 24).ink;
        // A letter TYPE does not know must give pixels identical to the plain text.
        if (std::string(c.type) == "x") {
            EXPECT_EQ(diff.differ, 0) << "other letters are ignored";
            continue;
        }
        EXPECT_GT(diff.differ, 10);
        if (c.moreInk) {
            EXPECT_GT(styledInk, plainInk + 10);
        }
    }
}

TEST_F(DrawPixels, HangulTextIsDrawnWithHangulGlyphs)
{
    // The same words through a font made for Hangul, from their wide form: the same pixels.
    Canvas fromScript(120, 24, kWhite), reference(120, 24, kWhite);
    Paint(fromScript, "FONT=SIZE(14),POS(0,0,120,24),TEXT(가나다 한글)");
    // The reference font is built by hand with a 14-pixel character height (negative lfHeight) and
    // the Hangul character set.
    LOGFONTW font{};
    font.lfHeight = -14;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = HANGUL_CHARSET;
    lstrcpyW(font.lfFaceName, L"굴림");
    fw::UniqueFont handle(CreateFontIndirectW(&font));
    fw::SelectedObject use(reference.dc(), handle.get());
    // A transparent background keeps DrawTextW from filling the cell, so only glyph pixels differ
    // from white.
    SetBkMode(reference.dc(), TRANSPARENT);
    RECT r{0, 0, 120, 24};
    // The test expects the font object to lay text out like this call: one line, ellipsis,
    // top-left, no prefix.
    DrawTextW(reference.dc(), L"가나다 한글", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_LEFT | DT_TOP | DT_NOPREFIX);
    const Comparison c = Compare(fromScript, reference, 120, 24);
    EXPECT_GT(c.ink, 20);
    EXPECT_EQ(c.differ, 0);
}

TEST_F(DrawPixels, DrawScriptParsesPaintsAndLetsGo)
{
    Canvas canvas(10, 10, kWhite);
    // The second line is a BOX with TYPE(OVAL), which is rejected, so DrawScript returns 0. The
    // first box is still painted, at the (2,2) offset over 2..4.
    EXPECT_EQ(CFenDrawScriptor::DrawScript(nullptr, canvas.dc(), 2, 2,
                                           "BOX=FILL(FILLED),COLOR1(255,0,0),COLOR2(255,0,0),POS(0,0,3,3)\r\nBOX=TYPE(OVAL)"),
              0);
    Check(canvas, {{2, 2, kRed}, {4, 4, kRed}, {5, 5, kWhite}, {1, 1, kWhite}});
}

}  // namespace
