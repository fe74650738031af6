// The component's four modal dialogs for saved sites and groups: add a site ("AddURLDlg"), change
// a site ("ModifyURLDlg"), rename a group ("ModifyGroupDlg") and name a new group
// ("GetGroupNameDlg"). Each asks the data manager ("atln_data_mgr") itself while it is open; the
// caller reads what was saved after an IDOK.
#pragma once

#include <windows.h>

#include <string>

// What an accepted add or change dialog saved.
struct SavedEntry {
    std::string url;          // exactly the address sent to the data manager (the tree's key)
    std::string description;
    std::string group;        // empty: no group (the default group)
    std::string userId;
    bool groupChanged = false;  // change dialog: the entry moved to another group
};

class CAddURLDlg {
public:
    // presetGroup: the group chosen when the dialog opens (empty: "(그룹없음)").
    explicit CAddURLDlg(std::string presetGroup);
    ~CAddURLDlg();
    // IDOK after the data manager added the entry.
    INT_PTR DoModal(HWND parent);
    const SavedEntry& Saved() const noexcept;
};

class CModifyURLDlg {
public:
    explicit CModifyURLDlg(std::string url);
    ~CModifyURLDlg();
    // IDOK after the change was saved (or nothing changed); IDCANCEL also when the entry is unknown.
    INT_PTR DoModal(HWND parent);
    const SavedEntry& Saved() const noexcept;
};

class CModifyGroupDlg {
public:
    explicit CModifyGroupDlg(std::string oldName);
    ~CModifyGroupDlg();
    // IDOK after the data manager renamed the group.
    INT_PTR DoModal(HWND parent);
    const std::string& NewName() const noexcept;
};

class CGetGroupNameDlg {
public:
    CGetGroupNameDlg();
    ~CGetGroupNameDlg();
    // IDOK with a name no group has yet (nothing is stored: the caller adds the group).
    INT_PTR DoModal(HWND parent);
    const std::string& Name() const noexcept;
};
