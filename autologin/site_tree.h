// CTreeCtrlEx: the component's tree of groups (at the root) and saved sites (under them). It keeps
// a record per item, draws its texts itself, sorts, edits in place, handles the keyboard and drags
// entries, and remembers which groups are open. It never changes the store: every change the user
// asks for goes to the parent as a tree action (tree_action.h), and only an accepted one changes
// the items.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "autologin/tree_action.h"
#include "framework/tree_view.h"

namespace autologin {

// One group or entry item's record; the placeholder of an empty group has none.
struct TreeItemRecord {
    enum Kind : unsigned char { kGroup = 0, kEntry = 1 };
    Kind kind = kGroup;
    std::string group;
    std::string url;          // entries only
    std::string description;  // entries only: the item's text
    bool login = false;       // a user id is stored for the entry
};

}  // namespace autologin

class CTreeCtrlEx : public fw::TreeView {
public:
    // The grey child of an empty group.
    static constexpr const char* kPlaceholderText = "등록된 대상 없음";

    CTreeCtrlEx() noexcept = default;
    CTreeCtrlEx(const CTreeCtrlEx&) = delete;
    CTreeCtrlEx& operator=(const CTreeCtrlEx&) = delete;
    ~CTreeCtrlEx();

    // Takes over an existing tree control (the component dialog's control): its images, colours
    // and message handling. False when the window is not a tree or the images cannot be made.
    bool Attach(HWND tree) noexcept;
    void Detach() noexcept;

    // For the parent's WM_NOTIFY: handles the tree's own notifications (drawing, editing, expanding,
    // dragging, clicks); true when it was one of them, with the message's result in result.
    bool ReflectNotify(const NMHDR& header, LRESULT& result) noexcept;

    // The operations of the component window; texts are CP949.
    HTREEITEM AddGroup(const std::string& name, bool useSavedState);
    HTREEITEM AddEntry(const std::string& group, const std::string& url, const std::string& description, bool login);
    bool RenameGroup(const std::string& oldName, const std::string& newName);
    bool UpdateEntry(const std::string& url, const std::string& description, bool login);
    bool MoveEntry(const std::string& url, const std::string& targetGroup);
    bool RemoveGroup(const std::string& name);
    bool RemoveEntry(const std::string& url);
    void DeleteAllItems() noexcept;

    HTREEITEM FindGroup(const std::string& name) const;
    HTREEITEM FindEntry(const std::string& url) const;
    bool SelectByUrl(const std::string& url);
    // The first of "새 그룹", "새 그룹 (1)" ... "새 그룹 (1023)" that no group has; false when none.
    bool FirstFreeGroupName(std::string& name) const;
    // Empty when the selection is not an entry (or there is none).
    std::string SelectedEntryUrl() const;
    // The selected group's name, or the group of the selected entry; empty when none.
    std::string SelectedGroupName() const;
    // Starts an in-place edit of the selected item (a group's name or an entry's description).
    bool EditSelected();
    void ExpandGroup(HTREEITEM group, bool expand);

    // The item's record, or null (the placeholder, or no item).
    const autologin::TreeItemRecord* Record(HTREEITEM item) const noexcept;
};
