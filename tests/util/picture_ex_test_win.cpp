// CPictureEx over pictures written by ImageMagick: still pictures, the frames of an animated
// GIF with their offsets, disposal and the background fill, painting, and the thread.
#include "util/picture_ex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "controls_fixture.h"
#include "tests/support/message_pump_win.h"
#include "controls_test_resource.h"
#include "framework/dc.h"
#include "framework/dialog.h"

namespace {

std::string Fixture(const char* name) { return std::string(KELVARA_UTIL_DATA) + "/" + name; }

// The animation's two halves, called in turn as the thread would, without its waits.
class SteppedPicture : public CPictureEx {
public:
    using CPictureEx::DisposeAndAdvance;
    using CPictureEx::ShowCurrentFrame;
    // Pixels come from the picture's own bitmap through GetPicturePixel, not from a window, so
    // frames can be checked without the control being shown or painted.
    Rgb At(int x, int y) const { return ToRgb(GetPicturePixel(x, y)); }
};

// kTeal and kBack are the same colour: kTeal is the COLORREF given to SetBkColor, and kBack is the
// Rgb compared with the pixels read back.
constexpr COLORREF kTeal = RGB(0, 128, 128);
constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kLime{0, 255, 0}, kYellow{255, 255, 0}, kBack{0, 128, 128};

class PictureExTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // OleInitialize is balanced by OleUninitialize in TearDown. A failed Create stops the test
        // before its body runs.
        OleInitialize(nullptr);
        ASSERT_TRUE(dialog.Create(nullptr));
    }
    void TearDown() override { OleUninitialize(); }
    // Only the control tests use this dialog, through its IDC_PICTURE item.
    fw::Dialog dialog{IDD_RICH_BUTTONS};
};

TEST_F(PictureExTest, StillPicturesAreDrawnAtOnce)
{
    struct Case { const char* file; bool gif; SIZE size; Rgb colour; };
    const Case cases[] = {
        {"still.bmp", false, {24, 16}, {0xcc, 0x66, 0x33}},
        {"still.gif", true, {24, 16}, {0x33, 0x66, 0xcc}},
    };
    // Each still picture reports no frames, and Draw returns true without starting a thread. The
    // centre and the bottom-right pixel are sampled, for example 12,8 and 23,15 for 24x16.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SteppedPicture picture;
        ASSERT_TRUE(picture.Load(Fixture(c.file).c_str()));
        EXPECT_EQ(picture.IsGIF(), c.gif);
        EXPECT_FALSE(picture.IsAnimatedGIF());
        EXPECT_EQ(picture.GetFrameCount(), 0);
        EXPECT_EQ(picture.GetSize().cx, c.size.cx);
        EXPECT_EQ(picture.GetSize().cy, c.size.cy);
        EXPECT_TRUE(picture.Draw());
        EXPECT_FALSE(picture.IsPlaying());
        EXPECT_EQ(picture.At(c.size.cx / 2, c.size.cy / 2), c.colour);
        EXPECT_EQ(picture.At(c.size.cx - 1, c.size.cy - 1), c.colour);
    }
}

