// SiteTreePreview.exe: the site tree as the component shows it (groups open and closed, entries
// of each kind with and without a stored login, an empty group's placeholder and a selection), for
// looking at it in screenshots. Not installed.
//   SiteTreePreview.exe [--drag] [--quit-after <ms>]
// --drag leaves an entry being dragged over another group.
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <string>

#include "autologin/site_tree.h"
#include "framework/app.h"
#include "framework/window.h"

namespace {

constexpr UINT_PTR kQuitTimer = 1;
constexpr UINT_PTR kNudgeTimer = 2;

class PreviewWindow : public fw::Window {
public:
    CTreeCtrlEx tree;
    POINT dragPoint{-1, -1};

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NOTIFY: {
            LRESULT result = 0;
            if (tree.ReflectNotify(*reinterpret_cast<const NMHDR*>(lParam), result)) return result;
            break;
        }
        case WM_TIMER:
            if (wParam == kQuitTimer) DestroyWindow(Hwnd());
            if (wParam == kNudgeTimer) {
                // Once the first paints are done, a small move draws the drag image again on top.
                KillTimer(Hwnd(), kNudgeTimer);
                SendMessageA(tree.Hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(dragPoint.x + 1, dragPoint.y));
            }
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
        }
        return Default(message, wParam, lParam);
    }
};

void Fill(CTreeCtrlEx& tree)
{
    tree.AddGroup("Default", false);
    tree.AddGroup("금융", false);
    tree.AddGroup("쇼핑 & 생활", false);
    tree.AddGroup("업무", false);
    tree.AddGroup("빈 그룹", false);
    tree.AddEntry("금융", "https://bank.example.com/login", "은행 인터넷뱅킹", true);
    tree.AddEntry("금융", "https://card.example.com", "카드사", false);
    tree.AddEntry("금융", "http://stock.example.com", "Stock & Fund", true);
    tree.AddEntry("쇼핑 & 생활", "http://shop.example.com", "오픈마켓", false);
    tree.AddEntry("쇼핑 & 생활", "http://books.example.com", "Books", true);
    tree.AddEntry("업무", "ftp://files.example.com", "파일 서버", true);
    tree.AddEntry("업무", "ftp://pub.example.com", "공개 자료실", false);
    tree.AddEntry("업무", "mms://media.example.com/a", "사내 방송", false);
    tree.AddEntry("Default", "http://portal.example.com", "포털", false);
    for (const char* group : {"Default", "금융", "쇼핑 & 생활", "빈 그룹"}) tree.ExpandGroup(tree.FindGroup(group), true);
    tree.SelectByUrl("https://card.example.com");
}

// Presses on an entry and moves the mouse, as a user starts a drag, onto a group; the point it is
// over.
POINT StartDrag(CTreeCtrlEx& tree, HTREEITEM entry, HTREEITEM target)
{
    RECT from{}, to{};
    if (!tree.ItemRect(entry, from) || !tree.ItemRect(target, to)) return {-1, -1};
    const POINT press{from.left + 10, (from.top + from.bottom) / 2};
    const POINT over{to.left + 10, (to.top + to.bottom) / 2};
    PostMessageA(tree.Hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(press.x + 30, press.y + 30));
    SendMessageA(tree.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
    SendMessageA(tree.Hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(over.x, over.y));
    // The drag's timer reads the real cursor: it must be where the move said.
    POINT screen = over;
    ClientToScreen(tree.Hwnd(), &screen);
    SetCursorPos(screen.x, screen.y);
    return over;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    fw::App::InitCommonControls();
    // The preview's own settings: no open state of a real user is read or written.
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    SetEnvironmentVariableA("KELVARA_USERDATA", (std::string(temp) + "kelvara_site_tree_preview").c_str());

    PreviewWindow window;
    if (!window.Create(0, "Site tree", WS_POPUP | WS_VISIBLE | WS_BORDER, 40, 40, 216, 360)) return 1;
    HWND tree = CreateWindowExA(0, WC_TREEVIEWA, "",
                                WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                                8, 21, 200, 330, window.Hwnd(), reinterpret_cast<HMENU>(22000), nullptr, nullptr);
    SendMessageA(tree, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    if (!window.tree.Attach(tree)) return 2;
    Fill(window.tree);
    SetFocus(tree);

    const auto arguments = fw::App::Arguments();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--drag") {
            window.dragPoint = StartDrag(window.tree, window.tree.FindEntry("http://books.example.com"),
                                         window.tree.FindGroup("업무"));
            SetTimer(window.Hwnd(), kNudgeTimer, 300, nullptr);
        }
        if (arguments[i] == "--quit-after" && i + 1 < arguments.size())
            SetTimer(window.Hwnd(), kQuitTimer, static_cast<UINT>(std::atoi(arguments[++i].c_str())), nullptr);
    }
    fw::App::RunMessages();
    return 0;
}
