// CDrawPicture: reading the bytes, the OLE picture loader, rendering.
#include "draw/draw_picture.h"

#include <cstring>

#include "framework/dc.h"
#include "framework/handle.h"

CDrawPicture::CDrawPicture(const CDrawPicture& other) noexcept : m_picture(other.m_picture)
{
    if (m_picture) m_picture->AddRef();
}

CDrawPicture& CDrawPicture::operator=(const CDrawPicture& other) noexcept
{
    // AddRef comes before Release so that self-assignment, or assigning a copy of the same
    // picture, cannot drop the last reference before it is taken again.
    if (other.m_picture) other.m_picture->AddRef();
    Release();
    m_picture = other.m_picture;
    return *this;
}

CDrawPicture::~CDrawPicture() { Release(); }

void CDrawPicture::Release() noexcept
{
    if (m_picture) m_picture->Release();
    m_picture = nullptr;
}

bool CDrawPicture::LoadFile(const char* path) noexcept
{
    Release();
    // A null or empty path fails, and the object stays empty because Release has already run.
    if (!path || !*path) return false;
    fw::UniqueFile file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size{};
    // The size is bounded to 1 byte through kMaxPictureBytes before the cast below, so the value
    // fits a DWORD and a single ReadFile.
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 || size.QuadPart > kMaxPictureBytes) return false;
    const DWORD length = static_cast<DWORD>(size.QuadPart);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, length);
    if (!block) return false;
    DWORD read = 0;
    bool ok = false;
    if (void* target = GlobalLock(block)) {
        ok = ReadFile(file.get(), target, length, &read, nullptr) && read == length;
        GlobalUnlock(block);
    }
    // A failed lock, a failed read or a short read frees the block here, since Decode never takes
    // ownership of it.
    if (!ok) {
        GlobalFree(block);
        return false;
    }
    return Decode(block, length);
}

bool CDrawPicture::LoadResource(HMODULE module, const char* name, const char* type) noexcept
{
    Release();
    // An empty name or type fails in the same way as a missing resource.
    if (!name || !*name || !type || !*type) return false;
    if (!module) module = GetModuleHandleA(nullptr);
    HRSRC resource = FindResourceA(module, name, type);
    if (!resource) return false;
    const DWORD size = SizeofResource(module, resource);
    HGLOBAL loaded = ::LoadResource(module, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    // Resource memory is not freed by the caller; only its size is bounded before copying.
    if (!bytes || size == 0 || size > kMaxPictureBytes) return false;
    // The bytes are copied into a movable block of their own because the stream created in Decode
    // needs an HGLOBAL it can own and free.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return false;
    void* target = GlobalLock(block);
    if (!target) {
        GlobalFree(block);
        return false;
    }
    std::memcpy(target, bytes, size);
    GlobalUnlock(block);
    return Decode(block, size);
}

bool CDrawPicture::Decode(HGLOBAL block, DWORD size) noexcept
{
    // The stream frees the block when it is released.
    IStream* stream = nullptr;
    // Passing TRUE makes the stream free the block on release; if no stream is created, the block
    // is freed here so each path frees it exactly once.
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
        GlobalFree(block);
        return false;
    }
    IPicture* picture = nullptr;
    // On failure the output is set to null explicitly, so m_picture is either a loaded picture or
    // empty.
    if (FAILED(OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture, reinterpret_cast<void**>(&picture))))
        picture = nullptr;
    // The picture holds what it needs from the stream, so releasing the stream here also frees the
    // block.
    stream->Release();
    // The callers have already released the previous picture, so nothing leaks when m_picture is
    // replaced.
    m_picture = picture;
    return m_picture != nullptr;
}

SIZE CDrawPicture::GetSize(HDC dc) const noexcept
{
    if (!m_picture) return SIZE{0, 0};
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    m_picture->get_Width(&width);
    m_picture->get_Height(&height);
    fw::WindowDc screen;
    if (!dc) {
        screen = fw::WindowDc(nullptr);
        dc = screen.get();
    }
    // The loader's sizes are in HIMETRIC units (0.01 mm, 2540 to the inch): 2540 units at 96 dpi
    // give 96 pixels.
    return SIZE{MulDiv(width, GetDeviceCaps(dc, LOGPIXELSX), 2540), MulDiv(height, GetDeviceCaps(dc, LOGPIXELSY), 2540)};
}

bool CDrawPicture::Render(HDC dc, int x, int y, int width, int height) const noexcept
{
    if (!m_picture || width <= 0 || height <= 0) return false;
    OLE_XSIZE_HIMETRIC sourceWidth = 0;
    OLE_YSIZE_HIMETRIC sourceHeight = 0;
    m_picture->get_Width(&sourceWidth);
    m_picture->get_Height(&sourceHeight);
    // The loader's units run bottom-up: start at the top edge and go down.
    return SUCCEEDED(m_picture->Render(dc, x, y, width, height, 0, sourceHeight, sourceWidth, -sourceHeight, nullptr));
}
