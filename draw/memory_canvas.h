// An off-screen bitmap of a given size, compatible with a device context and selected into a
// memory DC of its own for its whole life. Internal to the library.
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
        m_bitmap.reset(CreateCompatibleBitmap(compatible, width, height));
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
