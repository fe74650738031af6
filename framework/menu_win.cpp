// Popup menu building and tracking.
#include "framework/menu.h"

#include <string>

namespace fw {

bool Menu::AppendItem(UINT id, std::string_view text, bool checked, bool enabled) const
{
    const std::string terminated(text);
    UINT flags = MF_STRING;
    if (checked) flags |= MF_CHECKED;
    // MF_GRAYED both disables and greys the item.
    if (!enabled) flags |= MF_GRAYED;
    return AppendMenuA(m_menu.get(), flags, id, terminated.c_str()) != FALSE;
}

bool Menu::AppendSubmenu(Menu&& submenu, std::string_view text)
{
    const std::string terminated(text);
    // With MF_POPUP, the submenu's handle takes the place of the command id.
    if (!AppendMenuA(m_menu.get(), MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(submenu.Get()), terminated.c_str()))
        return false;
    // Ownership is released only after a successful append; on failure the submenu argument still
    // destroys its own menu.
    static_cast<void>(submenu.m_menu.release());
    return true;
}

bool Menu::Check(UINT id, bool checked) const noexcept
{
    // CheckMenuItem returns the previous state, or -1 when no item has this id.
    return CheckMenuItem(m_menu.get(), id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED)) != static_cast<DWORD>(-1);
}

bool Menu::IsChecked(UINT id) const noexcept
{
    const UINT state = GetMenuState(m_menu.get(), id, MF_BYCOMMAND);
    // GetMenuState returns -1 for a missing id, so such an item reads as unchecked.
    return state != static_cast<UINT>(-1) && (state & MF_CHECKED);
}

bool Menu::Enable(UINT id, bool enabled) const noexcept
{
    return EnableMenuItem(m_menu.get(), id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED)) != -1;
}

bool Menu::IsEnabled(UINT id) const noexcept
{
    const UINT state = GetMenuState(m_menu.get(), id, MF_BYCOMMAND);
    // A missing id reads as disabled.
    return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

UINT Menu::Track(HWND owner, POINT screen, UINT flags) const noexcept
{
    SetForegroundWindow(owner);
    // TPM_RETURNCMD makes the call return the chosen id (0 when dismissed) and TPM_NONOTIFY stops
    // notification messages to owner, so no WM_COMMAND follows.
    const BOOL chosen = TrackPopupMenu(m_menu.get(), flags | TPM_RETURNCMD | TPM_NONOTIFY, screen.x, screen.y, 0,
                                       owner, nullptr);
    // Lets the owner's queue move on, so the next Track shows its menu at once.
    PostMessageA(owner, WM_NULL, 0, 0);
    return static_cast<UINT>(chosen);
}

}  // namespace fw
