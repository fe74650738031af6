// The about box.
#include "container/about_dlg.h"

#include "container/container_resource.h"
#include "container/sign_in_rules.h"
#include "framework/control.h"

CAboutDlg::CAboutDlg() : fw::Dialog(IDD_ABOUT) {}

bool CAboutDlg::OnInitDialog()
{
    fw::SetWindowString(Hwnd(), "About Kelvara");
    // The home page text comes from signin::kHomePage.
    fw::SetWindowString(GetItem(IDC_ABOUT_HOMEPAGE), signin::kHomePage);
    // Attaching the button makes CRichButton draw it; its WM_DRAWITEM arrives at this dialog.
    m_ok.Attach(GetItem(IDOK));
    return true;
}

INT_PTR CAboutDlg::DialogProc(UINT message, WPARAM, LPARAM lParam)
{
    // WM_DRAWITEM is handed to CRichButton, and TRUE is returned only when it drew the item; every
    // other message gets the default handling.
    if (message == WM_DRAWITEM) return CRichButton::ReflectDrawItem(lParam) ? TRUE : FALSE;
    return FALSE;
}
