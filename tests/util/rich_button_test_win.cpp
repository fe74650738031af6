// CRichButton: the face drawn into a memory DC and read back pixel by pixel, icon placement,
// the hover timer, and the subclassing of a dialog's buttons.
#include "util/rich_button.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "controls_fixture.h"
#include "tests/support/message_pump_win.h"
#include "controls_test_resource.h"
#include "framework/dc.h"
#include "framework/dialog.h"

namespace {

class ButtonDialog : public fw::Dialog {
public:
    ButtonDialog() : fw::Dialog(IDD_RICH_BUTTONS) {}

protected:
    INT_PTR DialogProc(UINT message, WPARAM, LPARAM lParam) override
    {
        return message == WM_DRAWITEM && CRichButton::ReflectDrawItem(lParam);
    }
};

// Hover is the one state DrawItem takes from the object rather than from the item.
class TestButton : public CRichButton {
public:
    void SetHover(bool hover) { OnMouseMoveAt(hover); }

private:
    void OnMouseMoveAt(bool hover)
    {
        RECT window{};
        GetWindowRect(Hwnd(), &window);
        SetCursorPos(hover ? (window.left + window.right) / 2 : window.right + 50,
                     hover ? (window.top + window.bottom) / 2 : window.bottom + 50);
        SendMessageA(Hwnd(), WM_MOUSEMOVE, 0, 0);
    }
};

class RichButtonTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 80;
    static constexpr int kHeight = 24;

    void SetUp() override
    {
        ASSERT_TRUE(dialog.Create(nullptr));
        ASSERT_TRUE(ok.Attach(dialog.GetItem(IDC_RICH_OK)));
        ASSERT_TRUE(withIcon.Attach(dialog.GetItem(IDC_RICH_ICON)));
        ASSERT_TRUE(withIcon.SetButtonIcon(IDI_TEST_ICON));
        memory = fw::CreateMemoryDc();
        bitmap.reset(CreateBitmap(kWidth, kHeight, 1, 32, nullptr));
        ASSERT_TRUE(memory && bitmap);
        selected.emplace(memory.get(), bitmap.get());
    }

