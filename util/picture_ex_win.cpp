// CPictureEx: loading through the system picture loader, the off-screen bitmap and painting.
#include "util/picture_ex.h"

#include <algorithm>
#include <cstring>

#include "framework/dc.h"
#include "util/gif_frames.h"

namespace {

// Window property that ties a control to its CPictureEx; SubclassProc looks it up for every
// message.
const char kInstanceProperty[] = "Kelvara.PictureEx";
// The largest picture file or resource taken at all.
constexpr std::size_t kMaxPictureBytes = zoutil::kMaxGifBytes;

// A picture decoded by the system loader from bytes of our own (the stream frees its copy).
IPicture* DecodePicture(const BYTE* data, std::size_t size) noexcept
{
    // The stream takes ownership of this copy (TRUE below) and frees it on Release, so the
    // caller's bytes may go as soon as this returns.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy) return nullptr;
    if (void* target = GlobalLock(copy)) {
        std::memcpy(target, data, size);
        GlobalUnlock(copy);
    }
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(copy, TRUE, &stream))) {
        // Stream creation failed, so the block is still ours to free.
        GlobalFree(copy);
        return nullptr;
    }
    IPicture* picture = nullptr;
    if (FAILED(OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture, reinterpret_cast<void**>(&picture))))
        picture = nullptr;
    stream->Release();
    return picture;
}

}  // namespace

// Manual-reset and initially clear: only Stop sets it, and it is reset once the thread has ended.
CPictureEx::CPictureEx() noexcept : m_stopEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

CPictureEx::~CPictureEx()
{
    // UnLoad first ends the thread and drops the pictures while the control is still hooked;
    // Detach then gives back the window procedure.
    UnLoad();
    Detach();
}

BOOL CPictureEx::Attach(HWND control) noexcept
{
    // Refused when this object is already attached, when the handle is dead, or when another
    // object has taken the control.
    if (m_hwnd || !IsWindow(control) || GetPropA(control, kInstanceProperty)) return FALSE;
    // The property is set before the procedure is swapped, so SubclassProc finds the object from
    // the first message on.
    if (!SetPropA(control, kInstanceProperty, this)) return FALSE;
    m_hwnd = control;
    m_oldProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CPictureEx::SubclassProc)));
    return TRUE;
}

void CPictureEx::Detach() noexcept
{
    if (!m_hwnd) return;
    // A destroyed window has nothing to restore; only m_hwnd is cleared.
    if (IsWindow(m_hwnd)) {
        SetWindowLongPtrA(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_oldProc));
        RemovePropA(m_hwnd, kInstanceProperty);
    }
    m_hwnd = nullptr;
}

LRESULT CALLBACK CPictureEx::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    auto* self = static_cast<CPictureEx*>(GetPropA(hwnd, kInstanceProperty));
    // Without the property (after Detach), messages go to DefWindowProcA.
    if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
    // Taken before the handlers run; after Detach at WM_NCDESTROY unhooks the object, the message
    // still reaches the original procedure.
    const WNDPROC previous = self->m_oldProc;
    switch (message) {
    case WM_PAINT:
        // Painting is answered here alone; the static control's own paint never runs.
        self->OnPaint();
        return 0;
    case WM_DESTROY:
        self->OnDestroy();
        break;
    case WM_NCDESTROY:
        self->Detach();
        break;
    default:
        break;
    }
    return CallWindowProcA(previous, hwnd, message, wParam, lParam);
}

BOOL CPictureEx::Load(HGLOBAL memory, DWORD size)
{
    // Any earlier picture and its thread are gone first, even when the new load fails.
    UnLoad();
    if (!memory || size == 0) return FALSE;
    // Reading never goes beyond the block: a size larger than the block's own is cut to
    // GlobalSize.
    const std::size_t length = std::min<std::size_t>(size, GlobalSize(memory));
    if (length > kMaxPictureBytes) return FALSE;
    const auto* data = static_cast<const BYTE*>(GlobalLock(memory));
    if (!data) return FALSE;
    // The type is detected by the 3-byte signature; anything else goes to the system loader as a
    // still picture.
    const bool gif = length >= 3 && std::memcmp(data, "GIF", 3) == 0;
    const BOOL loaded = gif ? LoadGif(data, length) : LoadStill(data, length, false);
    GlobalUnlock(memory);
    // A failed load can leave partial state (the GIF flag, the size, some frames), so it is all
    // cleared.
    if (!loaded) UnLoad();
    return loaded;
}

