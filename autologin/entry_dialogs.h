// The component's four modal dialogs for saved sites and groups: add a site ("AddURLDlg"), change
// a site ("ModifyURLDlg"), rename a group ("ModifyGroupDlg") and name a new group
// ("GetGroupNameDlg"). Each asks the data manager ("atln_data_mgr") itself while it is open; the
// caller reads what was saved after an IDOK.
#pragma once

#include <windows.h>

#include <string>

#include "autologin/entry_dialog_base.h"
#include "autologin/site_dialog_base.h"

// What an accepted add or change dialog saved.
struct SavedEntry {
    std::string url;          // exactly the address sent to the data manager (the tree's key)
    std::string description;
    std::string group;        // empty: no group (the default group)
    std::string userId;
    bool groupChanged = false;  // change dialog: the entry moved to another group
};

class CAddURLDlg : public CSiteDialogBase {
public:
    // presetGroup: the group chosen when the dialog opens (empty: "(그룹없음)").
    explicit CAddURLDlg(std::string presetGroup);
    ~CAddURLDlg();
    // IDOK after the data manager added the entry.
    INT_PTR DoModal(HWND parent);
    const SavedEntry& Saved() const noexcept;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;
    void OnOK() override;

private:
    void OnAddressLeft();

    std::string m_presetGroup;
    bool m_autoDescription = false;  // typing the address writes the description
    SavedEntry m_saved;
};

class CModifyURLDlg : public CSiteDialogBase {
public:
    explicit CModifyURLDlg(std::string url);
    ~CModifyURLDlg();
    // IDOK after the change was saved (or nothing changed); IDCANCEL also when the entry is unknown.
    INT_PTR DoModal(HWND parent);
    const SavedEntry& Saved() const noexcept;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string m_url;
    // The entry as it was when the dialog opened.
    std::string m_userId;
    std::string m_password;
    std::string m_description;
    std::string m_group;
    int m_security = 0;
    SavedEntry m_saved;
};

class CModifyGroupDlg : public CEntryDialogBase {
public:
    explicit CModifyGroupDlg(std::string oldName);
    ~CModifyGroupDlg();
    // IDOK after the data manager renamed the group (or the name was left as it was).
    INT_PTR DoModal(HWND parent);
    const std::string& NewName() const noexcept;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string m_oldName;
    std::string m_newName;
};

class CGetGroupNameDlg : public CEntryDialogBase {
public:
    CGetGroupNameDlg();
    ~CGetGroupNameDlg();
    // IDOK with a name no group has yet (nothing is stored: the caller adds the group).
    INT_PTR DoModal(HWND parent);
    const std::string& Name() const noexcept;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string m_name;
};
