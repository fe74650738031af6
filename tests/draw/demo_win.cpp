// DrawDemo.exe: a small skin window drawn from one script with every kind of draw object, the
// mouse forwarded to it as a skinned window does. A development aid for screenshots.
//   DrawDemo.exe [--quit-after <ms>] [--press <x>,<y>]
// --press holds the mouse down at that point after the first paint (to show a pushed look).
#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "draw/fen_draw_scriptor.h"
#include "framework/app.h"
#include "framework/dc.h"
#include "framework/handle.h"
#include "framework/window.h"

namespace {

// The only timer id; WM_TIMER ignores any other.
constexpr UINT_PTR kQuitTimer = 1;
// The client size, matching the script's full-size BOX at POS(0,0,320,200); AdjustWindowRect grows
// it into the outer size.
constexpr int kWidth = 320, kHeight = 200;

// Resources come from this program (RSCMODULE names no loaded module).
const char kScript[] =
    "IMAGE=DATA(RESOURCE),RSCTYPE(GIFIMG),NAME(PANEL),KEEPSIZE(F),SPLITPOS(12,12),POS(4,4,312,192)\r\n"
    "BOX=TYPE(3DRECT),COLOR1(255,255,255),COLOR2(90,100,120),POS(0,0,320,200)\r\n"
    "FONT=TYPE(B),SIZE(16),COLOR(30,50,110),POS(16,14,250,22),TEXT(켈바라 스킨 그리기 (ZoDraw\x7F)\r\n"
    "IMAGE=DATA(RESOURCE),RSCTYPE(GIFIMG),NAME(BADGE),POS(288,14,16,16)\r\n"
    "BOX=TYPE(ROUND),RADIUS(10),FILL(FILLED),COLOR1(60,90,150),COLOR2(255,255,255),POS(16,44,140,60)\r\n"
    "FONT=SIZE(12),COLOR(0,0,0),POS(26,52,120,16),TEXT(둥근 상자와 글자)\r\n"
    "FONT=TYPE(U),SIZE(12),COLOR(160,0,0),POS(26,72,120,16),TEXT(자리를 넘는 긴 글은 말줄임표로 끝납니다)\r\n"
    "BOX=LINE(DOT),COLOR1(60,90,150),POS(168,44,136,60)\r\n"
    "IMAGE=DATA(RESOURCE),RSCTYPE(GIFIMG),NAME(BADGE),KEEPSIZE(F),POS(180,52,44,44)\r\n"
    "IMAGE=DATA(RESOURCE),RSCTYPE(GIFIMG),NAME(BADGE),POS(240,66,16,16)\r\n"
    "FONT=SIZE(11),COLOR(60,60,60),POS(262,68,40,14),TEXT(투명)\r\n"
    "BUTTON=ID(101),DATA(RESOURCE),RSCTYPE(GIFIMG),NORMNAME(NORMAL),PUSHNAME(PUSHED),POS(16,120,10,10)\r\n"
    "FONT=SIZE(12),POS(32,118,80,16),TEXT(그림 단추)\r\n"
    "BOX=FILL(FILLED),COLOR1(60,90,150),COLOR2(200,215,240),POS(110,114,80,22)\r\n"
    "FONT=SIZE(12),COLOR(30,50,110),POS(122,118,70,16),TEXT(눌러 보기)\r\n"
    "BUTTON=ID(102),POS(110,114,80,22),DEPTH(2),OUTCOLOR(60,90,150)\r\n"
    "CHECKBUTTON=ID(103),DATA(RESOURCE),RSCTYPE(GIFIMG),CHECKNAME(CHECK_ON),UNCHECKNAME(CHECK_OFF),POS(206,120,10,10)\r\n"
    "FONT=SIZE(12),POS(222,118,90,16),TEXT(자동 로그인)\r\n"
    "BOX=FILL(FILLED),COLOR1(90,100,120),COLOR2(220,220,220),POS(16,160,206,4)\r\n"
    "THUMB=ID(104),DATA(RESOURCE),RSCTYPE(GIFIMG),NORMNAME(THUMB),PUSHNAME(THUMB_PUSHED),MIN(0),MAX(100),POS(16,157,206,10)\r\n"
    "FONT=SIZE(11),COLOR(60,60,60),POS(230,154,80,16),TEXT(투명도)\r\n";

class DemoWindow : public fw::Window {
public:
    // Public, so WinMain can load the script and set values once the window exists.
    CFenDrawScriptor scriptor;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The short casts keep negative coordinates negative, where LOWORD alone would give values
        // near 65535.
        const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        switch (message) {
        // WM_PAINT fills the whole client area itself, so the background is left unerased here.
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            fw::PaintDc dc(Hwnd());
            RECT client;
            GetClientRect(Hwnd(), &client);
            FillRect(dc.get(), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            // The script is drawn over the white fill, at the client origin.
            scriptor.Draw(dc.get(), 0, 0);
            return 0;
        }
        case WM_LBUTTONDOWN:
            scriptor.MousePushed(point);
            return 0;
        case WM_MOUSEMOVE:
            scriptor.MouseMoved(point);
            return 0;
        case WM_LBUTTONUP:
            scriptor.MouseReleased(point);
            return 0;
        case WM_DRAWOBJECT_NOTIFY:
            // Handles only notices that name this window. With wParam 101 and the thumb at 60, the
            // caption reads "ZoDraw: 101 (60)".
            if (reinterpret_cast<HWND>(lParam) == Hwnd()) {
                char title[64];
                std::snprintf(title, sizeof title, "ZoDraw: %d (%d)", static_cast<int>(wParam),
                              scriptor.GetValue(104, "POSITION"));
                SetWindowTextA(Hwnd(), title);
            }
            return 0;
        case WM_TIMER:
            // This timer exists only with --quit-after. Destroying the window reaches WM_DESTROY,
            // whose quit message ends RunMessages.
            if (wParam == kQuitTimer) DestroyWindow(Hwnd());
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return Default(message, wParam, lParam);
        }
    }
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    int quitAfterMs = 0;
    POINT press{-1, -1};
    const auto args = fw::App::Arguments();
    // An option needs a following value, so a trailing "--press" with nothing after it is ignored.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--quit-after") quitAfterMs = std::atoi(args[i + 1].c_str());
        // "--press 50,130" gives (50,130). If parsing fails, x stays -1 and nothing is pressed.
        if (args[i] == "--press") std::sscanf(args[i + 1].c_str(), "%ld,%ld", &press.x, &press.y);
    }
    OleInitialize(nullptr);
    // Stays 1 when the window cannot be created.
    int code = 1;
    {
        DemoWindow window;
        RECT frame{0, 0, kWidth, kHeight};
        const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
        // The rectangle gains the caption and border, so left and top go negative and the size is
        // taken as right minus left.
        AdjustWindowRect(&frame, style, FALSE);
        if (window.Create(0, "ZoDraw", style, 40, 40, frame.right - frame.left, frame.bottom - frame.top)) {
            window.scriptor.SetScript(kScript);
            window.scriptor.MakeReady(window.Hwnd());
            // Objects 103 and 104 are the script's check button and thumb: the box starts checked
            // and the thumb starts at 60 of 0–100.
            window.scriptor.SetValue(103, "STATUS", 1);
            window.scriptor.SetValue(104, "POSITION", 60);
            // Paints now, so the press below comes after the first paint.
            UpdateWindow(window.Hwnd());
            // Pushed but never released, so the pushed look stays on screen.
            if (press.x >= 0) window.scriptor.MousePushed(press);
            if (quitAfterMs > 0) SetTimer(window.Hwnd(), kQuitTimer, static_cast<UINT>(quitAfterMs), nullptr);
            fw::App::RunMessages();
            code = 0;
        }
    }
    // Runs after the window's scope has ended, so the window and its scriptor are destroyed first.
    OleUninitialize();
    return code;
}
