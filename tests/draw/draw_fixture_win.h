// Helpers of the drawing tests under Wine: a 32-bit memory canvas to draw into and read pixels
// from, an owner window that paints a scriptor and records the notices posted to it, and the
// fixture pictures (data/make_fixtures.sh describes them).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "draw/draw_messages.h"
#include "draw/fen_draw_scriptor.h"
#include "framework/dc.h"
#include "framework/handle.h"
#include "framework/window.h"
#include "tests/support/message_pump_win.h"
#include "tests/util/controls_fixture.h"

namespace drawtest {

inline std::string Fixture(const char* name) { return std::string(KELVARA_DRAW_DATA) + "/" + name; }

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kKeyBlue{0, 0, 255}, kBlue254{0, 0, 254}, kYellow{255, 255, 0},
    kBlack{0, 0, 0}, kWhite{255, 255, 255}, kTeal{0, 128, 128}, kMagenta{255, 0, 255};

// A top-down 32-bit DIB selected into a memory DC, filled with one colour.
class Canvas {
public:
    Canvas(int width, int height, Rgb fill)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        m_bitmap.reset(CreateDIBSection(m_dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        m_select.emplace(m_dc.get(), m_bitmap.get());
        fw::UniqueBrush brush(CreateSolidBrush(RGB(fill.r, fill.g, fill.b)));
        const RECT all{0, 0, width, height};
        FillRect(m_dc.get(), &all, brush.get());
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return m_dc.get(); }
    Rgb At(int x, int y) const { return ToRgb(GetPixel(m_dc.get(), x, y)); }

private:
    fw::UniqueMemoryDc m_dc = fw::CreateMemoryDc();
    fw::UniqueBitmap m_bitmap;
    std::optional<fw::SelectedObject> m_select;  // goes first: the bitmap is deselected before it is deleted
};

// A visible window at the screen's top-left that paints its background and then its scriptor,
// and keeps every WM_DRAWOBJECT_NOTIFY it is posted as (wParam, lParam).
class OwnerWindow : public fw::Window {
public:
    static constexpr UINT kMarker = WM_APP + 7;

    CFenDrawScriptor scriptor;
    std::vector<std::pair<WPARAM, LPARAM>> notices;
    Rgb background = kTeal;

    bool Open(int width, int height)
    {
        if (!Create(WS_EX_TOPMOST, "draw test", WS_POPUP | WS_VISIBLE, 0, 0, width, height)) return false;
        UpdateWindow(Hwnd());
        return true;
    }
    // Sets the script, readies it for this window and shows it painted.
    int Show(const std::string& script)
    {
        const int result = scriptor.SetScript(script.c_str());
        scriptor.MakeReady(Hwnd());
        RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return result;
    }
    // Runs the messages posted so far (notices included): posts a marker and waits for it.
    bool Settle()
    {
        m_marker = false;
        PostMessageA(Hwnd(), kMarker, 0, 0);
        return wintest::PumpUntil([this] { return m_marker; });
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            fw::PaintDc dc(Hwnd());
            RECT client;
            GetClientRect(Hwnd(), &client);
            fw::UniqueBrush brush(CreateSolidBrush(RGB(background.r, background.g, background.b)));
            FillRect(dc.get(), &client, brush.get());
            scriptor.Draw(dc.get(), 0, 0);
            return 0;
        }
        case WM_DRAWOBJECT_NOTIFY:
            notices.emplace_back(wParam, lParam);
            return 0;
        case kMarker:
            m_marker = true;
            return 0;
        default:
            return Default(message, wParam, lParam);
        }
    }

private:
    bool m_marker = false;
};

// OLE for the picture loader, and the library's message boxes answered and kept.
class DrawTest : public ::testing::Test {
protected:
    void SetUp() override { OleInitialize(nullptr); }
    void TearDown() override { OleUninitialize(); }

    std::vector<std::string> boxes;
    ScopedDrawMessageHandler answer{[this](const fw::MessageRequest& request) {
        boxes.push_back(request.text);
        return IDOK;
    }};
};

// With an open owner window for the objects.
class OwnerTest : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(owner.Open(200, 120));
    }
    void TearDown() override
    {
        owner.Destroy();
        DrawTest::TearDown();
    }
    OwnerWindow owner;
};

}  // namespace drawtest
