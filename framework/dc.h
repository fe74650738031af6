// Device context guards whose release needs a second value: the window of a GetDC, the
// PAINTSTRUCT of a BeginPaint, the previous object of a SelectObject.
#pragma once

#include <windows.h>

#include <utility>

#include "framework/handle.h"

namespace fw {

// GetDC/ReleaseDC. A null window means the screen.
class WindowDc {
public:
    WindowDc() noexcept = default;
    explicit WindowDc(HWND hwnd) noexcept : m_hwnd(hwnd), m_dc(GetDC(hwnd)) {}
    WindowDc(WindowDc&& other) noexcept
        : m_hwnd(std::exchange(other.m_hwnd, nullptr)), m_dc(std::exchange(other.m_dc, nullptr)) {}
    WindowDc& operator=(WindowDc&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_hwnd = std::exchange(other.m_hwnd, nullptr);
            m_dc = std::exchange(other.m_dc, nullptr);
        }
        return *this;
    }
    ~WindowDc() { reset(); }

    HDC get() const noexcept { return m_dc; }
    HWND window() const noexcept { return m_hwnd; }
    explicit operator bool() const noexcept { return m_dc != nullptr; }
    void reset() noexcept
    {
        if (m_dc) ReleaseDC(m_hwnd, m_dc);
        m_dc = nullptr;
        m_hwnd = nullptr;
    }

private:
    HWND m_hwnd = nullptr;
    HDC m_dc = nullptr;
};

// BeginPaint/EndPaint for the span of a WM_PAINT handler; never moved, never outlives it.
class PaintDc {
public:
    explicit PaintDc(HWND hwnd) noexcept : m_hwnd(hwnd), m_dc(BeginPaint(hwnd, &m_paint)) {}
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    ~PaintDc()
    {
        if (m_dc) EndPaint(m_hwnd, &m_paint);
    }

    HDC get() const noexcept { return m_dc; }
    const PAINTSTRUCT& paint() const noexcept { return m_paint; }
    const RECT& dirty() const noexcept { return m_paint.rcPaint; }
    explicit operator bool() const noexcept { return m_dc != nullptr; }

private:
    HWND m_hwnd;
    PAINTSTRUCT m_paint{};
    HDC m_dc;
};

// An off-screen DC compatible with dc (the screen when null).
inline UniqueMemoryDc CreateMemoryDc(HDC dc = nullptr) noexcept
{
    return UniqueMemoryDc(CreateCompatibleDC(dc));
}

// Selects an object into a DC and puts the previous one back at the end of the scope, so the
// object can be deleted afterwards (a selected object must not be).
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) noexcept : m_dc(dc), m_previous(SelectObject(dc, object)) {}
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    ~SelectedObject()
    {
        if (m_previous && m_previous != HGDI_ERROR) SelectObject(m_dc, m_previous);
    }

    HGDIOBJ previous() const noexcept { return m_previous; }
    explicit operator bool() const noexcept { return m_previous && m_previous != HGDI_ERROR; }

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

}  // namespace fw
