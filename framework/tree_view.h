// A tree view control. Items are HTREEITEMs owned by the control; text is CP949.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "framework/control.h"

namespace fw {

struct NewTreeItem {
    std::string_view text;
    HTREEITEM parent = TVI_ROOT;
    HTREEITEM after = TVI_LAST;       // or TVI_FIRST, TVI_SORT, a sibling
    int image = -1;                   // -1: none given
    int selectedImage = -1;           // -1: the same as image
    LPARAM param = 0;
};

struct TreeHit {
    HTREEITEM item = nullptr;
    UINT flags = 0;                   // TVHT_ONITEMLABEL, TVHT_ONITEMICON, ...
};

class TreeView : public Control {
public:
    using Control::Control;

    // The new item, or null.
    HTREEITEM Insert(const NewTreeItem& fields) const;
    bool Delete(HTREEITEM item) const noexcept { return Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)) != 0; }
    bool DeleteAll() const noexcept { return Delete(TVI_ROOT); }
    int Count() const noexcept { return static_cast<int>(Send(TVM_GETCOUNT)); }

    std::string ItemText(HTREEITEM item) const;
    bool SetItemText(HTREEITEM item, std::string_view text) const;
    LPARAM ItemParam(HTREEITEM item) const noexcept;
    bool SetItemParam(HTREEITEM item, LPARAM param) const noexcept;
    bool SetItemImage(HTREEITEM item, int image, int selectedImage = -1) const noexcept;

    HTREEITEM Root() const noexcept { return Next(nullptr, TVGN_ROOT); }
    HTREEITEM Parent(HTREEITEM item) const noexcept { return Next(item, TVGN_PARENT); }
    HTREEITEM Child(HTREEITEM item) const noexcept { return Next(item, TVGN_CHILD); }
    HTREEITEM NextSibling(HTREEITEM item) const noexcept { return Next(item, TVGN_NEXT); }
    HTREEITEM PreviousSibling(HTREEITEM item) const noexcept { return Next(item, TVGN_PREVIOUS); }
    HTREEITEM Selection() const noexcept { return Next(nullptr, TVGN_CARET); }

    bool Select(HTREEITEM item) const noexcept { return Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)) != 0; }
    bool Expand(HTREEITEM item, bool expand = true) const noexcept
    {
        return Send(TVM_EXPAND, expand ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(item)) != 0;
    }
    bool IsExpanded(HTREEITEM item) const noexcept
    {
        return (Send(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    }
    void EnsureVisible(HTREEITEM item) const noexcept { Send(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)); }

    // point in the control's client coordinates.
    TreeHit HitTest(POINT point) const noexcept;
    // The item's rectangle in client coordinates (the label only when textOnly); false if hidden.
    bool ItemRect(HTREEITEM item, RECT& rect, bool textOnly = true) const noexcept;

    // The control does not own the list: keep it alive as long as the control. Returns the previous one.
    HIMAGELIST SetImageList(HIMAGELIST list, int which = TVSIL_NORMAL) const noexcept
    {
        return reinterpret_cast<HIMAGELIST>(Send(TVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(list)));
    }

    // Label editing: allowed by the TVS_EDITLABELS style; the parent gets TVN_BEGINLABELEDIT
    // and TVN_ENDLABELEDIT (under Wine the latter may arrive twice for one edit).
    void EnableLabelEdit(bool enable) const noexcept { SetStyle(TVS_EDITLABELS, enable); }
    HWND EditLabel(HTREEITEM item) const noexcept { return reinterpret_cast<HWND>(Send(TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item))); }
    void EndEditLabel(bool cancel) const noexcept { Send(TVM_ENDEDITLABELNOW, cancel ? TRUE : FALSE); }

private:
    HTREEITEM Next(HTREEITEM item, UINT relation) const noexcept
    {
        return reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
    }
};

}  // namespace fw
