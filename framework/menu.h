// An owned popup menu (context and tray menus), shown with Track, which returns the chosen
// command instead of posting WM_COMMAND.
#pragma once

#include <windows.h>

#include <string_view>

#include "framework/handle.h"

namespace fw {

class Menu {
public:
    Menu() noexcept = default;
    static Menu CreatePopup() noexcept { return Menu(CreatePopupMenu()); }

    bool AppendItem(UINT id, std::string_view text, bool checked = false, bool enabled = true) const;
    bool AppendSeparator() const noexcept { return AppendMenuA(m_menu.get(), MF_SEPARATOR, 0, nullptr) != FALSE; }
    // The parent menu takes the submenu over (destroying a menu destroys its submenus).
    bool AppendSubmenu(Menu&& submenu, std::string_view text);

    bool Check(UINT id, bool checked) const noexcept;
    bool IsChecked(UINT id) const noexcept;
    bool Enable(UINT id, bool enabled) const noexcept;
    bool IsEnabled(UINT id) const noexcept;
    void SetDefault(UINT id) const noexcept { SetMenuDefaultItem(m_menu.get(), id, FALSE); }
    int Count() const noexcept { return GetMenuItemCount(m_menu.get()); }

    // Shows the menu at a screen point and waits; the chosen command, or 0 when dismissed.
    // owner is brought to the foreground first, or a menu opened from a tray icon would not
    // close when the user clicks elsewhere.
    UINT Track(HWND owner, POINT screen, UINT flags = TPM_RIGHTBUTTON) const noexcept;

    HMENU Get() const noexcept { return m_menu.get(); }
    explicit operator bool() const noexcept { return static_cast<bool>(m_menu); }

private:
    explicit Menu(HMENU menu) noexcept : m_menu(menu) {}
    UniqueMenu m_menu;
};

}  // namespace fw