BOOL CPictureEx::Load(const char* path)
{
    fw::UniqueFile file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return FALSE;
    LARGE_INTEGER size{};
    // Empty files and files above the limit are refused before any allocation.
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 || static_cast<std::size_t>(size.QuadPart) > kMaxPictureBytes)
        return FALSE;
    const DWORD length = static_cast<DWORD>(size.QuadPart);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length);
    if (!block) return FALSE;
    DWORD read = 0;
    BOOL ok = FALSE;
    if (void* target = GlobalLock(block)) {
        ok = ReadFile(file.get(), target, length, &read, nullptr) && read == length;
        GlobalUnlock(block);
    }
    // Load(HGLOBAL) decodes from copies of its own, so the block can be freed right after.
    if (ok) ok = Load(block, length);
    GlobalFree(block);
    return ok;
}

BOOL CPictureEx::Load(const char* resourceName, const char* resourceType)
{
    // The resource comes from the executable's module.
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC resource = FindResourceA(module, resourceName, resourceType);
    if (!resource) return FALSE;
    const DWORD size = SizeofResource(module, resource);
    HGLOBAL loaded = LoadResource(module, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes || size == 0) return FALSE;
    // Copied into a global block of its own because Load takes an HGLOBAL and locks it.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return FALSE;
    if (void* target = GlobalLock(block)) {
        std::memcpy(target, bytes, size);
        GlobalUnlock(block);
    }
    const BOOL ok = Load(block, size);
    GlobalFree(block);
    return ok;
}

BOOL CPictureEx::LoadStill(const BYTE* data, std::size_t size, bool gifSize)
{
    m_picture = DecodePicture(data, size);
    if (!m_picture) return FALSE;
    // For a GIF with one image, the logical screen size already read from the header is kept.
    if (!gifSize) {
        OLE_XSIZE_HIMETRIC width = 0;
        OLE_YSIZE_HIMETRIC height = 0;
        m_picture->get_Width(&width);
        m_picture->get_Height(&height);
        fw::WindowDc screen(nullptr);
        // HIMETRIC is hundredths of a millimetre, 2540 to the inch: a width of 2540 at 96 dpi
        // gives 96 pixels.
        m_pictureSize.cx = MulDiv(width, GetDeviceCaps(screen.get(), LOGPIXELSX), 2540);
        m_pictureSize.cy = MulDiv(height, GetDeviceCaps(screen.get(), LOGPIXELSY), 2540);
    }
    return PrepareDC(m_pictureSize.cx, m_pictureSize.cy);
}

BOOL CPictureEx::LoadGif(const BYTE* data, std::size_t size)
{
    zoutil::GifWalker walker(data, size);
    zoutil::GifHeader header;
    if (!walker.ReadHeader(header)) return FALSE;
    m_isGif = true;
    m_pictureSize = {header.width, header.height};
    if (header.hasBackground) m_bkColor = RGB(header.backgroundRed, header.backgroundGreen, header.backgroundBlue);

    // No graphic fails; one is decoded whole as a still picture; more are split into frame GIFs
    // that are each decoded alone.
    const std::size_t graphics = zoutil::CountGifGraphics(data, size);
    if (graphics == 0) return FALSE;
    if (graphics == 1) return LoadStill(data, size, true);

    for (zoutil::GifFrame& piece : zoutil::SplitGifFrames(data, size)) {
        Frame frame;
        frame.picture = DecodePicture(piece.gif.data(), piece.gif.size());
        if (!frame.picture) continue;  // a frame the loader cannot decode is left out
        frame.size = {piece.width, piece.height};
        frame.offset = {piece.left, piece.top};
        frame.delay = piece.delay;
        frame.disposal = piece.disposal;
        m_frames.push_back(frame);
    }
    if (m_frames.empty()) return FALSE;
    return PrepareDC(m_pictureSize.cx, m_pictureSize.cy);
}

void CPictureEx::ReleasePictures() noexcept
{
    if (m_picture) m_picture->Release();
    m_picture = nullptr;
    // Each COM reference is released once, and the list is cleared so that none is released twice.
    for (Frame& frame : m_frames)
        if (frame.picture) frame.picture->Release();
    m_frames.clear();
}

