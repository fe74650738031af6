// Window text and style helpers shared by the control wrappers.
#include "framework/control.h"

namespace fw {

std::string GetWindowString(HWND hwnd)
{
    if (!hwnd) return {};
    // The length may overstate the bytes of double-byte text; the copy tells the truth.
    const int length = GetWindowTextLengthA(hwnd);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(hwnd, text.data(), length + 1);
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return text;
}

bool SetWindowString(HWND hwnd, std::string_view text)
{
    const std::string terminated(text);
    return SetWindowTextA(hwnd, terminated.c_str()) != FALSE;
}

void Control::SetStyle(DWORD bits, bool on) const noexcept
{
    const LONG_PTR style = GetWindowLongPtrA(m_hwnd, GWL_STYLE);
    const LONG_PTR next = on ? (style | static_cast<LONG_PTR>(bits)) : (style & ~static_cast<LONG_PTR>(bits));
    if (next != style) SetWindowLongPtrA(m_hwnd, GWL_STYLE, next);
}

bool Control::HasStyle(DWORD bits) const noexcept
{
    return (static_cast<DWORD>(GetWindowLongPtrA(m_hwnd, GWL_STYLE)) & bits) == bits;
}

}  // namespace fw
