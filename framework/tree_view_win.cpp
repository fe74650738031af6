// Tree view calls that fill item structures.
#include "framework/tree_view.h"

#include <cstring>

namespace fw {

HTREEITEM TreeView::Insert(const NewTreeItem& fields) const
{
    // Copied because pszText must be a writable, terminated buffer.
    std::string text(fields.text);
    TVINSERTSTRUCTA insert{};
    insert.hParent = fields.parent;
    insert.hInsertAfter = fields.after;
    // TVIF_PARAM is always in the mask, so the item's lParam is fields.param, zero when not given.
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = text.data();
    insert.item.lParam = fields.param;
    // A negative image leaves both image fields out of the mask; otherwise a negative
    // selectedImage falls back to image, so image 3 with selectedImage -1 sets 3 and 3.
    if (fields.image >= 0) {
        insert.item.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        insert.item.iImage = fields.image;
        insert.item.iSelectedImage = fields.selectedImage >= 0 ? fields.selectedImage : fields.image;
    }
    return reinterpret_cast<HTREEITEM>(Send(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

std::string TreeView::ItemText(HTREEITEM item) const
{
    // There is no length query: grow the buffer until the text fits with room to spare.
    for (std::size_t size = 256; size <= (1u << 20); size *= 4) {
        // Each pass uses a fresh zeroed buffer of 256, 1024, 4096 and so on up to 1048576, seven
        // tries; text longer than the last try returns empty.
        std::string text(size, '\0');
        TVITEMA tv{};
        tv.mask = TVIF_TEXT | TVIF_HANDLE;
        tv.hItem = item;
        tv.pszText = text.data();
        tv.cchTextMax = static_cast<int>(size);
        // A failed get, for example on an invalid item, returns empty at once instead of retrying
        // larger.
        if (!Send(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv))) return {};
        // The control may hand back its own buffer instead of filling ours.
        const char* source = tv.pszText ? tv.pszText : text.data();
        // Bounded by size because a filled buffer may carry no terminator.
        const std::size_t length = ::strnlen(source, size);
        // Text reaching within two bytes of the end may have been cut, so it retries larger: in a
        // 256-byte buffer a length of 253 is returned, while 254 or 255 moves on to 1024.
        if (length + 2 < size) return std::string(source, length);
    }
    return {};
}

bool TreeView::SetItemText(HTREEITEM item, std::string_view text) const
{
    std::string terminated(text);
    TVITEMA tv{};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = terminated.data();
    return Send(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv)) != 0;
}

LPARAM TreeView::ItemParam(HTREEITEM item) const noexcept
{
    TVITEMA tv{};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    // A failed get reads as 0, the same as a stored param of 0.
    return Send(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv)) ? tv.lParam : 0;
}

bool TreeView::SetItemParam(HTREEITEM item, LPARAM param) const noexcept
{
    TVITEMA tv{};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    tv.lParam = param;
    return Send(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv)) != 0;
}

bool TreeView::SetItemImage(HTREEITEM item, int image, int selectedImage) const noexcept
{
    TVITEMA tv{};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    tv.hItem = item;
    tv.iImage = image;
    tv.iSelectedImage = selectedImage >= 0 ? selectedImage : image;
    return Send(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv)) != 0;
}

TreeHit TreeView::HitTest(POINT point) const noexcept
{
    TVHITTESTINFO info{};
    info.pt = point;
    // The message returns the item and fills info.flags; the item is null when the point is on no
    // item, while flags still tell where the point fell.
    const auto item = reinterpret_cast<HTREEITEM>(Send(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    return {item, info.flags};
}

bool TreeView::ItemRect(HTREEITEM item, RECT& rect, bool textOnly) const noexcept
{
    // The message takes the item handle in the rectangle's place.
    static_assert(sizeof(RECT) >= sizeof(HTREEITEM));
    // Only the handle's bytes go into the start of rect; on success the control overwrites the
    // whole rectangle with coordinates.
    std::memcpy(&rect, &item, sizeof item);
    return Send(TVM_GETITEMRECT, textOnly ? TRUE : FALSE, reinterpret_cast<LPARAM>(&rect)) != 0;
}

}  // namespace fw
