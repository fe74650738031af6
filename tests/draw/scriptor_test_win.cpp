// CFenDrawScriptor through ZoDraw.dll: what scripts make, the unknown-name box, formatting,
// values by ID, mouse routing in list order and through the process-wide mouse lock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/fen_draw_box.h"
#include "draw/fen_draw_check_button.h"
#include "draw_fixture_win.h"

namespace {

using namespace drawtest;

// Lists GetObjectType of each entry in list order, so a case checks both what was made and in what
// order.
std::vector<std::string> Types(const CFenDrawScriptor& scriptor)
{
    std::vector<std::string> types;
    for (const DrawEntry& entry : scriptor.Objects()) types.push_back(entry.object->GetObjectType());
    return types;
}

using Scriptor = DrawTest;

TEST_F(Scriptor, ScriptsMakeOneObjectALineUpToTheFirstRejectedLine)
{
    struct Case { const char* script; int result; std::vector<std::string> types; };
    // Blank lines and lines without "=" are skipped. The first rejected line (BOX with TYPE(OVAL),
    // a keyword with a trailing blank, the keyword LABEL) makes SetScript return 0; objects from
    // earlier lines stay, and later lines make none.
    const Case cases[] = {
        {"BOX=POS(0,0,5,5)\r\n\r\nBUTTON=ID(1)", 1, {"BOX", "BUTTON"}},
        {"FONT=TEXT(a)\r\nIMAGE=ID(2)\r\nCHECKBUTTON=ID(3)\r\nTHUMB=ID(4)\r\n", 1,
         {"FONT", "IMAGE", "CHECKBUTTON", "THUMB"}},
        {"BOX=ID(1)\r\nBOX=TYPE(OVAL)\r\nBUTTON=ID(3)", 0, {"BOX"}},
        {"BOX=ID(1)\r\nIMAGE =NAME(x)\r\nBUTTON=ID(3)", 0, {"BOX"}},
        {"BOX=ID(1)\r\nLABEL=ID(2)", 0, {"BOX"}},
        {"comment line\r\n   \r\n", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        CFenDrawScriptor scriptor;
        EXPECT_EQ(scriptor.SetScript(c.script), c.result);
        EXPECT_EQ(Types(scriptor), c.types);
    }
    // No line here, rejected or skipped, shows a box.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Scriptor, UnknownNameShowsTheBoxAndStillMakesTheObject)
{
    CFenDrawScriptor scriptor;
    // SHAPE and " POS" each show a box with the name and its value, yet the line still counts as
    // accepted and the object gets ID 4.
    EXPECT_EQ(scriptor.SetScript("BOX=SHAPE(1),ID(4), POS(1,2,3,4)"), 1);
    EXPECT_EQ(Types(scriptor), std::vector<std::string>{"BOX"});
    EXPECT_EQ(boxes, (std::vector<std::string>{"Invalid Command : [SHAPE] => 1", "Invalid Command : [ POS] => 1,2,3,4"}));
    EXPECT_EQ(scriptor.Objects()[0].object->GetCtlID(), 4);
    EXPECT_EQ(scriptor.Objects()[0].object->GetPosition().right, 0) << "the blank made POS unknown";
}

TEST_F(Scriptor, SetScriptReplacesAndAddScriptFormatsAndAppends)
{
    CFenDrawScriptor scriptor;
    ASSERT_EQ(scriptor.SetScript("BOX=ID(1)\r\nBOX=ID(2)"), 1);
    // The second SetScript drops both boxes of the first.
    ASSERT_EQ(scriptor.SetScript("FONT=ID(3)"), 1);
    EXPECT_EQ(Types(scriptor), std::vector<std::string>{"FONT"});

    // AddScript formats printf-style, then appends the result's lines to the list; POS(0,0,30,40)
    // gives right 0+30 and bottom 0+40.
    EXPECT_EQ(scriptor.AddScript("IMAGE=ID(%d),DATA(RESOURCE),NAME(%s),POS(0,0,%d,%d)", 200, "CLOSE_MAIN", 30, 40), 1);
    ASSERT_EQ(Types(scriptor), (std::vector<std::string>{"FONT", "IMAGE"}));
    const RECT r = scriptor.Objects()[1].object->GetPosition();
    EXPECT_EQ(scriptor.Objects()[1].object->GetCtlID(), 200);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 40);
    // The rejected second line gives 0, but the box from the first line stays.
    EXPECT_EQ(scriptor.AddScript("BOX=ID(%d)\r\nBOX=TYPE(%s)", 5, "OVAL"), 0);
    EXPECT_EQ(Types(scriptor), (std::vector<std::string>{"FONT", "IMAGE", "BOX"}));

    // Output beyond 1024 bytes is cut, not written past the buffer.
    const std::string longText(3000, 'x');
    // ID(9) lies before the cut, so the object still gets its ID.
    EXPECT_EQ(scriptor.AddScript("FONT=ID(9),TEXT(%s)", longText.c_str()), 1);
    EXPECT_EQ(scriptor.Objects().back().object->GetCtlID(), 9);
}

TEST_F(Scriptor, ValuesByIdGoToTheFirstObjectWithThatId)
{
    CFenDrawScriptor scriptor;
    ASSERT_EQ(scriptor.SetScript("BOX=ID(7)\r\nCHECKBUTTON=ID(7)\r\nCHECKBUTTON=ID(8)"), 1);
    // Values go to the first object in list order with the ID, so the box takes this STATUS and
    // answers 0, and the check button with ID 7 never sees it.
    scriptor.SetValue(7, "STATUS", 1);
    EXPECT_EQ(scriptor.GetValue(7, "STATUS"), 0) << "the box answers for ID 7";
    EXPECT_EQ(scriptor.Objects()[1].object->GetValue("STATUS"), 0);
    // The name matches in any case, and the 5 reads back as 1.
    scriptor.SetValue(8, "status", 5);
    EXPECT_EQ(scriptor.GetValue(8, "STATUS"), 1);
    EXPECT_EQ(scriptor.GetValue(42, "STATUS"), 0);
    scriptor.SetValue(42, "STATUS", 1);  // nobody: nothing happens
    EXPECT_EQ(scriptor.GetValue(8, "OTHER"), 0);
}

TEST_F(Scriptor, ObjectsAddedInCodeStayWithTheirMaker)
{
    CFenDrawBox box;
    box.SetInfo(11, 1, 2, 1, 1, 1, RGB(255, 0, 0), RGB(255, 0, 0));
    box.SetPos(RECT{0, 0, 4, 4});
    {
        CFenDrawScriptor scriptor;
        ASSERT_EQ(scriptor.SetScript("BOX=ID(1)"), 1);
        // The list only points at an object added here: neither ResetScript nor the scriptor's end
        // deletes it, as the red pixel drawn after the block shows.
        EXPECT_EQ(scriptor.AddDrawObject(&box), 1);
        EXPECT_EQ(scriptor.GetValue(11, "x"), 0);
        scriptor.ResetScript();
        EXPECT_TRUE(scriptor.Objects().empty());
        scriptor.AddDrawObject(&box);
    }
    Canvas canvas(6, 6, kWhite);
    box.Draw(canvas.dc(), 1, 1);
    EXPECT_EQ(canvas.At(2, 2), kRed) << "the box outlived both lists";
}

using ScriptorMouse = OwnerTest;

TEST_F(ScriptorMouse, EarlierObjectsAreOfferedThePressFirst)
{
    ASSERT_EQ(owner.Show("BOX=ID(60),POS(0,0,5,5)\r\nFONT=ID(61),POS(0,0,5,5)\r\nIMAGE=ID(50),POS(0,0,10,10)\r\n"
                         "BUTTON=ID(1),POS(0,0,50,50)\r\nBUTTON=ID(2),POS(0,0,50,50)"),
              1);
    EXPECT_FALSE(owner.scriptor.MousePushed(POINT{100, 100}));
    EXPECT_TRUE(owner.scriptor.MousePushed(POINT{20, 20}));
    // The first button whose rectangle holds the point takes the press and the process-wide lock;
    // the image's 0..10 rectangle does not hold 20,20.
    EXPECT_EQ(IFenDrawObject::GetMouseLockedObject(), owner.scriptor.Objects()[3].object);
    EXPECT_TRUE(owner.scriptor.MouseReleased(POINT{20, 20}));
    ASSERT_TRUE(owner.Settle());
    // Box, font and image tell of every press offered to them, inside their rectangle or not,
    // and let it go on to the buttons.
    const LPARAM self = reinterpret_cast<LPARAM>(owner.Hwnd());
    // Each press is reported by box, font and image in list order; button 1 reports once, after
    // the release, and every report carries the owner's window handle.
    EXPECT_EQ(owner.notices, (std::vector<std::pair<WPARAM, LPARAM>>{
                                 {60, self}, {61, self}, {50, self}, {60, self}, {61, self}, {50, self}, {1, self}}));
    // With no button held, the image claims the release before the buttons see it.
    EXPECT_TRUE(owner.scriptor.MouseReleased(POINT{20, 20}));
    // Box and font never claim a release.
    EXPECT_FALSE(owner.scriptor.Objects()[0].object->MouseReleased(POINT{1, 1}));
    EXPECT_FALSE(owner.scriptor.Objects()[1].object->MouseReleased(POINT{1, 1}));
    EXPECT_FALSE(owner.scriptor.Objects()[1].object->PtInRange(POINT{1, 1})) << "text is never hit";
}

TEST_F(ScriptorMouse, TextIsMeasuredOnItsOwnerWindow)
{
    ASSERT_EQ(owner.Show("FONT=ID(5),SIZE(14),TEXT(가나다 abc)\r\nFONT=ID(6),SIZE(14),TEXT(가나다 abc가나다 abc)"), 1);
    // Both names read in any case; text twice as long measures more than 20 wider.
    const int width = owner.scriptor.GetValue(5, "WIDTH"), height = owner.scriptor.GetValue(5, "height");
    EXPECT_GT(width, 30);
    EXPECT_GE(height, 12);
    EXPECT_GT(owner.scriptor.GetValue(6, "WIDTH"), width + 20);
    CFenDrawScriptor unowned;
    ASSERT_EQ(unowned.SetScript("FONT=ID(5),SIZE(14),TEXT(가나다 abc)"), 1);
    // With no owner window the font reports width and height as 1.
    unowned.MakeReady(nullptr);
    EXPECT_EQ(unowned.GetValue(5, "WIDTH"), 1);
    EXPECT_EQ(unowned.GetValue(5, "HEIGHT"), 1);
}

TEST_F(ScriptorMouse, TheLockedObjectGetsMovesAndReleasesFromAnyScriptor)
{
    ASSERT_EQ(owner.Show("BUTTON=ID(1),POS(10,10,20,20)"), 1);
    CFenDrawScriptor other;
    ASSERT_EQ(other.SetScript("BOX=POS(0,0,100,100)\r\nBUTTON=ID(2),POS(60,60,20,20)"), 1);
    other.MakeReady(owner.Hwnd());

    // The box covers 15,15 but a move there is not taken; ButtonInPt asks only buttons, and button
    // 2 spans 60..80.
    EXPECT_FALSE(other.MouseMoved(POINT{15, 15}));
    EXPECT_FALSE(other.ButtonInPt(POINT{15, 15}));
    EXPECT_TRUE(other.ButtonInPt(POINT{65, 65}));
    EXPECT_TRUE(other.PtInRange(POINT{15, 15})) << "the box";

    ASSERT_TRUE(owner.scriptor.MousePushed(POINT{15, 15}));
    // While another scriptor's button holds the lock, moves, button hit tests and the release go
    // to that button wherever the point is.
    EXPECT_TRUE(other.MouseMoved(POINT{90, 90}));
    EXPECT_TRUE(other.ButtonInPt(POINT{15, 15})) << "asks the held button";
    EXPECT_FALSE(other.ButtonInPt(POINT{65, 65}));
    EXPECT_TRUE(other.MouseReleased(POINT{12, 12}));
    EXPECT_EQ(IFenDrawObject::GetMouseLockedObject(), nullptr);
    ASSERT_TRUE(owner.Settle());
    EXPECT_EQ(owner.notices, (std::vector<std::pair<WPARAM, LPARAM>>{{1, reinterpret_cast<LPARAM>(owner.Hwnd())}}));
}

TEST_F(ScriptorMouse, ResettingTheListOfTheHeldButtonClearsTheLock)
{
    ASSERT_EQ(owner.Show("BUTTON=ID(1),POS(10,10,20,20)"), 1);
    CFenDrawScriptor other;
    ASSERT_EQ(other.SetScript("BUTTON=ID(2),POS(60,60,20,20)"), 1);
    other.MakeReady(owner.Hwnd());

    ASSERT_TRUE(owner.scriptor.MousePushed(POINT{15, 15}));
    ASSERT_NE(IFenDrawObject::GetMouseLockedObject(), nullptr);
    // Resetting the list that holds the locked button clears the lock and gives up the mouse
    // capture.
    owner.scriptor.ResetScript();
    EXPECT_EQ(IFenDrawObject::GetMouseLockedObject(), nullptr);
    EXPECT_NE(GetCapture(), owner.Hwnd());
    // The other scriptor routes to its own objects again instead of a deleted one.
    EXPECT_FALSE(other.MouseMoved(POINT{15, 15}));
    EXPECT_FALSE(other.MouseReleased(POINT{15, 15}));
    EXPECT_TRUE(other.MousePushed(POINT{65, 65}));
    EXPECT_TRUE(other.MouseReleased(POINT{65, 65}));

    // SetScript replaces the list the same way.
    ASSERT_EQ(owner.Show("BUTTON=ID(3),POS(10,10,20,20)"), 1);
    ASSERT_TRUE(owner.scriptor.MousePushed(POINT{15, 15}));
    ASSERT_EQ(owner.Show("BOX=ID(4)"), 1);
    EXPECT_EQ(IFenDrawObject::GetMouseLockedObject(), nullptr);
    ASSERT_TRUE(owner.Settle());
    // Only button 2, clicked through the scriptor made ready with the owner's window, reports;
    // buttons 1 and 3 lost their lists while held.
    EXPECT_EQ(owner.notices, (std::vector<std::pair<WPARAM, LPARAM>>{{2, reinterpret_cast<LPARAM>(owner.Hwnd())}}));
}

}  // namespace
