// An off-screen bitmap of a given size in a memory DC compatible with a device context, selected
// for its whole life. The bitmap is a 24-bit DIB: it carries no alpha byte, which the picture
// loader may set and Wine's transparent copy would then compare with the key colour (a pure
// blue pixel would no longer match it). Internal to the library.
#pragma once

#include <windows.h>

#include "framework/dc.h"
#include "framework/handle.h"

namespace draw {

class MemoryCanvas {
public:
    MemoryCanvas(HDC compatible, int width, int height) noexcept
        : m_dc(fw::CreateMemoryDc(compatible)), m_width(width), m_height(height)
    {
        if (!m_dc || width <= 0 || height <= 0) return;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        m_bitmap.reset(CreateDIBSection(m_dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (m_bitmap) m_old = SelectObject(m_dc.get(), m_bitmap.get());
    }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;
    ~MemoryCanvas()
    {
        if (m_old) SelectObject(m_dc.get(), m_old);  // the bitmap may go only once deselected
    }

    HDC dc() const noexcept { return m_dc.get(); }
    int width() const noexcept { return m_width; }
    int height() const noexcept { return m_height; }
    explicit operator bool() const noexcept { return m_old != nullptr; }

private:
    fw::UniqueMemoryDc m_dc;
    fw::UniqueBitmap m_bitmap;
    HGDIOBJ m_old = nullptr;
    int m_width;
    int m_height;
};

}  // namespace draw
