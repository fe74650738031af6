// What the add and change dialogs of a saved site share: the group list with "(그룹없음)" for
// no group, the "새 그룹" button that makes a group and chooses it, and the login fields.
#pragma once

#include <string>

#include "autologin/entry_dialog_base.h"

class CSiteDialogBase : public CEntryDialogBase {
protected:
    CSiteDialogBase(int templateId, const char* handlerName, int okId, int newGroupId);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;

    // Refills the group list from the data manager and chooses group ("(그룹없음)" when empty or
    // unknown).
    void FillGroups(const std::string& group);
    // The chosen group; empty for "(그룹없음)".
    std::string ChosenGroup() const;
    void ShowLogin(const std::string& userId, const std::string& password) const;

private:
    void MakeNewGroup();

    int m_newGroupId;
};