TEST_F(PictureExTest, FramesAreComposedWithTheirDisposal)
{
    SteppedPicture picture;
    ASSERT_TRUE(picture.Load(Fixture("animated.gif").c_str()));
    EXPECT_TRUE(picture.IsGIF());
    EXPECT_TRUE(picture.IsAnimatedGIF());
    EXPECT_EQ(picture.GetFrameCount(), 4);
    EXPECT_EQ(picture.GetSize().cx, 40);
    EXPECT_EQ(picture.GetSize().cy, 30);
    // Setting the background fills the whole bitmap at once, before any frame is shown.
    picture.SetBkColor(kTeal);
    EXPECT_EQ(picture.At(0, 0), kBack) << "the whole bitmap takes the background";

    // Points: a corner of the red frame, inside the blue one, the lime one and the yellow one.
    struct Step { const char* after; bool show; Rgb corner, blue, lime, yellow; };
    // The steps alternate between showing and disposing, as the thread does. The blue frame's
    // disposal clears its area to the background, and the lime frame's disposal restores the red
    // under it. Disposing of the last frame clears everything, and the next show starts over at
    // the red frame.
    const Step steps[] = {
        {"red shown", true, kRed, kRed, kRed, kRed},
        {"red kept", false, kRed, kRed, kRed, kRed},
        {"blue shown at 5,5", true, kRed, kBlue, kRed, kRed},
        {"blue cleared to the background", false, kRed, kBack, kRed, kRed},
        {"lime shown at 20,10", true, kRed, kBack, kLime, kRed},
        {"lime gives back what was under it", false, kRed, kBack, kRed, kRed},
        {"yellow shown at 30,20", true, kRed, kBack, kRed, kYellow},
        {"after the last frame all is background", false, kBack, kBack, kBack, kBack},
        {"red again", true, kRed, kRed, kRed, kRed},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.after);
        // ShowCurrentFrame and DisposeAndAdvance are called directly, so no delays or thread are
        // involved.
        if (step.show)
            picture.ShowCurrentFrame();
        else
            picture.DisposeAndAdvance();
        EXPECT_EQ(picture.At(1, 1), step.corner);
        EXPECT_EQ(picture.At(8, 8), step.blue);
        EXPECT_EQ(picture.At(25, 15), step.lime);
        EXPECT_EQ(picture.At(33, 23), step.yellow);
    }
}

TEST_F(PictureExTest, DelaysBelowFiveShowForATenth)
{
    struct Case { int delay; DWORD ms; };
    // Delays count hundredths of a second. Anything below 5, including -1 and 0, becomes 100 ms.
    // From 5 up the delay is multiplied by 10, so 7 gives 70 and 65535 gives 655350.
    const Case cases[] = {{-1, 100}, {0, 100}, {3, 100}, {4, 100}, {5, 50}, {7, 70}, {20, 200}, {65535, 655350}};
    for (const Case& c : cases) EXPECT_EQ(CPictureEx::FrameDelayMs(c.delay), c.ms) << c.delay;
}

TEST_F(PictureExTest, FailedLoadsLeaveTheControlEmpty)
{
    const BYTE noGraphics[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B};
    const BYTE garbage[] = {'J', 'U', 'N', 'K', 1, 2, 3, 4, 5, 6, 7, 8};
    for (const auto& bytes : {std::basic_string<BYTE>(noGraphics, sizeof noGraphics),
                              std::basic_string<BYTE>(garbage, sizeof garbage)}) {
        // Load's memory overload takes a movable global block, so each byte set is copied into one
        // and unlocked before the call.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        SteppedPicture picture;
        // A good picture is loaded first, so the failed load must also clear what was there:
        // IsGIF, the size and Draw all fall back.
        ASSERT_TRUE(picture.Load(Fixture("still.gif").c_str()));
        EXPECT_FALSE(picture.Load(block, static_cast<DWORD>(bytes.size())));
        EXPECT_FALSE(picture.IsGIF());
        EXPECT_EQ(picture.GetSize().cx, 0);
        EXPECT_FALSE(picture.Draw());
        GlobalFree(block);
    }
    SteppedPicture picture;
    EXPECT_FALSE(picture.Load(Fixture("missing.gif").c_str()));
    // The two-string Load looks up a resource by name and type, and this module has no "NOSUCH"
    // resource.
    EXPECT_FALSE(picture.Load("NOSUCH", "GIF"));
    EXPECT_FALSE(picture.Draw()) << "nothing prepared";
}

