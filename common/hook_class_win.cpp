// The container's message hook on its own thread.
#include "common/hook_class.h"

namespace {

// One hook per process: the container has one main window on one thread.
HHOOK g_hook = nullptr;
HWND g_window = nullptr;

LRESULT CALLBACK CallWindowHook(int code, WPARAM wParam, LPARAM lParam) noexcept
{
    if (code == HC_ACTION) {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        // The session ends without WM_CLOSE: destroy the main window so its shutdown (settings,
        // tray icon, running-instance record) still runs before the process is ended.
        if (message->message == WM_ENDSESSION && message->wParam && g_window && IsWindow(g_window)) {
            DestroyWindow(g_window);
            // A modal loop notices its window is gone only at its next message.
            PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
        }
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

}  // namespace

bool CHookClass::StartHook(HWND window)
{
    if (!IsWindow(window)) return false;
    g_window = window;
    if (!g_hook) g_hook = SetWindowsHookExA(WH_CALLWNDPROC, &CallWindowHook, nullptr, GetCurrentThreadId());
    return g_hook != nullptr;
}

void CHookClass::StopHook()
{
    if (g_hook) UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
    g_window = nullptr;
}

bool CHookClass::IsHooked() { return g_hook != nullptr; }

HWND CHookClass::HookedWindow() { return g_window; }
