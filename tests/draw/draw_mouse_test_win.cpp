// Mouse sequences on buttons, check buttons and thumbs in a real owner window: looks, the
// mouse lock, capture and the notices the owner is posted.
#include <gtest/gtest.h>

#include <string>

#include "draw/fen_draw_check_button.h"
#include "draw/fen_draw_thumb.h"
#include "draw_fixture_win.h"

namespace {

using namespace drawtest;

// Fixture for the mouse tests: each test gets a fresh owner window 200x120, and the helpers read
// back what the scriptor paints and what notices reach the owner.
class DrawMouse : public OwnerTest {
protected:
    // The scriptor's paint, without the window's background, onto a canvas.
    Rgb Painted(int x, int y, Rgb background = kWhite)
    {
        // A fresh canvas leaves out the teal the owner's WM_PAINT fills first, so pixels no object
        // covers read as the given background (white unless a test passes another).
        Canvas canvas(200, 120, background);
        owner.scriptor.Draw(canvas.dc(), 0, 0);
        return canvas.At(x, y);
    }
    // Objects are indexed in script order, so in a two-line script index 1 is the second line's
    // object; at() throws if the index is past the end.
    IFenDrawObject* Object(std::size_t index) { return owner.scriptor.Objects().at(index).object; }
    // The notice list a test expects after one click: the control's id as wParam and the owner's
    // HWND as lParam, matching what OwnerWindow records from WM_DRAWOBJECT_NOTIFY.
    std::vector<std::pair<WPARAM, LPARAM>> Notice(WPARAM id)
    {
        return {{id, reinterpret_cast<LPARAM>(owner.Hwnd())}};
    }
};

// The colours the tests expect the fixture pictures to paint; the thumb tests find the thumb by
// scanning for kThumb or kThumbPushed.
const Rgb kNormal{0, 160, 0}, kPushed{200, 0, 200}, kChecked{0, 200, 200}, kUnchecked{128, 128, 128},
    kThumb{255, 140, 0}, kThumbPushed{100, 0, 160};

TEST_F(DrawMouse, ClickInsidePostsTheIdWithTheOwner)
{
    // An invisible clickable area: no pictures, no push movement.
    ASSERT_EQ(owner.Show("BUTTON=ID(100),POS(3,3,25,22),DEPTH(0)"), 1);
    // POS(3,3,25,22) is x, y, width and height, so the button covers 3..27 by 3..24 and (2,2)
    // misses it: no lock is taken.
    EXPECT_FALSE(owner.scriptor.MousePushed(POINT{2, 2}));
    EXPECT_EQ(IFenDrawObject::GetMouseLockedObject(), nullptr);

    // A press inside both locks the mouse to the button and captures the mouse for the owner
    // window.
    EXPECT_TRUE(owner.scriptor.MousePushed(POINT{10, 10}));
    EXPECT_EQ(IFenDrawObject::GetMouseLockedObject(), Object(0));
    EXPECT_EQ(GetCapture(), owner.Hwnd());
    // Pushed with DEPTH(0): the snapshot of the window comes back unmoved.
    EXPECT_EQ(Painted(3, 3, kTeal), kTeal);
    // (27,24) is the button's last pixel; with DEPTH(0) the snapshot is drawn unshifted, so it
    // still shows the owner's teal.
    EXPECT_EQ(Painted(27, 24, kTeal), kTeal);

    // Releasing inside returns true and frees both the lock and the capture.
    EXPECT_TRUE(owner.scriptor.MouseReleased(POINT{12, 12}));
    EXPECT_EQ(IFenDrawObject::GetMouseLockedObject(), nullptr);
    EXPECT_NE(GetCapture(), owner.Hwnd());
    // The notice is posted rather than sent, so it only shows in owner.notices once Settle has
    // pumped the queue.
    ASSERT_TRUE(owner.Settle());
    EXPECT_EQ(owner.notices, Notice(100));
    // With no pictures the raised button paints nothing, so the canvas keeps its white.
    EXPECT_EQ(Painted(10, 10), kWhite) << "nothing drawn when raised";
}

TEST_F(DrawMouse, ReleaseOutsidePostsNothingAndMovingBackPushesAgain)
{
    ASSERT_EQ(owner.Show("BUTTON=ID(5),DATA(FILE),NORMNAME(" + Fixture("normal.gif") + "),PUSHNAME(" +
                         Fixture("pushed.gif") + "),POS(20,20,10,10)"),
              1);
    // POS(20,20,10,10) covers 20..29, and the raised button shows its normal picture there.
    EXPECT_EQ(Painted(25, 25), kNormal);

    ASSERT_TRUE(owner.scriptor.MousePushed(POINT{25, 25}));
    EXPECT_EQ(Painted(25, 25), kPushed);
    // While held, moving off the button still returns true and turns the look back to normal.
    EXPECT_TRUE(owner.scriptor.MouseMoved(POINT{60, 60}));
    EXPECT_EQ(Painted(25, 25), kNormal);
    // Releasing off the button ends the hold without posting a notice.
    EXPECT_TRUE(owner.scriptor.MouseReleased(POINT{60, 60}));
    ASSERT_TRUE(owner.Settle());
    EXPECT_TRUE(owner.notices.empty());
    // With nothing held any more, a move over the button is not taken.
    EXPECT_FALSE(owner.scriptor.MouseMoved(POINT{25, 25})) << "not held any more";

    // Moving back onto the button during a hold shows the pushed picture again, and a release at
    // (21,21), still inside 20..29, then posts id 5.
    ASSERT_TRUE(owner.scriptor.MousePushed(POINT{25, 25}));
    owner.scriptor.MouseMoved(POINT{60, 60});
    owner.scriptor.MouseMoved(POINT{21, 21});
    EXPECT_EQ(Painted(25, 25), kPushed);
    owner.scriptor.MouseReleased(POINT{21, 21});
    ASSERT_TRUE(owner.Settle());
    EXPECT_EQ(owner.notices, Notice(5));
    EXPECT_EQ(Painted(25, 25), kNormal);
}

TEST_F(DrawMouse, PushedInLookMovesTheSnapshotOverOutColour)
{
    // A black 2x2 mark at the button's top-left corner, on the window's teal.
    owner.background = kTeal;
    ASSERT_EQ(owner.Show("BOX=FILL(FILLED),COLOR1(0,0,0),COLOR2(0,0,0),POS(40,30,2,2)\r\n"
                         "BUTTON=ID(9),POS(40,30,20,16),DEPTH(3),OUTCOLOR(255,0,255)"),
              1);
    // The box is object 0 and the button object 1; the press makes the button take its snapshot of
    // what lies under it.
    ASSERT_TRUE(owner.scriptor.MousePushed(POINT{50, 40}));
    Canvas canvas(200, 120, kWhite);
    // Only the button is drawn onto a white canvas. With DEPTH(3) the snapshot moves 3 right and
    // down, and the 3-pixel strips it uncovers at the top and left take OUTCOLOR.
    Object(1)->Draw(canvas.dc(), 0, 0);
    struct Case { int x, y; Rgb colour; };
    // The button spans 40..59 by 30..45. Rows 30..32 and columns 40..42 are magenta, the mark from
    // 40..41 lands on 43..44, and (59,45) is still inside.
    const Case cases[] = {
        {40, 30, kMagenta}, {59, 32, kMagenta}, {42, 45, kMagenta},  // strips at the top and left
        {43, 33, kBlack}, {44, 34, kBlack}, {45, 35, kTeal},         // the mark, moved by 3
        {59, 45, kTeal}, {60, 45, kWhite}, {39, 30, kWhite},         // nothing outside the button
    };
    for (const Case& c : cases) EXPECT_EQ(canvas.At(c.x, c.y), c.colour) << c.x << "," << c.y;
    // The release comes back at the press point, so it counts as a click and id 9 is posted.
    owner.scriptor.MouseReleased(POINT{50, 40});
    ASSERT_TRUE(owner.Settle());
    EXPECT_EQ(owner.notices, Notice(9));
}

TEST_F(DrawMouse, ButtonWithOnlyAPushedPictureShowsItOnlyWhilePressed)
{
    // The picture comes from the program's GIFIMG resource named PUSHED, and no NORMNAME is given.
    ASSERT_EQ(owner.Show("BUTTON=DATA(RESOURCE),RSCTYPE(GIFIMG),PUSHNAME(PUSHED),POS(10,10,10,10)"), 1);
    // With no normal picture the raised button paints nothing.
    EXPECT_EQ(Painted(15, 15), kWhite);
    ASSERT_TRUE(owner.scriptor.MousePushed(POINT{15, 15}));
    EXPECT_EQ(Painted(15, 15), kPushed);
    owner.scriptor.MouseReleased(POINT{15, 15});
    EXPECT_EQ(Painted(15, 15), kWhite);
    ASSERT_TRUE(owner.Settle());
    EXPECT_TRUE(owner.notices.empty()) << "no ID, no notice";
}

TEST_F(DrawMouse, CheckButtonTogglesOnClickAndQuietlyBySetValue)
{
    ASSERT_EQ(owner.Show("CHECKBUTTON=ID(7),CHECKNAME(" + Fixture("checked.gif") + "),UNCHECKNAME(" +
                         Fixture("unchecked.gif") + "),POS(30,30,10,10)"),
              1);
    // A check button starts unchecked and reports that as STATUS 0.
    EXPECT_EQ(owner.scriptor.GetValue(7, "STATUS"), 0);
    EXPECT_EQ(Painted(35, 35), kUnchecked);
    // The ID from the script serves as both the control id and the draw id.
    EXPECT_EQ(Object(0)->GetCtlID(), 7);
    EXPECT_EQ(Object(0)->GetDrawID(), 7);

    ASSERT_TRUE(owner.scriptor.MousePushed(POINT{35, 35}));
    ASSERT_TRUE(owner.scriptor.MouseReleased(POINT{35, 35}));
    ASSERT_TRUE(owner.Settle());
    EXPECT_EQ(owner.notices, Notice(7));
    // Value names are read without regard to case, and the click has turned STATUS to 1.
    EXPECT_EQ(owner.scriptor.GetValue(7, "status"), 1);
    EXPECT_EQ(Painted(35, 35), kChecked);

    // Setting STATUS from code changes the look but posts no notice, so the count stays at the one
    // from the click.
    owner.scriptor.SetValue(7, "STATUS", 0);
    ASSERT_TRUE(owner.Settle());
    EXPECT_EQ(owner.notices.size(), 1u);
    EXPECT_EQ(Painted(35, 35), kUnchecked);

    // Released outside: no toggle, no notice.
    ASSERT_TRUE(owner.scriptor.MousePushed(POINT{35, 35}));
    // (90,35) is outside 30..39, so the release neither toggles STATUS nor posts a notice.
    owner.scriptor.MouseReleased(POINT{90, 35});
    ASSERT_TRUE(owner.Settle());
    EXPECT_EQ(owner.notices.size(), 1u);
    EXPECT_EQ(owner.scriptor.GetValue(7, "STATUS"), 0);
}

// Thumb tests: the track is the POS rectangle and the thumb picture moves along it.
class DrawThumb : public DrawMouse {
protected:
    // thumb.gif is 6x10 with a pure-blue pixel at its top-left; a 106-wide track gives 100 of travel.
    std::string Line(const char* attributes)
    {
        // Each test adds its range, direction and POS to the same id, normal picture and pushed
        // picture.
        return std::string("THUMB=ID(3),NORMNAME(") + Fixture("thumb.gif") + "),PUSHNAME(" + Fixture("thumb_pushed.gif") +
               ")," + attributes;
    }
    int Position() { return owner.scriptor.GetValue(3, "POSITION"); }
    RECT ThumbAt()
    {
        // The thumb's place read from the paint: the first orange or purple column on row 5.
        Canvas canvas(260, 120, kWhite);
        owner.scriptor.Draw(canvas.dc(), 0, 0);
        // The first thumb-coloured pixel found from the left on the row 5 below top gives the
        // thumb's left edge; the rest of its rectangle is the 6x10 picture size.
        for (int x = 0; x < 260; ++x) {
            const Rgb c = canvas.At(x, 5 + top);
            if (c == kThumb || c == kThumbPushed) return RECT{x, top, x + 6, top + 10};
        }
        // (-1,-1,-1,-1) means no thumb pixel was found on that row.
        return RECT{-1, -1, -1, -1};
    }
    // The y of the thumb's top row that ThumbAt scans from.
    int top = 0;
};

TEST_F(DrawThumb, ReversedRangeRunsFromMinAtTheStart)
{
    // MIN(100),MAX(0) gives a reversed range.
    ASSERT_EQ(owner.Show(Line("MIN(100),MAX(0),POS(10,0,106,10)")), 1);
    // MIN and MAX are read back as the lower and upper bounds, so the reversed pair comes back
    // swapped.
    EXPECT_EQ(owner.scriptor.GetValue(3, "MIN"), 0);
    EXPECT_EQ(owner.scriptor.GetValue(3, "MAX"), 100);
    EXPECT_EQ(Position(), 0) << "made ready at the lower bound";
    // In the reversed range the lower bound sits at the far end: 10 plus 100 of travel gives 110.
    EXPECT_EQ(ThumbAt().left, 110);

    owner.scriptor.SetValue(3, "POSITION", 100);
    // Each unit moves the thumb one pixel back from 110: 100 gives 10 and 25 gives 110 - 25 = 85.
    EXPECT_EQ(ThumbAt().left, 10);
    owner.scriptor.SetValue(3, "POSITION", 25);
    EXPECT_EQ(ThumbAt().left, 85);

    // Grab the thumb at its middle and drag past the track's end.
    owner.scriptor.SetValue(3, "POSITION", 100);
    // At position 100 the thumb spans 10..15, so x=13 grabs it near its middle.
    ASSERT_TRUE(owner.scriptor.MousePushed(POINT{13, 5}));
    EXPECT_EQ(GetCapture(), owner.Hwnd());
    EXPECT_EQ(IFenDrawObject::GetMouseLockedObject(), nullptr) << "the thumb does not take the lock";
    // Dragging far past the track holds the thumb at its end, which in the reversed range is
    // position 0.
    EXPECT_TRUE(owner.scriptor.MouseMoved(POINT{300, 5}));
    EXPECT_EQ(Position(), 0);
    Canvas dragging(260, 120, kWhite);
    owner.scriptor.Draw(dragging.dc(), 0, 0);
    // While held the thumb paints its pushed picture, here at column 112 inside 110..115.
    EXPECT_EQ(dragging.At(112, 5), kThumbPushed);
    EXPECT_EQ(dragging.At(110, 0), kWhite) << "the picture's pure-blue pixel is left out";

    // The release keeps the dragged position and gives up the capture.
    EXPECT_TRUE(owner.scriptor.MouseReleased(POINT{300, 5}));
    EXPECT_EQ(Position(), 0);
    EXPECT_EQ(ThumbAt().left, 110);
    EXPECT_NE(GetCapture(), owner.Hwnd());
    EXPECT_FALSE(owner.scriptor.MouseMoved(POINT{20, 5})) << "idle after the release";
    ASSERT_TRUE(owner.Settle());
    // A thumb posts nothing on release, unlike a button.
    EXPECT_TRUE(owner.notices.empty()) << "the owner reads POSITION itself";
}

TEST_F(DrawThumb, PressOnTheTrackJumpsTheThumbCentredOnThePoint)
{
    struct Case { const char* attributes; POINT press; int position; int left; };
    // The thumb is centred on the press: 38 - 3 = 35 is 25 of the 100 pixels of travel, which
    // reads 25, or 75 when reversed. A press at 11 wants left 8 and is held to 10 (position 0); a
    // press at 115 with MAX(200) wants 112, is held to 110 and reads 200.
    const Case cases[] = {
        {"MIN(0),MAX(100),POS(10,0,106,10)", {38, 5}, 25, 35},
        {"MIN(100),MAX(0),POS(10,0,106,10)", {38, 5}, 75, 35},
        {"MIN(0),MAX(100),POS(10,0,106,10)", {11, 5}, 0, 10},   // held to the track
        {"MIN(0),MAX(200),POS(10,0,106,10)", {115, 5}, 200, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        ASSERT_EQ(owner.Show(Line(c.attributes)), 1);
        ASSERT_TRUE(owner.scriptor.MousePushed(c.press));
        EXPECT_EQ(Position(), c.position);
        EXPECT_EQ(ThumbAt().left, c.left);
        // The release keeps the position the jump set.
        owner.scriptor.MouseReleased(c.press);
        EXPECT_EQ(Position(), c.position);
    }
    // x=5 lies left of the track starting at 10, so the press is not taken.
    EXPECT_FALSE(owner.scriptor.MousePushed(POINT{5, 5})) << "outside the track";
}

TEST_F(DrawThumb, ValuesBeyondTheRangeAreNotHeldButThePlaceStopsAtTheEnd)
{
    ASSERT_EQ(owner.Show(Line("MIN(0),MAX(100),POS(10,0,106,10)")), 1);
    // SetValue keeps a value above MAX unchanged, but the thumb is drawn no further than the
    // track's end at 110.
    owner.scriptor.SetValue(3, "POSITION", 150);
    EXPECT_EQ(Position(), 150);
    EXPECT_EQ(ThumbAt().left, 110);
    // Below MIN the place is not held: -5 draws at 10 - 5 = 5.
    owner.scriptor.SetValue(3, "POSITION", -5);
    EXPECT_EQ(Position(), -5);
    EXPECT_EQ(ThumbAt().left, 5) << "before the track's start";
}

TEST_F(DrawThumb, VerticalTrackAndTrackWithoutTravel)
{
    top = 0;
    // A 110-tall track less the 10-tall picture leaves 100 pixels of travel for the range 0..50.
    ASSERT_EQ(owner.Show(Line("DIR(VERT),MIN(0),MAX(50),POS(20,0,6,110)")), 1);
    auto* thumb = dynamic_cast<CFenDrawThumb*>(Object(0));
    ASSERT_NE(thumb, nullptr);
    // With 5 as the second argument, y=55 reads 25, half of 0..50; y=500, far below the track,
    // reads the upper bound 50.
    EXPECT_EQ(thumb->GetValueFromPoint(POINT{22, 55}, 5), 25);
    EXPECT_EQ(thumb->GetValueFromPoint(POINT{22, 500}, 5), 50);
    // A press at y=105 centres the thumb at the track's end, giving 50.
    ASSERT_TRUE(owner.scriptor.MousePushed(POINT{22, 105}));
    EXPECT_EQ(Position(), 50);
    owner.scriptor.MouseReleased(POINT{22, 105});

    // A track no longer than the picture has no travel: every point reads MIN.
    ASSERT_EQ(owner.Show(Line("MIN(7),MAX(3),POS(10,0,6,10)")), 1);
    thumb = dynamic_cast<CFenDrawThumb*>(Object(0));
    EXPECT_EQ(thumb->GetValueFromPoint(POINT{12, 5}, 3), 7);
    ASSERT_TRUE(owner.scriptor.MousePushed(POINT{12, 5}));
    EXPECT_EQ(Position(), 7);
    owner.scriptor.MouseReleased(POINT{12, 5});
}

// A thumb from a script with no MIN or MAX reads MAX 1, while one built in code reads MAX 100.
TEST_F(DrawThumb, ScriptRangeDefaultsToZeroToOne)
{
    ASSERT_EQ(owner.Show(Line("POS(10,0,106,10)")), 1);
    EXPECT_EQ(owner.scriptor.GetValue(3, "MAX"), 1);
    CFenDrawThumb inCode;
    EXPECT_EQ(inCode.GetValue("MAX"), 100);
}

}  // namespace
