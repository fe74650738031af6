// CPictureEx: a static control that shows a picture the system picture loader reads (from a
// file, a resource or a memory block) and plays animated GIFs frame by frame on a thread of
// its own, composing the frames in an off-screen bitmap. Painting and the animation thread
// share that bitmap under one lock.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "framework/control.h"
#include "framework/handle.h"
#include "util/zoutil_api.h"

class ZOUTIL_API CPictureEx : public fw::Control {
public:
    // Longest a frame's delay may be, and the wait of Stop for the thread.
    static constexpr DWORD kStopWaitMs = 5000;

    CPictureEx() noexcept;
    CPictureEx(const CPictureEx&) = delete;
    CPictureEx& operator=(const CPictureEx&) = delete;
    virtual ~CPictureEx();

    // Takes over an existing static control (painting and destruction).
    BOOL Attach(HWND control) noexcept;
    void Detach() noexcept;

    BOOL Load(HGLOBAL memory, DWORD size);
    BOOL Load(const char* path);
    BOOL Load(const char* resourceName, const char* resourceType);
    void UnLoad() noexcept;

    BOOL Draw();
    void Stop() noexcept;

    SIZE GetSize() const noexcept { return m_pictureSize; }
    BOOL IsGIF() const noexcept { return m_isGif; }
    BOOL IsAnimatedGIF() const noexcept { return m_isGif && m_frames.size() > 1; }
    BOOL IsPlaying() const noexcept { return m_isPlaying; }
    int GetFrameCount() const noexcept { return IsAnimatedGIF() ? static_cast<int>(m_frames.size()) : 0; }

    void SetBkColor(COLORREF colour) noexcept;
    COLORREF GetBkColor() const noexcept { return m_bkColor; }
    void SetPaintRect(const RECT& rect) noexcept { m_paintRect = rect; }
    RECT GetPaintRect() const noexcept { return m_paintRect; }

    // A pixel of the composed picture (CLR_INVALID outside it or before a load).
    COLORREF GetPicturePixel(int x, int y) const noexcept;
    // How long a frame with this delay stays (hundredths of a second; -1: no control extension).
    static DWORD FrameDelayMs(int delay) noexcept;

protected:
    struct Frame {
        IPicture* picture = nullptr;
        SIZE size{};
        POINT offset{};
        int delay = -1;
        int disposal = 0;
    };

    void OnPaint() noexcept;
    void OnDestroy() noexcept;
    BOOL PrepareDC(int width, int height) noexcept;

    // One turn of the animation: the current frame drawn, then (after its delay) disposed of
    // and the next one chosen. The thread runs them; they take the lock themselves.
    void ShowCurrentFrame() noexcept;
    void DisposeAndAdvance() noexcept;
    void ThreadAnimation() noexcept;
    static DWORD WINAPI _ThreadAnimation(LPVOID self) noexcept;

private:
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    BOOL LoadGif(const BYTE* data, std::size_t size);
    BOOL LoadStill(const BYTE* data, std::size_t size, bool gifSize);
    void FillOffscreen(const RECT& rect, COLORREF colour) noexcept;
    void ReleasePictures() noexcept;

    SIZE m_pictureSize{};
    RECT m_paintRect{};
    bool m_isGif = false;
    bool m_isPrepared = false;
    std::atomic<bool> m_isPlaying{false};
    std::atomic<bool> m_exitThread{false};

    IPicture* m_picture = nullptr;
    std::vector<Frame> m_frames;
    std::size_t m_currentFrame = 0;
    COLORREF m_bkColor = RGB(255, 255, 255);

    mutable std::mutex m_drawing;  // the off-screen bitmaps and the current frame
    fw::UniqueMemoryDc m_memDc;
    fw::UniqueBitmap m_bitmap;
    HGDIOBJ m_oldBitmap = nullptr;
    fw::UniqueMemoryDc m_saveDc;  // the area under a frame that restores the previous picture
    fw::UniqueBitmap m_saveBitmap;
    HGDIOBJ m_oldSaveBitmap = nullptr;

    fw::UniqueHandle m_thread;
    fw::UniqueHandle m_stopEvent;
    WNDPROC m_oldProc = nullptr;
};
