// The command list of a popup menu, shared by the container and its components: element i is
// the heap message that the menu item with identifier i runs; element 0 is null, so no item
// has identifier 0 (what a dismissed menu returns). The code that builds the menu owns every
// message in it and frees them after the menu closes. Components receive it as the wParam of
// WM_FILL_FAVORITE_MENU and add their items with AddMenuCommand.
#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

#include "protocol/ksmp_parser.h"

// Sent to each component window while a menu is built: wParam the CMenuCommandList, lParam the
// popup menu the component appends its favourites to.
constexpr UINT WM_FILL_FAVORITE_MENU = 3324;

class CMenuCommandList {
public:
    CMenuCommandList() : m_messages(1, nullptr) {}
    ~CMenuCommandList()
    {
        for (CKSMPParser* message : m_messages) delete message;
    }
    CMenuCommandList(const CMenuCommandList&) = delete;
    CMenuCommandList& operator=(const CMenuCommandList&) = delete;

    // Takes message over and returns the identifier of the item that runs it.
    UINT Add(CKSMPParser* message)
    {
        m_messages.push_back(message);
        return static_cast<UINT>(m_messages.size() - 1);
    }
    // The message of an item, or null (dismissed menu, unknown identifier).
    CKSMPParser* At(UINT id) const { return id < m_messages.size() ? m_messages[id] : nullptr; }

private:
    std::vector<CKSMPParser*> m_messages;
};

// Appends an item that runs message (taken over) to menu; the message goes from nameFrom to nameTo.
inline bool AddMenuCommand(CMenuCommandList& list, HMENU menu, std::string_view text, CKSMPParser* message,
                           UINT flags = MF_STRING)
{
    const UINT id = list.Add(message);
    return AppendMenuA(menu, flags, id, std::string(text).c_str()) != FALSE;
}
