// Window binding and the framework's window class.
#include "window.h"

#include <mutex>

namespace fw {

namespace {
constexpr char kClassName[] = "KelvaraFwWindow";
}

Window::~Window() { Destroy(); }

HINSTANCE Window::ModuleInstance() noexcept
{
    // Resolved once from StaticProc's own address, so it names the module holding this code, exe
    // or DLL, rather than the process's exe; the refcount flag takes no reference that would need
    // releasing.
    static HINSTANCE instance = [] {
        HMODULE module = nullptr;
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&Window::StaticProc), &module);
        return static_cast<HINSTANCE>(module);
    }();
    return instance;
}

const char* Window::RegisteredClass() noexcept
{
    // Each module links its own copy of this code and registers the class for its own instance.
    static std::once_flag once;
    // call_once registers the class once per module even when the first windows are created on
    // several threads at once.
    std::call_once(once, [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &Window::StaticProc;
        wc.hInstance = ModuleInstance();
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        // A system colour index plus one is accepted as a class brush and paints the button face
        // colour.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kClassName;
        RegisterClassExA(&wc);
    });
    return kClassName;
}

bool Window::Create(DWORD exStyle, const char* title, DWORD style, int x, int y, int width, int height,
                    HWND parent, HMENU menuOrId)
{
    // An object already bound refuses a second window; m_hwnd itself is set by StaticProc during
    // creation, not from the return value.
    if (m_hwnd) return false;
    HWND hwnd = CreateWindowExA(exStyle, RegisteredClass(), title ? title : "", style, x, y, width, height,
                                parent, menuOrId, ModuleInstance(), this);
    return hwnd != nullptr;
}

bool Window::CreateMessageOnly(const char* title)
{
    // HWND_MESSAGE as the parent makes the window message-only, so style and size are left at
    // zero.
    return Create(0, title, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
}

void Window::Destroy() noexcept
{
    // DestroyWindow delivers WM_NCDESTROY before returning, and StaticProc clears m_hwnd there, so
    // IsAlive is false afterwards.
    if (m_hwnd) DestroyWindow(m_hwnd);
}

LRESULT Window::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return Default(message, wParam, lParam);
}

LRESULT Window::Default(UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    return DefWindowProcA(m_hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Window::StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    Window* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        if (self) {
            self->m_hwnd = hwnd;
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
    } else {
        // Messages that arrive before WM_NCCREATE, or for a window created without an object, find
        // zero user data and go to DefWindowProcA.
        self = reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    }
    if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);

    LRESULT result = 0;
    try {
        result = self->WindowProc(message, wParam, lParam);
    } catch (...) {
        // Nothing may unwind through the system's dispatcher.
        result = DefWindowProcA(hwnd, message, wParam, lParam);
    }
    // Unbinding after WindowProc lets the override still see WM_NCDESTROY with a valid Hwnd;
    // nothing touches self after OnFinalMessage, so that call may delete the object.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        self->m_hwnd = nullptr;
        self->OnFinalMessage();
    }
    return result;
}

}  // namespace fw
