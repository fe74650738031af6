// The base of the control wrappers: a non-owning handle to a child window with the calls
// every control shares. Text goes in and out as CP949 std::string.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace fw {

// The text of any window, however long.
std::string GetWindowString(HWND hwnd);
bool SetWindowString(HWND hwnd, std::string_view text);

class Control {
public:
    Control() noexcept = default;
    explicit Control(HWND hwnd) noexcept : m_hwnd(hwnd) {}
    // The control with the given id in a dialog.
    Control(HWND dialog, int id) noexcept : m_hwnd(GetDlgItem(dialog, id)) {}

    HWND Hwnd() const noexcept { return m_hwnd; }
    explicit operator bool() const noexcept { return m_hwnd != nullptr; }
    int Id() const noexcept { return GetDlgCtrlID(m_hwnd); }

    std::string Text() const { return GetWindowString(m_hwnd); }
    bool SetText(std::string_view text) const { return SetWindowString(m_hwnd, text); }

    void Enable(bool enabled = true) const noexcept { EnableWindow(m_hwnd, enabled ? TRUE : FALSE); }
    bool IsEnabled() const noexcept { return IsWindowEnabled(m_hwnd) != FALSE; }
    void Show(bool visible = true) const noexcept { ShowWindow(m_hwnd, visible ? SW_SHOW : SW_HIDE); }
    bool IsVisible() const noexcept { return IsWindowVisible(m_hwnd) != FALSE; }
    void Focus() const noexcept { SetFocus(m_hwnd); }

protected:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const noexcept
    {
        return SendMessageA(m_hwnd, message, wParam, lParam);
    }
    // Sets or clears window style bits.
    void SetStyle(DWORD bits, bool on) const noexcept;
    bool HasStyle(DWORD bits) const noexcept;

    HWND m_hwnd = nullptr;
};

}  // namespace fw