void CPictureEx::UnLoad() noexcept
{
    Stop();
    if (m_thread) {
        // Stop gave up waiting: the pictures may not go while the thread can still draw them.
        WaitForSingleObject(m_thread.get(), INFINITE);
        m_thread.reset();
        ResetEvent(m_stopEvent.get());
        m_exitThread = false;
    }
    // Taken after the thread is gone, so no frame is drawn while the state is torn down.
    std::lock_guard lock(m_drawing);
    ReleasePictures();
    // The original bitmaps are selected back before the bitmaps are destroyed, and each bitmap
    // goes before its DC.
    if (m_memDc && m_oldBitmap) SelectObject(m_memDc.get(), m_oldBitmap);
    if (m_saveDc && m_oldSaveBitmap) SelectObject(m_saveDc.get(), m_oldSaveBitmap);
    m_oldBitmap = m_oldSaveBitmap = nullptr;
    m_bitmap.reset();
    m_memDc.reset();
    m_saveBitmap.reset();
    m_saveDc.reset();
    m_paintRect = RECT{};
    m_pictureSize = SIZE{};
    m_isGif = m_isPrepared = false;
    m_currentFrame = 0;
    m_bkColor = RGB(255, 255, 255);
}

BOOL CPictureEx::PrepareDC(int width, int height) noexcept
{
    if (width <= 0 || height <= 0) return FALSE;
    // The control is sized to the picture, keeping its position and z-order.
    if (m_hwnd) SetWindowPos(m_hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    fw::WindowDc windowDc(m_hwnd);
    std::lock_guard lock(m_drawing);
    // Replaces any earlier memory DC; both the DC and the bitmap match the window's DC.
    m_memDc = fw::CreateMemoryDc(windowDc.get());
    m_bitmap.reset(CreateCompatibleBitmap(windowDc.get(), width, height));
    // On failure m_isPrepared stays false, so Draw and painting do nothing.
    if (!m_memDc || !m_bitmap) return FALSE;
    m_oldBitmap = SelectObject(m_memDc.get(), m_bitmap.get());
    m_bkColor = GetSysColor(COLOR_BTNFACE);
    RECT all{0, 0, width, height};
    // The whole bitmap is filled with the menu colour before anything is drawn.
    FillRect(m_memDc.get(), &all, GetSysColorBrush(COLOR_MENU));
    m_isPrepared = true;
    return TRUE;
}

void CPictureEx::FillOffscreen(const RECT& rect, COLORREF colour) noexcept
{
    // The brush lives only for this fill; callers already hold m_drawing.
    fw::UniqueBrush brush(CreateSolidBrush(colour));
    FillRect(m_memDc.get(), &rect, brush.get());
}

void CPictureEx::SetBkColor(COLORREF colour) noexcept
{
    std::lock_guard lock(m_drawing);
    // Before preparation the colour is ignored; afterwards the whole picture is cleared to it,
    // which removes what was drawn until the next frame or Draw.
    if (!m_isPrepared) return;
    m_bkColor = colour;
    FillOffscreen(RECT{0, 0, m_pictureSize.cx, m_pictureSize.cy}, colour);
}

COLORREF CPictureEx::GetPicturePixel(int x, int y) const noexcept
{
    std::lock_guard lock(m_drawing);
    // Coordinates are checked against the picture size, not against the bitmap.
    if (!m_isPrepared || x < 0 || y < 0 || x >= m_pictureSize.cx || y >= m_pictureSize.cy) return CLR_INVALID;
    return GetPixel(m_memDc.get(), x, y);
}

void CPictureEx::OnPaint() noexcept
{
    fw::PaintDc paint(m_hwnd);
    std::lock_guard lock(m_drawing);
    if (!paint || !m_isPrepared) return;
    // A paint rectangle with positive width shows just that part of the picture at the control's
    // top-left: {10, 10, 50, 30} copies 40 by 20 pixels from (10, 10). Otherwise the whole picture
    // is copied.
    if (m_paintRect.right - m_paintRect.left > 0)
        BitBlt(paint.get(), 0, 0, m_paintRect.right - m_paintRect.left, m_paintRect.bottom - m_paintRect.top,
               m_memDc.get(), m_paintRect.left, m_paintRect.top, SRCCOPY);
    else
        BitBlt(paint.get(), 0, 0, m_pictureSize.cx, m_pictureSize.cy, m_memDc.get(), 0, 0, SRCCOPY);
}

// Stopping at WM_DESTROY ends the animation while the window still exists, so the thread no longer
// draws for it.
void CPictureEx::OnDestroy() noexcept { Stop(); }
