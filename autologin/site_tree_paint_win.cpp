// CTreeCtrlEx: painting. The control draws its lines, buttons, pictures and the focused selection
// into a memory bitmap; the item texts are then drawn over it in the colours of their kind, and
// the bitmap goes to the screen in one copy.
#include "autologin/site_tree.h"

#include <algorithm>

#include "framework/dc.h"

namespace {

using autologin::TreeItemRecord;

// Paints the tree double-buffered and makes its drag picture. Paint clears a client-sized memory
// bitmap to the background colour and lets the original tree procedure draw into it. DrawItemTexts
// then blanks each visible label and writes its text in a colour chosen by the item's record, and
// only the dirty rectangle is copied to the screen. MakeDragImage uses the control's own drag list
// when it has a picture, and otherwise draws the item's picture and text into a bitmap of its own.
// Both text paths double ampersands first.
constexpr COLORREF kGroupText = 0xE75500;
constexpr COLORREF kEntryText = 0x202020;
constexpr COLORREF kPlaceholderColour = 0x808080;
constexpr COLORREF kDropTargetText = 0x0080FF;

// DrawText takes a single "&" as the mark of the next letter.
std::string DoubledAmpersands(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // Each "&" is written twice, so "A&B" becomes "A&&B" and shows as "A&B" with nothing
    // underlined.
    for (char c : text) {
        out += c;
        if (c == '&') out += '&';
    }
    return out;
}

}  // namespace

void CTreeCtrlEx::Paint()
{
    fw::PaintDc paint(m_hwnd);
    // Without a paint DC there is nothing to draw into, so the message ends here.
    if (!paint) return;
    RECT client{};
    GetClientRect(m_hwnd, &client);
    // With a zero-width or zero-height client area no bitmap can be made, so nothing is drawn.
    if (client.right <= 0 || client.bottom <= 0) return;
    fw::UniqueMemoryDc memory = fw::CreateMemoryDc(paint.get());
    fw::UniqueBitmap bitmap(CreateCompatibleBitmap(paint.get(), client.right, client.bottom));
    // If the buffer can't be made, the control paints straight to the screen in its own colours,
    // without the coloured texts.
    if (!memory || !bitmap) {
        // The DC is passed in wParam so the original procedure paints into it instead of opening
        // its own paint cycle.
        CallTree(WM_PAINT, reinterpret_cast<WPARAM>(paint.get()), 0);
        return;
    }
    {
        // The block limits the selection's lifetime so it ends before the bitmap and memory DC
        // declared above go out of scope.
        fw::SelectedObject selected(memory.get(), bitmap.get());
        const COLORREF background = static_cast<COLORREF>(Send(TVM_GETBKCOLOR));
        // CLR_NONE means the control uses the system window colour, so the buffer is cleared to
        // that colour instead.
        fw::UniqueBrush brush(CreateSolidBrush(background == CLR_NONE ? GetSysColor(COLOR_WINDOW) : background));
        FillRect(memory.get(), &client, brush.get());
        // The order matters: background first, then the control's lines, buttons and pictures,
        // then the texts drawn on top.
        CallTree(WM_PAINT, reinterpret_cast<WPARAM>(memory.get()), 0);
        DrawItemTexts(memory.get(), client);
        // Only the invalid part is copied, although the whole client area was drawn in memory.
        const RECT& dirty = paint.dirty();
        BitBlt(paint.get(), dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, memory.get(),
               dirty.left, dirty.top, SRCCOPY);
    }
}

