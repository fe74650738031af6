// The component's pictures against the layout its scripts give them: every skin loads at the size
// it is placed at and has no pixel the drawing leaves out but where that is meant; the stretched body keeps the faces of
// the three top buttons under those buttons and its frames around the tree and the info line at
// every panel size; the tree images are 16 x 17, 24-bit, and their background vanishes with the
// tree's mask colour.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <string>

#include "tests/draw/draw_fixture_win.h"

namespace {

using drawtest::Canvas;
using drawtest::kMagenta;

struct Skin {
    const char* name;
    int width, height;
    int keyed;  // pixels of the key colour, which the drawing leaves out
};

const Skin kSkins[] = {
    {"CLOSE_MAIN", 160, 22, 0},           {"CLOSE_BTNFAVORITY_DOWN", 14, 14, 0}, {"CLOSE_BTNRESTORE_DOWN", 14, 14, 0},
    {"CLOSE_BTNHIDE_DOWN", 14, 14, 0},    {"OPEN_FULLBODY", 160, 100, 0},        {"OPEN_BTNFAVORITY_DOWN", 14, 14, 0},
    {"OPEN_BTNCOLLAPSE_DOWN", 14, 14, 0}, {"OPEN_BTNHIDE_DOWN", 14, 14, 0},      {"OPEN_NEWFAVORITY", 81, 18, 0},
    {"OPEN_NEWFAVORITY_DOWN", 81, 18, 0}, {"OPEN_NEWGROUP", 62, 18, 0},          {"OPEN_NEWGROUP_DOWN", 62, 18, 0},
    // Its first column is left out: at the narrowest panels it lies on the new-entry button's edge.
    {"OPEN_MIDDLESPLITVBAR", 3, 21, 21},
};

class ComponentArtTest : public drawtest::DrawTest {};

TEST_F(ComponentArtTest, SkinsLoadAtTheirPlacedSizeAndDrawWhatTheyShow)
{
    for (const Skin& skin : kSkins) {
        SCOPED_TRACE(skin.name);
        CFenDrawScriptor scriptor;
        ASSERT_EQ(1, scriptor.AddScript("IMAGE=ID(1),DATA(RESOURCE),RSCTYPE(GIFIMG),KEEPSIZE(T),NAME(%s),POS(0,0,%d,%d)",
                                        skin.name, skin.width, skin.height));
        scriptor.MakeReady(nullptr);
        EXPECT_EQ(skin.width, scriptor.GetValue(1, "WIDTH"));
        EXPECT_EQ(skin.height, scriptor.GetValue(1, "HEIGHT"));
        Canvas canvas(skin.width, skin.height, kMagenta);
        scriptor.Draw(canvas.dc(), 0, 0);
        int holes = 0;
        for (int y = 0; y < skin.height; ++y)
            for (int x = 0; x < skin.width; ++x) holes += canvas.At(x, y) == kMagenta;
        EXPECT_EQ(skin.keyed, holes) << "pixels of the key colour";
    }
}

// The open panel's body as the component draws it, at the panel's size.
void DrawBody(const Canvas& canvas, int width, int height, bool natural)
{
    CFenDrawScriptor scriptor;
    scriptor.AddScript("IMAGE=DATA(RESOURCE),KEEPSIZE(%s),SPLITPOS(100,22),NAME(OPEN_FULLBODY),RSCTYPE(GIFIMG),POS(0,0,%d,%d)",
                       natural ? "T" : "F", width, height);
    scriptor.MakeReady(nullptr);
    scriptor.Draw(canvas.dc(), 0, 0);
}

TEST_F(ComponentArtTest, StretchedBodyKeepsFacesUnderButtonsAndFramesAroundControls)
{
    constexpr int kNaturalWidth = 160, kNaturalHeight = 100;
    const Canvas natural(kNaturalWidth, kNaturalHeight, kMagenta);
    DrawBody(natural, kNaturalWidth, kNaturalHeight, true);
    const Rgb frame = natural.At(7, 20), info = natural.At(2, kNaturalHeight - 26);
    const Rgb tree = natural.At(8, 21), strip = natural.At(100, 8);
    ASSERT_NE(frame, tree);
    ASSERT_NE(info, natural.At(2, kNaturalHeight - 27));

    // The panel's limits, the default size and uneven sizes between.
    const SIZE sizes[] = {{160, 100}, {161, 101}, {200, 300}, {377, 455}, {600, 1000}};
    for (const SIZE size : sizes) {
        const int W = size.cx, H = size.cy;
        SCOPED_TRACE(std::to_string(W) + " x " + std::to_string(H));
        const Canvas body(W, H, kMagenta);
        DrawBody(body, W, H, false);
        // Buttons 301-303 lie at W-53, W-36, W-19 (14 x 14 at y 2): their faces must be whole there.
        int misplaced = 0;
        for (int right : {53, 36, 19})
            for (int y = 2; y < 16; ++y)
                for (int x = 0; x < 14; ++x)
                    misplaced += body.At(W - right + x, y) != natural.At(kNaturalWidth - right + x, y);
        EXPECT_EQ(0, misplaced) << "face pixels out of place";
        // Between the logo and the faces the strip is plain, and each face fills its button
        // exactly: plain strip on both sides of it, its own edge on its first and last column.
        EXPECT_EQ(strip, body.At(W / 2 + 1, 8));
        for (int right : {53, 36, 19}) {
            int outside = 0, edge = 0;
            for (int y = 2; y < 16; ++y) {
                const Rgb plain = body.At(W / 2 + 1, y);
                outside += body.At(W - right - 1, y) != plain;
                outside += body.At(W - right + 14, y) != plain;
                edge += body.At(W - right, y) != plain && body.At(W - right + 13, y) != plain;
            }
            EXPECT_EQ(0, outside) << "a face reaches beyond button " << right;
            EXPECT_GT(edge, 6) << "the face under button " << right << " does not fill it";
        }
        // The tree sits at (8, 21), W-13 x H-72, inside a one-pixel frame; the info line at
        // (3, H-25), W-6 x 14, inside another.
        for (const RECT& around : {RECT{7, 20, W - 5, H - 51}, RECT{2, H - 26, W - 3, H - 11}}) {
            const Rgb colour = around.top == 20 ? frame : info;
            for (int x = around.left; x <= around.right; x += (around.right - around.left) / 7) {
                EXPECT_EQ(colour, body.At(x, around.top)) << x;
                EXPECT_EQ(colour, body.At(x, around.bottom)) << x;
            }
            for (int y = around.top; y <= around.bottom; y += (around.bottom - around.top) / 3) {
                EXPECT_EQ(colour, body.At(around.left, y)) << y;
                EXPECT_EQ(colour, body.At(around.right, y)) << y;
            }
        }
        EXPECT_EQ(tree, body.At(W - 6, H - 52));
        EXPECT_EQ(tree, body.At(8, 21));
    }
}

TEST_F(ComponentArtTest, TreeImagesAre24BitAndTheirBackgroundIsTheMask)
{
    HIMAGELIST images = ImageList_Create(16, 17, ILC_COLOR24 | ILC_MASK, 9, 0);
    ASSERT_NE(nullptr, images);
    for (int id : {22013, 22010, 22012, 22021, 22019, 22020, 22024, 22022, 22023}) {
        SCOPED_TRACE(id);
        HBITMAP bitmap = static_cast<HBITMAP>(
            LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        ASSERT_NE(nullptr, bitmap);
        DIBSECTION section{};
        ASSERT_EQ(static_cast<int>(sizeof section), GetObjectA(bitmap, sizeof section, &section));
        EXPECT_EQ(16, section.dsBm.bmWidth);
        EXPECT_EQ(17, section.dsBm.bmHeight);
        EXPECT_EQ(24, section.dsBm.bmBitsPixel);
        // The tree's image list takes 0xFF0000 as its mask colour.
        const int index = ImageList_AddMasked(images, bitmap, 0xFF0000);
        DeleteObject(bitmap);
        ASSERT_GE(index, 0);
        const Canvas canvas(16, 17, kMagenta);
        ASSERT_TRUE(ImageList_Draw(images, index, canvas.dc(), 0, 0, ILD_TRANSPARENT));
        int shown = 0, keyed = 0;
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 16; ++x) {
                shown += canvas.At(x, y) != kMagenta;
                keyed += canvas.At(x, y) == drawtest::kKeyBlue;
            }
        EXPECT_EQ(kMagenta, canvas.At(0, 0));
        EXPECT_EQ(kMagenta, canvas.At(15, 16));
        EXPECT_GT(shown, 10);
        EXPECT_EQ(0, keyed);
    }
    ImageList_Destroy(images);
}

}  // namespace
