// ComponentArtPreview.exe: the component's skins drawn by its own scripts at several sizes, open
// and collapsed, plain and with every button pressed, and one open panel with a site tree using
// the tree images, for looking at the art in screenshots. Not installed. Its title becomes
// "Component art" once everything is painted (tools/art/preview.sh waits for that).
//   ComponentArtPreview.exe [--quit-after <ms>]
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "draw/fen_draw_scriptor.h"
#include "framework/app.h"
#include "framework/dc.h"
#include "framework/window.h"

namespace {

constexpr UINT_PTR kQuitTimer = 1;
constexpr int kClientWidth = 1230, kClientHeight = 900;
constexpr int kTreeId = 22000, kInfoId = 22019;

struct Panel {
    int x, y, width, height;
    bool open, pressed;
};

// The panel with the tree (the second) shows the component's default size.
const Panel kPanels[] = {
    {10, 10, 160, 22, false, false},   {190, 10, 160, 22, false, true},
    {10, 50, 160, 300, true, false},   {190, 50, 200, 420, true, false},
    {410, 50, 300, 300, true, true},   {730, 50, 160, 100, true, false},
    {730, 170, 230, 180, true, true},  {410, 490, 600, 160, true, false},
    {10, 490, 380, 390, true, false},  {980, 50, 240, 430, true, false},
};

// The scripts the component window builds for its collapsed bar and open body; a pressed panel
// also shows each button's pushed picture where the button lies. Pictures come from this program.
void AddBar(CFenDrawScriptor& s, bool pressed)
{
    s.AddScript("IMAGE=ID(200),DATA(RESOURCE),KEEPSIZE(T),NAME(CLOSE_MAIN),RSCTYPE(GIFIMG),POS(0,0,%d,%d)", 160, 22);
    if (!pressed) return;
    const char* names[] = {"CLOSE_BTNFAVORITY_DOWN", "CLOSE_BTNRESTORE_DOWN", "CLOSE_BTNHIDE_DOWN"};
    const int xs[] = {98, 115, 132};
    for (int i = 0; i < 3; ++i)
        s.AddScript("IMAGE=DATA(RESOURCE),KEEPSIZE(T),NAME(%s),RSCTYPE(GIFIMG),POS(%d,4,14,14)", names[i], xs[i]);
}

void AddBody(CFenDrawScriptor& s, int W, int H, bool pressed)
{
    const int d = W - 168;
    s.AddScript("IMAGE=DATA(RESOURCE),KEEPSIZE(F),SPLITPOS(100,22),NAME(OPEN_FULLBODY),RSCTYPE(GIFIMG),POS(0,0,%d,%d)", W, H);
    s.AddScript("BUTTON=DATA(RESOURCE),RSCTYPE(GIFIMG),NORMNAME(%s),PUSHNAME(OPEN_NEWFAVORITY_DOWN),POS(%d,%d,81,18)",
                pressed ? "OPEN_NEWFAVORITY_DOWN" : "OPEN_NEWFAVORITY", 6 + d / 4, H - 46);
    s.AddScript("IMAGE=DATA(RESOURCE),RSCTYPE(GIFIMG),NAME(OPEN_MIDDLESPLITVBAR),POS(%d,%d,3,21)", 88 + d / 2, H - 49);
    s.AddScript("BUTTON=DATA(RESOURCE),RSCTYPE(GIFIMG),NORMNAME(%s),PUSHNAME(OPEN_NEWGROUP_DOWN),POS(%d,%d,62,18)",
                pressed ? "OPEN_NEWGROUP_DOWN" : "OPEN_NEWGROUP", 94 + 3 * d / 4, H - 46);
    if (!pressed) return;
    const char* names[] = {"OPEN_BTNFAVORITY_DOWN", "OPEN_BTNCOLLAPSE_DOWN", "OPEN_BTNHIDE_DOWN"};
    const int xs[] = {W - 53, W - 36, W - 19};
    for (int i = 0; i < 3; ++i)
        s.AddScript("IMAGE=DATA(RESOURCE),KEEPSIZE(T),NAME(%s),RSCTYPE(GIFIMG),POS(%d,2,14,14)", names[i], xs[i]);
}

// The tree images in the order the site tree uses them, on the tree's colours.
const int kBitmaps[] = {22013, 22010, 22012, 22021, 22019, 22020, 22024, 22022, 22023};
enum Image { kPlaceholder, kClosed, kOpen, kDefault, kHttps, kFtp, kHttpLogin, kHttpsLogin, kFtpLogin };

HIMAGELIST MakeImages(HINSTANCE module)
{
    HIMAGELIST list = ImageList_Create(16, 17, ILC_COLOR24 | ILC_MASK, 9, 0);
    for (int id : kBitmaps) {
        HBITMAP bitmap = LoadBitmapA(module, MAKEINTRESOURCEA(id));
        ImageList_AddMasked(list, bitmap, RGB(0, 0, 255));
        DeleteObject(bitmap);
    }
    return list;
}

HTREEITEM Insert(HWND tree, HTREEITEM parent, const char* text, int image, LPARAM kind)
{
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(text);
    insert.item.iImage = insert.item.iSelectedImage = image;
    insert.item.lParam = kind;
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

enum Kind : LPARAM { kGroupKind, kEntryKind, kPlaceholderKind };

void FillTree(HWND tree)
{
    HTREEITEM work = Insert(tree, TVI_ROOT, "Work", kOpen, kGroupKind);
    Insert(tree, work, "Intranet", kHttpLogin, kEntryKind);
    Insert(tree, work, "Mail (https)", kHttpsLogin, kEntryKind);
    Insert(tree, work, "Release server", kFtpLogin, kEntryKind);
    HTREEITEM shopping = Insert(tree, TVI_ROOT, "쇼핑", kOpen, kGroupKind);
    Insert(tree, shopping, "서점", kDefault, kEntryKind);
    Insert(tree, shopping, "은행 (https)", kHttps, kEntryKind);
    Insert(tree, shopping, "자료실 (ftp)", kFtp, kEntryKind);
    HTREEITEM empty = Insert(tree, TVI_ROOT, "새 그룹", kOpen, kGroupKind);
    Insert(tree, empty, "등록된 대상 없음", kPlaceholder, kPlaceholderKind);
    Insert(tree, TVI_ROOT, "Default", kClosed, kGroupKind);
    for (HTREEITEM group : {work, shopping, empty}) TreeView_Expand(tree, group, TVE_EXPAND);
    TreeView_SelectItem(tree, TreeView_GetChild(tree, shopping));
}

class PreviewWindow : public fw::Window {
public:
    std::vector<std::unique_ptr<CFenDrawScriptor>> scriptors;
    HWND tree = nullptr;
    HBRUSH infoBrush = CreateSolidBrush(RGB(0xE0, 0xE0, 0xE0));
    HBRUSH desk = CreateSolidBrush(RGB(0x70, 0x78, 0x80));
    // The component dialog's font.
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, HANGEUL_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "굴림");

    void Build(HINSTANCE module)
    {
        for (const Panel& panel : kPanels) {
            auto scriptor = std::make_unique<CFenDrawScriptor>();
            if (panel.open) AddBody(*scriptor, panel.width, panel.height, panel.pressed);
            else AddBar(*scriptor, panel.pressed);
            scriptor->MakeReady(Hwnd());
            scriptors.push_back(std::move(scriptor));
        }
        const Panel& host = kPanels[3];
        tree = CreateWindowExA(0, WC_TREEVIEWA, "",
                               WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_SHOWSELALWAYS | TVS_EDITLABELS,
                               host.x + 8, host.y + 21, host.width - 13, host.height - 72, Hwnd(),
                               reinterpret_cast<HMENU>(kTreeId), module, nullptr);
        SendMessageA(tree, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        TreeView_SetImageList(tree, MakeImages(module), TVSIL_NORMAL);
        TreeView_SetBkColor(tree, RGB(0xE4, 0xE4, 0xE4));
        FillTree(tree);
        HWND info = CreateWindowExA(0, "STATIC", "https://bank.example.kr/login",
                                    WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, host.x + 3,
                                    host.y + host.height - 25, host.width - 6, 14, Hwnd(),
                                    reinterpret_cast<HMENU>(kInfoId), module, nullptr);
        SendMessageA(info, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        SetFocus(tree);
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
            FillRect(dc.get(), &client, desk);
            for (std::size_t i = 0; i < scriptors.size(); ++i) scriptors[i]->Draw(dc.get(), kPanels[i].x, kPanels[i].y);
            return 0;
        }
        case WM_CTLCOLORSTATIC:
            SetBkColor(reinterpret_cast<HDC>(wParam), RGB(0xE0, 0xE0, 0xE0));
            SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0x2D, 0x2D, 0x2D));
            return reinterpret_cast<LRESULT>(infoBrush);
        case WM_NOTIFY: {
            // The site tree's colours: groups, entries, the placeholder.
            auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(lParam);
            if (draw->nmcd.hdr.hwndFrom != tree || draw->nmcd.hdr.code != NM_CUSTOMDRAW) break;
            if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
            if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && !(draw->nmcd.uItemState & CDIS_SELECTED)) {
                const COLORREF colours[] = {0xE75500, 0x202020, 0x808080};
                draw->clrText = colours[draw->nmcd.lItemlParam];
                draw->clrTextBk = RGB(0xE4, 0xE4, 0xE4);
            }
            return CDRF_DODEFAULT;
        }
        case WM_TIMER:
            if (wParam == kQuitTimer) DestroyWindow(Hwnd());
            return 0;
        case WM_DESTROY:
            ImageList_Destroy(TreeView_GetImageList(tree, TVSIL_NORMAL));
            DeleteObject(font);
            DeleteObject(infoBrush);
            DeleteObject(desk);
            PostQuitMessage(0);
            return 0;
        }
        return Default(message, wParam, lParam);
    }
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    int quitAfterMs = 0;
    const auto args = fw::App::Arguments();
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--quit-after") quitAfterMs = std::atoi(args[i + 1].c_str());
    OleInitialize(nullptr);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    int code = 1;
    {
        PreviewWindow window;
        RECT frame{0, 0, kClientWidth, kClientHeight};
        const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
        AdjustWindowRect(&frame, style, FALSE);
        if (window.Create(0, "Component art (drawing)", style, 0, 0, frame.right - frame.left, frame.bottom - frame.top)) {
            window.Build(instance);
            UpdateWindow(window.Hwnd());
            SetWindowTextA(window.Hwnd(), "Component art");
            if (quitAfterMs > 0) SetTimer(window.Hwnd(), kQuitTimer, static_cast<UINT>(quitAfterMs), nullptr);
            fw::App::RunMessages();
            code = 0;
        }
    }
    OleUninitialize();
    return code;
}
