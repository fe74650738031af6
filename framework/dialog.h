// A C++ object bound to a dialog made from a resource template, run modally (DoModal) or
// modeless (Create). The object is reachable from the first message the dialog procedure
// receives (WM_SETFONT and the like, before WM_INITDIALOG) until WM_NCDESTROY.
#pragma once

#include <windows.h>

namespace fw {

class Dialog {
public:
    // instance: the module holding the template; null means the module of this code.
    explicit Dialog(int templateId, HINSTANCE instance = nullptr) noexcept;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;
    virtual ~Dialog();

    // Runs the dialog in its own message loop; returns the code given to EndDialog, or -1
    // when the dialog could not be created.
    INT_PTR DoModal(HWND parent = nullptr);
    // Creates the dialog modeless. It gets keyboard navigation only from a loop that calls
    // IsDialogMessage for it (the modal loop of another dialog does not).
    bool Create(HWND parent = nullptr);

    HWND Hwnd() const noexcept { return m_hwnd; }
    bool IsModal() const noexcept { return m_modal; }
    HWND GetItem(int id) const noexcept { return GetDlgItem(m_hwnd, id); }
    int TemplateId() const noexcept { return m_templateId; }

    // Ends a modal dialog with code; destroys a modeless one.
    void EndDialog(INT_PTR code) noexcept;

protected:
    // Return true to let the system focus the first tab stop, false after setting focus yourself.
    virtual bool OnInitDialog() { return true; }
    // Return true when handled; otherwise IDOK and IDCANCEL go on to OnOK and OnCancel.
    virtual bool OnCommand(int id, int code, HWND control);
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // Every other message, as a dialog procedure: return TRUE when handled (set a message's
    // own result with SetResult). The default returns FALSE.
    virtual INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called after WM_NCDESTROY; the object is unbound by then.
    virtual void OnFinalMessage() noexcept {}

    // The result of the message being handled, for messages whose result is not the return
    // value of a dialog procedure (WM_NOTIFY and others). Returns TRUE for DialogProc to return.
    INT_PTR SetResult(LRESULT result) noexcept;

private:
    static INT_PTR CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    static Dialog* Bind(HWND hwnd, UINT message, LPARAM lParam) noexcept;
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    int m_templateId;
    HINSTANCE m_instance;
    HWND m_hwnd = nullptr;
    bool m_modal = false;
};

}  // namespace fw