    // Draws the button as the system would ask for it, into the memory bitmap.
    void Render(CRichButton& button, UINT state)
    {
        RECT all{0, 0, kWidth, kHeight};
        FillRect(memory.get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(button.Id());
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        item.hwndItem = button.Hwnd();
        item.hDC = memory.get();
        item.rcItem = all;
        button.DrawItem(item);
    }
    Rgb Pixel(int x, int y) { return ToRgb(GetPixel(memory.get(), x, y)); }

    ButtonDialog dialog;
    TestButton ok;
    CRichButton withIcon;
    fw::UniqueMemoryDc memory;
    fw::UniqueBitmap bitmap;
    std::optional<fw::SelectedObject> selected;
};

TEST_F(RichButtonTest, FacesOutlinesAndFramesHaveTheirColours)
{
    // 24 pixels high: a shaded quarter of 6 lines, step 25 / 6 = 4, grey 220 at the bottom
    // line (under the outline) and 224, 228, ... above it.
    struct Case {
        const char* name;
        UINT state;
        bool hover;
        int x, y;
        Rgb colour;
    };
    const Case cases[] = {
        {"normal face", 0, false, 6, 6, {245, 245, 245}},
        {"normal outline", 0, false, 0, 12, {0, 0, 0}},
        {"shade, second line from the bottom", 0, false, 6, kHeight - 2, {224, 224, 224}},
        {"shade, top line of the quarter", 0, false, 6, kHeight - 6, {240, 240, 240}},
        {"above the shaded quarter", 0, false, 6, kHeight - 7, {245, 245, 245}},
        {"pressed face", ODS_SELECTED, false, 6, 6, {227, 226, 218}},
        {"pressed is not shaded", ODS_SELECTED, false, 6, kHeight - 2, {227, 226, 218}},
        {"disabled face", ODS_DISABLED, false, 6, 6, {245, 244, 234}},
        {"disabled outline", ODS_DISABLED, false, 0, 12, {201, 199, 186}},
        {"disabled ignores focus", ODS_DISABLED | ODS_FOCUS, true, 2, 12, {245, 244, 234}},
        {"focus frame", ODS_FOCUS, false, 2, 12, {148, 179, 232}},
        {"focus frame when hovered", ODS_FOCUS, true, 2, 12, {255, 208, 162}},
        {"hover frame without focus", 0, true, 2, 12, {255, 208, 162}},
        {"no frame without hover or focus", 0, false, 2, 12, {245, 245, 245}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ok.SetHover(c.hover);
        ASSERT_EQ(ok.IsHovered(), c.hover);
        Render(ok, c.state);
        EXPECT_EQ(Pixel(c.x, c.y), c.colour);
    }

    // The dotted focus rectangle runs over the inset frame: some of its pixels are inverted.
    ok.SetHover(false);
    Render(ok, ODS_FOCUS);
    int dotted = 0;
    for (int y = 3; y < kHeight - 3; ++y) dotted += Pixel(2, y) != Rgb{148, 179, 232};
    EXPECT_GT(dotted, 2);
    EXPECT_LT(dotted, kHeight - 6);
}

TEST_F(RichButtonTest, IconSitsLeftOfTheCentredText)
{
    // The icon is 16x16 green with a yellow square from 4,4 to 11,11.
    auto yellowColumns = [&](int& first, int& last) {
        first = last = -1;
        for (int x = 0; x < kWidth; ++x) {
            if (Pixel(x, kHeight / 2) == Rgb{255, 255, 0}) {
                if (first < 0) first = x;
                last = x;
            }
        }
    };
    int first = 0, last = 0;
    withIcon.SetText("");
    Render(withIcon, 0);
    yellowColumns(first, last);
    EXPECT_EQ(first, (kWidth - 16) / 2 + 4) << "without text the icon is centred";
    EXPECT_EQ(last, (kWidth - 16) / 2 + 11);
    EXPECT_EQ(Pixel((kWidth - 16) / 2 + 8, (kHeight - 16) / 2 + 4), (Rgb{255, 255, 0})) << "centred vertically";

    withIcon.SetText("즐겨찾기");
    Render(withIcon, 0);
    SIZE text{};
    {
        fw::WindowDc screen(withIcon.Hwnd());
        fw::SelectedObject font(screen.get(), reinterpret_cast<HFONT>(SendMessageA(withIcon.Hwnd(), WM_GETFONT, 0, 0)));
        GetTextExtentPoint32A(screen.get(), "즐겨찾기", 8, &text);
    }
    const int iconX = (kWidth - (text.cx + 19)) / 2;
    yellowColumns(first, last);
    EXPECT_EQ(first, iconX + 4);
    // Text pixels (dark) only right of the icon's gap.
    int leftmostInk = kWidth;
    for (int y = 3; y < kHeight - 3; ++y)
        for (int x = 3; x < kWidth - 3; ++x)
            if (Pixel(x, y).r < 128 && Pixel(x, y).g < 128 && Pixel(x, y).b < 128 && x < leftmostInk) leftmostInk = x;
    EXPECT_GE(leftmostInk, iconX + 19);
    EXPECT_LT(leftmostInk, iconX + 19 + 4);
}

TEST_F(RichButtonTest, HoverEndsWithinATickAfterTheCursorLeaves)
{
    const auto hovered = std::chrono::steady_clock::now();
    ok.SetHover(true);
    EXPECT_TRUE(ok.IsHovered());
    RECT window{};
    GetWindowRect(ok.Hwnd(), &window);
    SetCursorPos(window.right + 60, window.bottom + 60);  // no mouse message follows
    wintest::PumpFor(std::chrono::milliseconds(30));
    if (std::chrono::steady_clock::now() - hovered < std::chrono::milliseconds(90)) {
        EXPECT_TRUE(ok.IsHovered()) << "nothing noticed before the timer ticks";
    }
    EXPECT_TRUE(wintest::PumpUntil([&] { return !ok.IsHovered(); }, std::chrono::milliseconds(400)));
}

TEST_F(RichButtonTest, AttachedButtonsAreOwnerDrawnUntilDetached)
{
    HWND button = ok.Hwnd();
    EXPECT_EQ(GetWindowLongPtrA(button, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    CRichButton second;
    EXPECT_FALSE(second.Attach(button)) << "one object per window";
    EXPECT_FALSE(second.Attach(nullptr));
    // The parent's WM_DRAWITEM reaches the rich button; a plain item is not taken.
    UpdateWindow(dialog.Hwnd());
    DRAWITEMSTRUCT other{};
    other.CtlType = ODT_BUTTON;
    other.hwndItem = dialog.GetItem(IDC_RICH_DISABLED);
    EXPECT_FALSE(CRichButton::ReflectDrawItem(reinterpret_cast<LPARAM>(&other)));
    ok.Detach();
    EXPECT_FALSE(ok.Hwnd());
    // The window keeps working with its own procedure after the object lets go.
    EXPECT_EQ(SendMessageA(button, WM_MOUSEMOVE, 0, 0), 0);
}

TEST_F(RichButtonTest, DialogOnScreenDrawsThroughTheButton)
{
    // The system's own WM_DRAWITEM, passed on by the dialog, paints the face.
    ShowWindow(dialog.Hwnd(), SW_SHOW);
    UpdateWindow(dialog.Hwnd());
    const auto at = [&](int x, int y) {
        fw::WindowDc dc(ok.Hwnd());
        return ToRgb(GetPixel(dc.get(), x, y));
    };
    wintest::PumpUntil([&] { return at(6, 6) == Rgb{245, 245, 245}; });
    EXPECT_EQ(at(6, 6), (Rgb{245, 245, 245}));
    EXPECT_EQ(at(0, 8), (Rgb{0, 0, 0}));
    // KELVARA_SHOW_MS keeps the dialog up for a screenshot.
    if (const char* hold = std::getenv("KELVARA_SHOW_MS")) wintest::PumpFor(std::chrono::milliseconds(std::atoi(hold)));
}

}  // namespace
