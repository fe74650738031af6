// The settings dialog: check boxes bound to the options, translucency preview, OK and Cancel.
#include "container/option_dlg.h"

#include "common/global_info.h"
#include "container/container_resource.h"
#include "container/dialog_colors.h"
#include "framework/handle.h"
#include "framework/message_box.h"

COptionDlg::COptionDlg() : fw::Dialog(IDD_OPTION) {}

// Messages that reach OPTION_DLG are not acted on; the dialog only sends.
int COptionDlg::OnExecute(CKSMPParser*) { return 0; }

// The window the translucency box previews on: the parent, or the owner when there is no parent.
HWND COptionDlg::Owner() const
{
    HWND owner = GetParent(Hwnd());
    return owner ? owner : GetWindow(Hwnd(), GW_OWNER);
}

bool COptionDlg::IsChecked(int id) const { return IsDlgButtonChecked(Hwnd(), id) == BST_CHECKED; }

bool COptionDlg::OnInitDialog()
{
    SetHandlerName("OPTION_DLG");
    // One message asks for all five options and is answered in place, so the values are read from
    // the same parser right after Execute.
    CKSMPParser get("OPTION_DLG", "option_manager", "get_opt_data");
    for (const char* name : {"AutoLogin", "AlwaysOnTop", "AutoStart", "TransparentUsage", "TransparentValue"})
        get.SetString(name, "get");
    Execute(&get, 1);

    fw::UniqueModule user32(LoadLibraryA("USER32.DLL"));
    // The translucency box is disabled when USER32 lacks SetLayeredWindowAttributes.
    if (!user32 || !GetProcAddress(user32.get(), "SetLayeredWindowAttributes"))
        EnableWindow(GetItem(IDC_OPTION_TRANSPARENT), FALSE);
    CheckDlgButton(Hwnd(), IDC_OPTION_ALWAYS_ON_TOP, get.GetInt("AlwaysOnTop") == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(Hwnd(), IDC_OPTION_AUTOSTART, get.GetInt("AutoStart") ? BST_CHECKED : BST_UNCHECKED);
    const int autoLogin = get.GetInt("AutoLogin");
    CheckDlgButton(Hwnd(), IDC_OPTION_AUTOLOGIN, autoLogin ? BST_CHECKED : BST_UNCHECKED);
    // Automatic sign-in is switched on in the sign-in dialog; here it can only be switched off.
    if (autoLogin == 0) EnableWindow(GetItem(IDC_OPTION_AUTOLOGIN), FALSE);
    const int value = get.GetInt("TransparentValue");
    // A stored value of 0 counts as not translucent even when TransparentUsage is set.
    const bool translucent = get.GetInt("TransparentUsage") != 0 && value != 0;
    // Cancel puts back what the window showed: a value kept while translucency is off is not shown.
    m_restoreValue = translucent ? value : 100;
    CheckDlgButton(Hwnd(), IDC_OPTION_TRANSPARENT, translucent ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

bool COptionDlg::OnCommand(int id, int code, HWND)
{
    if (code != BN_CLICKED) return false;
    switch (id) {
    case IDC_OPTION_TRANSPARENT:
        // The preview uses 70 or 100, the same values OnOK stores. Nothing is saved before OK.
        theGlobal.SetTransparent(Owner(), IsChecked(IDC_OPTION_TRANSPARENT) ? 70 : 100);
        return true;
    case IDC_OPTION_OK:
        OnOK();
        return true;
    case IDC_OPTION_IMPORT_FAVORITES:
        if (fw::ShowMessage(Hwnd(), "Internet Explorer의 즐겨찾기 정보를 Kelvara로 가져오시겠습니까?", "Kelvara",
                            MB_YESNO | MB_ICONQUESTION) == IDYES) {
            CKSMPParser import("OPTION_DLG", "atln_data_mgr", "get_ie_favorite");
            Execute(&import, 1);
        }
        return true;
    default:
        return false;
    }
}

// Sets the values in the option manager, then asks it to apply them. The apply step writes the
// store and asks the container dialog. The dialog closes only when both answers are "success";
// otherwise it stays open with an error.
void COptionDlg::OnOK()
{
    const bool translucent = IsChecked(IDC_OPTION_TRANSPARENT);
    CKSMPParser set("OPTION_DLG", "option_manager", "set_opt_data");
    set.SetInt("AlwaysOnTop", IsChecked(IDC_OPTION_ALWAYS_ON_TOP) ? 1 : 0);
    set.SetInt("AutoStart", IsChecked(IDC_OPTION_AUTOSTART) ? 1 : 0);
    set.SetInt("AutoLogin", IsChecked(IDC_OPTION_AUTOLOGIN) ? 1 : 0);
    set.SetInt("TransparentUsage", translucent ? 1 : 0);
    // Translucency is stored as 70 when on and 100 when off, replacing any value kept before.
    set.SetInt("TransparentValue", translucent ? 70 : 100);
    Execute(&set, 1);
    if (set.GetReturnString() == "success") {
        CKSMPParser apply("OPTION_DLG", "option_manager", "apply_option");
        Execute(&apply, 1);
        if (apply.GetReturnString() == "success") {
            EndDialog(IDOK);
            return;
        }
    }
    fw::ShowMessage(Hwnd(), "환경설정 저장에 실패했습니다.", "환경설정", MB_OK | MB_ICONERROR);
}

void COptionDlg::OnCancel()
{
    // Undoes any preview by restoring what the window showed at opening; no option message is
    // sent.
    theGlobal.SetTransparent(Owner(), m_restoreValue);
    EndDialog(IDCANCEL);
}

INT_PTR COptionDlg::DialogProc(UINT message, WPARAM wParam, LPARAM)
{
    return ContainerDialogColors(message, wParam);
}
