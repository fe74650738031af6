// The shared side of the site and group dialogs.
#include "autologin/entry_dialog_base.h"

#include "container/dialog_colors.h"
#include "framework/control.h"
#include "framework/message_box.h"

CEntryDialogBase::CEntryDialogBase(int templateId, const char* handlerName, int okId,
                                   std::initializer_list<int> otherButtons)
    : fw::Dialog(templateId), m_handlerName(handlerName), m_okId(okId), m_buttonIds(otherButtons)
{
    // OK is appended after the others, so every id, OK included, is dressed as a rich button;
    // otherButtons {IDCANCEL} gives {IDCANCEL, okId}.
    m_buttonIds.push_back(okId);
}

bool CEntryDialogBase::OnInitDialog()
{
    // The bus name is taken here and given up in WM_DESTROY.
    SetHandlerName(m_handlerName);
    for (int id : m_buttonIds) {
        auto button = std::make_unique<CRichButton>();
        button->Attach(GetItem(id));
        m_buttons.push_back(std::move(button));
    }
    // The drawn buttons lose the default style; Enter still means the OK button.
    SendMessageA(Hwnd(), DM_SETDEFID, static_cast<WPARAM>(m_okId), 0);
    return true;
}

bool CEntryDialogBase::OnCommand(int id, int code, HWND)
{
    // Only a click on the OK button is handled; every other command returns false and takes the
    // default path, such as IDCANCEL closing the dialog.
    if (id != m_okId || code != BN_CLICKED) return false;
    OnOK();
    return true;
}

INT_PTR CEntryDialogBase::DialogProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DRAWITEM:
        return CRichButton::ReflectDrawItem(lParam) ? TRUE : FALSE;
    case WM_DESTROY:
        // The name is held only while the dialog is open.
        DelHandlerName(m_handlerName);
        m_buttons.clear();
        return FALSE;
    default:
        // All remaining messages go to the container's colour handling.
        return ContainerDialogColors(message, wParam);
    }
}

CKSMPParser CEntryDialogBase::Ask(const char* receiver, const char* command, Fields fields)
{
    CKSMPParser message(m_handlerName, receiver, command);
    for (const auto& [name, value] : fields) message.SetString(name, value.c_str());
    Execute(&message, 1);
    return message;
}

void CEntryDialogBase::Tell(const std::string& text, const char* caption, UINT icon, int focusId)
{
    fw::ShowMessage(Hwnd(), text, caption, MB_OK | icon);
    // With lParam TRUE, wParam is taken as the control's handle, so the focus moves the way the
    // dialog manager moves it, default button included.
    if (focusId) SendMessageA(Hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetItem(focusId)), TRUE);
}

void CEntryDialogBase::ReloadAfterFailedSend(const char* caption)
{
    // The box comes first, then the list request, and the dialog closes only after both.
    Tell("서버에 저장하지 못했습니다. 목록을 다시 불러옵니다.", caption, MB_ICONERROR);
    Ask("ATLN_DATA_MGR", "init_mgr");
    EndDialog(IDCANCEL);
}

std::string CEntryDialogBase::Text(int id) const { return fw::GetWindowString(GetItem(id)); }

void CEntryDialogBase::SetText(int id, const std::string& text) const { fw::SetWindowString(GetItem(id), text); }

void CEntryDialogBase::Limit(int id, int characters) const
{
    SendMessageA(GetItem(id), EM_SETLIMITTEXT, static_cast<WPARAM>(characters), 0);
}
