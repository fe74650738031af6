// The component's part of the container's popup menus: the tree's groups as sub-menus and its
// entries as items, each running "gourl" on the panel.
#include "autologin/component_window.h"

#include "container/menu_command_list.h"

namespace {

// Menu texts show "&" as typed, not as a mnemonic.
std::string MenuText(const std::string& text)
{
    // Doubles each '&', so "R&D" becomes "R&&D" and the menu shows a single literal ampersand.
    std::string out;
    out.reserve(text.size() + 4);
    for (const char c : text) {
        out += c;
        if (c == '&') out += '&';
    }
    return out;
}

// Builds a new gourl message for each item, sent from the panel to itself with the entry's URL,
// and hands it to AddMenuCommand.
CKSMPParser* GoUrl(const std::string& url)
{
    auto* message = new CKSMPParser("KELVARA_COMP", "KELVARA_COMP", "gourl");
    message->SetString("url", url.c_str());
    return message;
}

}  // namespace

// Walks the top-level tree items: entries become items of the menu itself, and groups become
// popups holding their child entries. One separator goes before the first group, and only if
// entries came before it. A child item without a record adds a grayed item.
void CKelvaraCompDlg::FillFavoriteMenu(CMenuCommandList& list, HMENU menu)
{
    if (!menu) return;
    bool entriesBefore = false;
    bool groupSeen = false;
    for (HTREEITEM item = m_tree.Root(); item; item = m_tree.NextSibling(item)) {
        const autologin::TreeItemRecord* record = m_tree.Record(item);
        if (!record) continue;
        if (record->kind == autologin::TreeItemRecord::kEntry) {
            AddMenuCommand(list, menu, MenuText(record->description), GoUrl(record->url));
            entriesBefore = true;
            continue;
        }
        if (!groupSeen && entriesBefore) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        groupSeen = true;
        HMENU popup = CreatePopupMenu();
        // If a popup cannot be made, the walk stops and the menu keeps what was already added.
        if (!popup) return;
        for (HTREEITEM child = m_tree.Child(item); child; child = m_tree.NextSibling(child)) {
            const autologin::TreeItemRecord* entry = m_tree.Record(child);
            if (entry && entry->kind == autologin::TreeItemRecord::kEntry)
                AddMenuCommand(list, popup, MenuText(entry->description), GoUrl(entry->url));
            else if (!entry)
                AppendMenuA(popup, MF_STRING | MF_GRAYED, 0, "비어 있음");
        }
        // The popup is attached only after its items are filled, and the group name is escaped
        // like the items.
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), MenuText(record->group).c_str());
    }
}
