// What the site tree asks of its parent window: the action codes sent with kTreeActionMessage and
// the block that names the items concerned. The block stays inside the component, so its texts
// are kept whole (a login address with a long return query is still the entry's key).
#pragma once

#include <string>

namespace autologin {

// Sent by the tree to its parent: wParam the action code, lParam a TreeActionBlock*. The parent
// returns non-zero when it made the change, and only then does the tree change its items.
constexpr unsigned kTreeActionMessage = 3124;

enum TreeAction : int {
    kActionAddGroup = 101,        // group: the new group's name
    kActionRenameGroup = 102,     // group: old name, target: new name
    kActionDeleteGroup = 103,     // group
    kActionGroupMenu = 104,       // group
    kActionDescribeEntry = 201,   // group, url, description: the new description
    kActionMoveEntry = 202,       // group, url, description, target: the group dropped on
    kActionDeleteEntry = 203,     // group, url, description
    kActionOpenEntry = 204,       // group, url, description (double click)
    kActionEntryMenu = 205,       // group, url, description
    kActionDoubleClickElsewhere = 301,
    kActionMainMenu = 302,        // right click on no item or on a placeholder
    kActionEnterOnEntry = 402,    // group, url, description
};

struct TreeActionBlock {
    std::string group;        // the item's group name
    std::string url;          // entries: the address, the entry's key
    std::string target;       // a new group name, or the group an entry is dropped on
    std::string description;  // entries: the description, or the new one
};

}  // namespace autologin
