// CDrawPicture: one picture decoded by the system's OLE picture loader from a file or a
// resource, rendered at any size. Copies share the picture (each holds a reference).
#pragma once

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include "draw/zodraw_api.h"

class ZODRAW_API CDrawPicture {
public:
    // The largest picture file or resource taken.
    static constexpr DWORD kMaxPictureBytes = 16 * 1024 * 1024;

    CDrawPicture() noexcept = default;
    CDrawPicture(const CDrawPicture& other) noexcept;
    CDrawPicture& operator=(const CDrawPicture& other) noexcept;
    ~CDrawPicture();

    // Each releases the current picture first; false (and empty) when the bytes cannot be read
    // or decoded. A null module means the program's executable.
    bool LoadFile(const char* path) noexcept;
    bool LoadResource(HMODULE module, const char* name, const char* type) noexcept;
    void Release() noexcept;

    bool IsEmpty() const noexcept { return m_picture == nullptr; }
    // The natural size in pixels at the resolution of dc (the screen when null); 0 x 0 when empty.
    SIZE GetSize(HDC dc = nullptr) const noexcept;
    // Draws the whole picture scaled to the rectangle at (x, y); false when empty or failed.
    bool Render(HDC dc, int x, int y, int width, int height) const noexcept;

private:
    // Takes the movable block over (it is freed in every case).
    bool Decode(HGLOBAL block, DWORD size) noexcept;

    IPicture* m_picture = nullptr;
};
