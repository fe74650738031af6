// Dialog binding and dispatch.
#include "framework/dialog.h"

#include "framework/window.h"

namespace fw {

namespace {

// The dialog whose creation is under way on this thread. The dialog manager sends messages
// (WM_SETFONT among them) before WM_INITDIALOG carries the init parameter; this pointer lets
// them reach the object too. It is taken by the first message, so nested creations are safe.
thread_local Dialog* t_creating = nullptr;

class CreatingScope {
public:
    explicit CreatingScope(Dialog* dialog) noexcept : m_previous(t_creating) { t_creating = dialog; }
    ~CreatingScope() { t_creating = m_previous; }
    CreatingScope(const CreatingScope&) = delete;
    CreatingScope& operator=(const CreatingScope&) = delete;

private:
    Dialog* m_previous;
};

}  // namespace

Dialog::Dialog(int templateId, HINSTANCE instance) noexcept
    : m_templateId(templateId), m_instance(instance ? instance : Window::ModuleInstance())
{
}

Dialog::~Dialog()
{
    // A modeless dialog outliving its object would call into freed memory.
    if (m_hwnd && !m_modal) DestroyWindow(m_hwnd);
}

INT_PTR Dialog::DoModal(HWND parent)
{
    if (m_hwnd) return -1;
    m_modal = true;
    CreatingScope scope(this);
    const INT_PTR code = DialogBoxParamA(m_instance, MAKEINTRESOURCEA(m_templateId), parent, &Dialog::StaticProc,
                                         reinterpret_cast<LPARAM>(this));
    m_modal = false;
    return code;
}

bool Dialog::Create(HWND parent)
{
    if (m_hwnd) return false;
    m_modal = false;
    CreatingScope scope(this);
    return CreateDialogParamA(m_instance, MAKEINTRESOURCEA(m_templateId), parent, &Dialog::StaticProc,
                              reinterpret_cast<LPARAM>(this)) != nullptr;
}

void Dialog::EndDialog(INT_PTR code) noexcept
{
    if (!m_hwnd) return;
    if (m_modal)
        ::EndDialog(m_hwnd, code);
    else
        DestroyWindow(m_hwnd);
}

bool Dialog::OnCommand(int, int, HWND) { return false; }

INT_PTR Dialog::DialogProc(UINT, WPARAM, LPARAM) { return FALSE; }

INT_PTR Dialog::SetResult(LRESULT result) noexcept
{
    SetWindowLongPtrA(m_hwnd, DWLP_MSGRESULT, result);
    return TRUE;
}

Dialog* Dialog::Bind(HWND hwnd, UINT message, LPARAM lParam) noexcept
{
    if (auto* bound = reinterpret_cast<Dialog*>(GetWindowLongPtrA(hwnd, DWLP_USER))) return bound;
    Dialog* self = nullptr;
    if (message == WM_INITDIALOG)
        self = reinterpret_cast<Dialog*>(lParam);
    else if (t_creating && !t_creating->m_hwnd)
        self = t_creating;
    if (!self) return nullptr;
    if (self == t_creating) t_creating = nullptr;
    self->m_hwnd = hwnd;
    SetWindowLongPtrA(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
    return self;
}

INT_PTR Dialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog() ? TRUE : FALSE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        HWND control = reinterpret_cast<HWND>(lParam);
        if (OnCommand(id, code, control)) return TRUE;
        if (id == IDOK) {
            OnOK();
            return TRUE;
        }
        if (id == IDCANCEL) {
            OnCancel();
            return TRUE;
        }
        return FALSE;
    }
    default:
        return DialogProc(message, wParam, lParam);
    }
}

INT_PTR CALLBACK Dialog::StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    Dialog* self = Bind(hwnd, message, lParam);
    if (!self) return FALSE;

    INT_PTR result = FALSE;
    try {
        result = self->Dispatch(message, wParam, lParam);
    } catch (...) {
        // Nothing may unwind through the dialog manager; the message counts as unhandled.
        result = FALSE;
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, DWLP_USER, 0);
        self->m_hwnd = nullptr;
        self->OnFinalMessage();
    }
    return result;
}

}  // namespace fw
