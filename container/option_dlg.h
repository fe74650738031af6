// COptionDlg: the settings dialog ("환경설정"), a bus participant "OPTION_DLG" that reads and
// changes the options through "option_manager" and previews translucency on its parent.
#pragma once

#include <windows.h>

#include "framework/dialog.h"
#include "protocol/ksmp_command_handler.h"

class COptionDlg : public fw::Dialog, public CKSMPCommandHandler {
public:
    COptionDlg();
    int OnExecute(CKSMPParser* message) override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;
    void OnOK() override;
    void OnCancel() override;
    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool IsChecked(int id) const;
    HWND Owner() const;
    int m_restoreValue = 100;
};
