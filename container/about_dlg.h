// CAboutDlg: the about box, with the version, the service's home page and a drawn OK button.
#pragma once

#include "framework/dialog.h"
#include "util/rich_button.h"

class CAboutDlg : public fw::Dialog {
public:
    CAboutDlg();

protected:
    bool OnInitDialog() override;
    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CRichButton m_ok;
};
