// CPictureEx: drawing, the animation thread, frame disposal and stopping.
#include "util/picture_ex.h"

#include "framework/dc.h"

namespace {

// Renders a picture into dc at the given place and size, flipping the loader's bottom-up units.
void Render(IPicture* picture, HDC dc, int x, int y, int width, int height) noexcept
{
    OLE_XSIZE_HIMETRIC sourceWidth = 0;
    OLE_YSIZE_HIMETRIC sourceHeight = 0;
    picture->get_Width(&sourceWidth);
    picture->get_Height(&sourceHeight);
    // The source rectangle starts at (0, height) with extent (width, -height): HIMETRIC runs
    // upward, so this draws the picture upright.
    picture->Render(dc, x, y, width, height, 0, sourceHeight, sourceWidth, -sourceHeight, nullptr);
}

}  // namespace

DWORD CPictureEx::FrameDelayMs(int delay) noexcept
{
    // Very short delays (and none at all) are shown for a tenth of a second, as browsers do.
    if (delay < 5) return 100;
    // Hundredths become milliseconds: a delay of 8 gives 80 ms, while 3, 0 or -1 give 100 ms.
    return static_cast<DWORD>(delay) * 10;
}

BOOL CPictureEx::Draw()
{
    if (!m_isPrepared) return FALSE;
    if (IsAnimatedGIF()) {
        // A handle left by a Stop that timed out also blocks a new start.
        if (m_thread) return FALSE;  // already playing
        // Both flags are set before the thread exists, so IsPlaying is true at once and a Stop
        // that comes before the thread's first wait still ends it.
        m_exitThread = false;
        m_isPlaying = true;
        DWORD id = 0;
        // Created suspended and resumed only after m_thread holds the handle, so the handle is in
        // place before the thread runs.
        m_thread.reset(CreateThread(nullptr, 0, &CPictureEx::_ThreadAnimation, this, CREATE_SUSPENDED, &id));
        if (!m_thread) {
            m_isPlaying = false;
            return FALSE;
        }
        ResumeThread(m_thread.get());
        // Starting the animation also returns FALSE; TRUE comes only when a still picture is
        // rendered.
        return FALSE;
    }
    if (!m_picture) return FALSE;
    {
        std::lock_guard lock(m_drawing);
        Render(m_picture, m_memDc.get(), 0, 0, m_pictureSize.cx, m_pictureSize.cy);
    }
    // No erase is asked for, because OnPaint covers the area from the off-screen bitmap.
    if (m_hwnd) InvalidateRect(m_hwnd, nullptr, FALSE);
    return TRUE;
}

void CPictureEx::Stop() noexcept
{
    m_isPlaying = false;
    if (!m_thread) return;
    m_exitThread = true;
    // The manual-reset event wakes the thread from its frame wait at once.
    SetEvent(m_stopEvent.get());
    // The thread leaves at its next wait; a render in progress holds it up no longer than the lock.
    if (WaitForSingleObject(m_thread.get(), kStopWaitMs) != WAIT_OBJECT_0) return;  // still asked to leave
    m_thread.reset();
    // The event is reset only after the thread has ended, so the next thread waits out its full
    // delays.
    ResetEvent(m_stopEvent.get());
    m_exitThread = false;
}

DWORD WINAPI CPictureEx::_ThreadAnimation(LPVOID self) noexcept
{
    static_cast<CPictureEx*>(self)->ThreadAnimation();
    return 0;
}

void CPictureEx::ShowCurrentFrame() noexcept
{
    {
        std::lock_guard lock(m_drawing);
        if (!m_isPrepared || m_currentFrame >= m_frames.size()) return;
        const Frame& frame = m_frames[m_currentFrame];
        if (frame.disposal == 3) {
            // Keep what the frame will cover, to put it back after the frame's delay.
            if (!m_saveDc) m_saveDc = fw::CreateMemoryDc(m_memDc.get());
            if (m_saveDc) {
                // The previous save bitmap is selected out before it is replaced, so it is never
                // destroyed while still selected.
                if (m_oldSaveBitmap) SelectObject(m_saveDc.get(), m_oldSaveBitmap);
                m_saveBitmap.reset(CreateCompatibleBitmap(m_memDc.get(), frame.size.cx, frame.size.cy));
                m_oldSaveBitmap = m_saveBitmap ? SelectObject(m_saveDc.get(), m_saveBitmap.get()) : nullptr;
                if (m_saveBitmap)
                    BitBlt(m_saveDc.get(), 0, 0, frame.size.cx, frame.size.cy, m_memDc.get(), frame.offset.x,
                           frame.offset.y, SRCCOPY);
            }
        }
        Render(frame.picture, m_memDc.get(), frame.offset.x, frame.offset.y, frame.size.cx, frame.size.cy);
    }
    if (m_hwnd) InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CPictureEx::DisposeAndAdvance() noexcept
{
    {
        std::lock_guard lock(m_drawing);
        if (!m_isPrepared || m_frames.empty()) return;
        const Frame& frame = m_frames[m_currentFrame];
        // The frame's own rectangle, in picture coordinates.
        const RECT area{frame.offset.x, frame.offset.y, frame.offset.x + frame.size.cx, frame.offset.y + frame.size.cy};
        if (frame.disposal == 2) {
            // Disposal 2 clears the frame's area to the background; disposal 3 puts back what
            // ShowCurrentFrame saved; other values leave the frame in place.
            FillOffscreen(area, m_bkColor);
        } else if (frame.disposal == 3 && m_saveBitmap) {
            BitBlt(m_memDc.get(), area.left, area.top, frame.size.cx, frame.size.cy, m_saveDc.get(), 0, 0, SRCCOPY);
            SelectObject(m_saveDc.get(), m_oldSaveBitmap);
            m_oldSaveBitmap = nullptr;
            m_saveBitmap.reset();
        }
        // After the last frame, the whole picture is cleared so the first frame starts again on an
        // empty canvas: with 4 frames, index 3 advances to 0.
        if (++m_currentFrame >= m_frames.size()) {
            m_currentFrame = 0;
            FillOffscreen(RECT{0, 0, m_pictureSize.cx, m_pictureSize.cy}, m_bkColor);
        }
    }
    if (m_hwnd) InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CPictureEx::ThreadAnimation() noexcept
{
    m_isPlaying = true;
    while (!m_exitThread) {
        ShowCurrentFrame();
        int delay = -1;
        {
            std::lock_guard lock(m_drawing);
            // Read under the lock because m_frames and m_currentFrame are shared with the other
            // thread.
            if (m_currentFrame < m_frames.size()) delay = m_frames[m_currentFrame].delay;
        }
        // The wait is the frame's delay; Stop's event or flag ends the loop before disposal, so
        // the frame on screen stays.
        if (WaitForSingleObject(m_stopEvent.get(), FrameDelayMs(delay)) == WAIT_OBJECT_0 || m_exitThread) break;
        DisposeAndAdvance();
    }
    m_isPlaying = false;
}