TEST_F(PictureExTest, ControlShowsThePictureOrItsPaintRect)
{
    SteppedPicture picture;
    ASSERT_TRUE(picture.Attach(dialog.GetItem(IDC_PICTURE)));
    ASSERT_TRUE(picture.Load("ANIMATED", "GIF"));
    RECT window{};
    GetWindowRect(picture.Hwnd(), &window);
    // Loading into an attached control resizes the control to the picture's 40x30.
    EXPECT_EQ(window.right - window.left, 40) << "the control takes the picture's size";
    EXPECT_EQ(window.bottom - window.top, 30);
    picture.SetBkColor(kTeal);
    picture.ShowCurrentFrame();
    picture.DisposeAndAdvance();
    picture.ShowCurrentFrame();  // blue at 5,5 over red

    ShowWindow(dialog.Hwnd(), SW_SHOW);
    // InvalidateRect followed by UpdateWindow paints the control synchronously, so each read shows
    // the current bitmap and paint rectangle.
    auto screenAt = [&](int x, int y) {
        InvalidateRect(picture.Hwnd(), nullptr, FALSE);
        UpdateWindow(picture.Hwnd());
        fw::WindowDc dc(picture.Hwnd());
        return ToRgb(GetPixel(dc.get(), x, y));
    };
    EXPECT_EQ(screenAt(8, 8), kBlue);
    EXPECT_EQ(screenAt(1, 1), kRed);
    picture.SetPaintRect(RECT{5, 5, 15, 15});
    // With the paint rectangle starting at 5,5, screen point 1,1 shows picture point 6,6, which
    // lies inside the blue frame.
    EXPECT_EQ(screenAt(1, 1), kBlue) << "the paint rectangle is drawn at the origin";
}

TEST_F(PictureExTest, AnimationPlaysAndStopsWithinItsBound)
{
    SteppedPicture picture;
    ASSERT_TRUE(picture.Attach(dialog.GetItem(IDC_PICTURE)));
    ASSERT_TRUE(picture.Load(Fixture("animated.gif").c_str()));
    picture.Stop();  // not playing: returns at once
    EXPECT_FALSE(picture.IsPlaying());

    EXPECT_FALSE(picture.Draw()) << "an animation starts its thread and reports 0";
    EXPECT_TRUE(picture.IsPlaying());
    // The blue frame (delay 20) stays its 200 ms: the samples around it (the last one before
    // it and the first one after it) lie at least that far apart, however late the sampling
    // runs. Painting meanwhile shares the bitmap with the thread.
    using Clock = std::chrono::steady_clock;
    Clock::time_point beforeBlue{}, afterBlue{};
    bool seenBlue = false;
    const auto end = Clock::now() + std::chrono::milliseconds(1500);
    // The loop ends at the first non-blue sample after blue has been seen, or after 1.5 s.
    while (Clock::now() < end && afterBlue == Clock::time_point{}) {
        const auto sampled = Clock::now();
        const bool blue = picture.At(8, 8) == kBlue;
        // beforeBlue keeps moving forward until blue appears, so it is the last sample before the
        // blue frame.
        if (!blue && !seenBlue) beforeBlue = sampled;
        if (!blue && seenBlue) afterBlue = sampled;
        seenBlue = seenBlue || blue;
        InvalidateRect(picture.Hwnd(), nullptr, FALSE);
        UpdateWindow(picture.Hwnd());
        wintest::PumpFor(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(seenBlue) << "the second frame was shown";
    ASSERT_NE(afterBlue, Clock::time_point{}) << "and disposed of";
    // The 5 ms below 200 allows for timer granularity. A late sample only widens the measured gap.
    EXPECT_GE(afterBlue - beforeBlue, std::chrono::milliseconds(195));

    const auto before = Clock::now();
    picture.Stop();
    // Stop has to join the thread within kStopWaitMs.
    EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(CPictureEx::kStopWaitMs));
    EXPECT_FALSE(picture.IsPlaying());
    const Rgb still = picture.At(8, 8);
    wintest::PumpFor(std::chrono::milliseconds(250));
    EXPECT_EQ(picture.At(8, 8), still) << "nothing draws after Stop";

    // Playing again, then destroying the window, stops the thread too.
    picture.Draw();
    EXPECT_TRUE(picture.IsPlaying());
    // Destroying the window stops playback by the time DestroyWindow returns, with no messages
    // pumped.
    DestroyWindow(dialog.Hwnd());
    EXPECT_FALSE(picture.IsPlaying());
}

}  // namespace