void CTreeCtrlEx::DrawItemTexts(HDC dc, const RECT& client) const
{
    HFONT font = reinterpret_cast<HFONT>(Send(WM_GETFONT));
    // The control's own font is used, or the default GUI font when it has none, so the redrawn
    // text lines up with the label rectangle the control measured.
    fw::SelectedObject selectedFont(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    const COLORREF background = static_cast<COLORREF>(Send(TVM_GETBKCOLOR));
    // This brush matches the background Paint used, and it blanks each label before its text is
    // redrawn.
    fw::UniqueBrush brush(CreateSolidBrush(background == CLR_NONE ? GetSysColor(COLOR_WINDOW) : background));
    SetBkMode(dc, TRANSPARENT);
    const bool focused = GetFocus() == m_hwnd;
    // Items are walked from the first visible one downward in screen order.
    HTREEITEM item = reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE));
    for (; item; item = reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(item)))) {
        RECT label{};
        if (!ItemRect(item, label, true)) break;
        // Visible items come top to bottom, so once one starts below the client area, none of the
        // rest can show.
        if (label.top >= client.bottom) break;
        const UINT state = static_cast<UINT>(Send(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_SELECTED));
        const bool dropTarget = item == m_dropTarget;
        // The focused selection keeps the control's own highlight.
        if ((state & TVIS_SELECTED) && focused && !dropTarget) continue;
        // Items without a record keep the placeholder colour. The drop target overrides any kind.
        COLORREF colour = kPlaceholderColour;
        if (dropTarget)
            colour = kDropTargetText;
        else if (const TreeItemRecord* record = Record(item))
            colour = record->kind == TreeItemRecord::kGroup ? kGroupText : kEntryText;
        FillRect(dc, &label, brush.get());
        SetTextColor(dc, colour);
        std::string text = DoubledAmpersands(ItemText(item));
        RECT textRect = label;
        // The text is inset 2 pixels from the label's left edge.
        textRect.left += 2;
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
}

fw::UniqueImageList CTreeCtrlEx::MakeDragImage(HTREEITEM item) const
{
    // The control is asked for its own drag image first. An empty or failed list drops to the
    // hand-drawn path.
    fw::UniqueImageList made(reinterpret_cast<HIMAGELIST>(Send(TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(item))));
    if (made && ImageList_GetImageCount(made.get()) > 0) return made;
    // Some controls hand back an empty list: draw the item's picture and text ourselves.
    RECT label{};
    // If the label rectangle can't be had, the result is an empty list and no drag picture is
    // shown.
    if (!ItemRect(item, label, true)) return {};
    TVITEMA tv{};
    tv.mask = TVIF_IMAGE | TVIF_HANDLE;
    tv.hItem = item;
    // Only the item's picture index is fetched, so that it can be drawn with the tree's image
    // list.
    Send(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    // The picture column plus the label width. A label 60 wide and 15 high gives a 78 by 17 bitmap
    // with the picture at y 0. A label 21 high gives 78 by 21 with the picture at y 2.
    const int width = 18 + static_cast<int>(label.right - label.left);
    const int height = std::max<int>(17, static_cast<int>(label.bottom - label.top));
    fw::WindowDc screen(m_hwnd);
    fw::UniqueMemoryDc memory = fw::CreateMemoryDc(screen.get());
    fw::UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
    if (!memory || !bitmap) return {};
    const COLORREF background = static_cast<COLORREF>(Send(TVM_GETBKCOLOR));
    {
        fw::SelectedObject selected(memory.get(), bitmap.get());
        const RECT all{0, 0, width, height};
        // The fill colour is also the mask colour at the AddMasked call below, so the background
        // drops out of the drag picture.
        fw::UniqueBrush brush(CreateSolidBrush(background));
        FillRect(memory.get(), &all, brush.get());
        ImageList_Draw(m_images.Get(), tv.iImage, memory.get(), 0, (height - 17) / 2, ILD_NORMAL);
        HFONT font = reinterpret_cast<HFONT>(Send(WM_GETFONT));
        fw::SelectedObject selectedFont(memory.get(), font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(memory.get(), TRANSPARENT);
        SetTextColor(memory.get(), kEntryText);
        std::string text = DoubledAmpersands(ItemText(item));
        // The text starts at x 20, to the right of the 16-pixel picture drawn at x 0.
        RECT textRect{20, 0, width, height};
        DrawTextA(memory.get(), text.c_str(), static_cast<int>(text.size()), &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    // This replaces the empty list from the control with a one-image list sized to the bitmap.
    made.reset(ImageList_Create(width, height, ILC_COLOR24 | ILC_MASK, 1, 0));
    if (!made || ImageList_AddMasked(made.get(), bitmap.get(), background) < 0) return {};
    return made;
}
