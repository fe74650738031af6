// An owned image list (the icons of a tree view and the like). Controls that show it do not
// own it: it has to outlive them.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "framework/handle.h"

namespace fw {

class ImageList {
public:
    ImageList() noexcept = default;

    // An empty list of width x height images; null list on failure.
    static ImageList Create(int width, int height, UINT flags = ILC_COLOR32 | ILC_MASK, int initial = 8, int grow = 8);

    // Each returns the index of the first added image, or -1. The list copies the pixels:
    // the caller keeps (and frees) the bitmaps and icons it passed.
    int AddBitmap(HBITMAP image, HBITMAP mask = nullptr) const noexcept;
    // Pixels of colour `key` become transparent.
    int AddMasked(HBITMAP image, COLORREF key) const noexcept;
    int AddIcon(HICON icon) const noexcept;

    int Count() const noexcept { return m_list ? ImageList_GetImageCount(m_list.get()) : 0; }
    HIMAGELIST Get() const noexcept { return m_list.get(); }
    explicit operator bool() const noexcept { return static_cast<bool>(m_list); }
    [[nodiscard]] HIMAGELIST Release() noexcept { return m_list.release(); }

private:
    explicit ImageList(HIMAGELIST list) noexcept : m_list(list) {}
    UniqueImageList m_list;
};

}  // namespace fw
