// A C++ object bound to a Win32 window: the object arrives through lpCreateParams at
// WM_NCCREATE and is unbound at WM_NCDESTROY; its WindowProc sees every message between.
#pragma once

#include <windows.h>

namespace fw {

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND Hwnd() const noexcept { return m_hwnd; }
    bool IsAlive() const noexcept { return m_hwnd != nullptr; }

    // Creates the window with the framework's own window class of the calling module.
    bool Create(DWORD exStyle, const char* title, DWORD style, int x, int y, int width, int height,
                HWND parent = nullptr, HMENU menuOrId = nullptr);
    // A hidden message-only window: receives posted messages and timers, never shown.
    bool CreateMessageOnly(const char* title = "");
    void Destroy() noexcept;

    // The module (exe or DLL) whose code holds this framework copy.
    static HINSTANCE ModuleInstance() noexcept;

protected:
    // Every message of the window. The default passes it on to DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    // Called once the window is gone (after WM_NCDESTROY); the object is unbound by then.
    virtual void OnFinalMessage() noexcept {}

private:
    static LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    static const char* RegisteredClass() noexcept;

    HWND m_hwnd = nullptr;
};

}  // namespace fw
