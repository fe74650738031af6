// What the component's site and group dialogs share: the bus name each holds while it is open
// (it serves no commands), its requests to the data manager, the drawn buttons and the
// component's dialog colours, and message boxes that give the focus to the field at fault.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/dialog.h"
#include "protocol/ksmp_command_handler.h"
#include "util/rich_button.h"

class CEntryDialogBase : public fw::Dialog, public CKSMPCommandHandler {
public:
    using Fields = std::initializer_list<std::pair<const char*, std::string>>;

    int OnExecute(CKSMPParser*) override { return 0; }

protected:
    // okId: the button of the OK action, which Enter anywhere presses too; it and the other
    // buttons are drawn as rich buttons.
    CEntryDialogBase(int templateId, const char* handlerName, int okId, std::initializer_list<int> otherButtons);

    // Takes the bus name and dresses the buttons; derived dialogs call it first.
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;
    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // A command from this dialog to a handler, answered in the returned message.
    CKSMPParser Ask(const char* receiver, const char* command, Fields fields = {});
    // Shows a message box; then focuses the control focusId when it is not 0.
    void Tell(const std::string& text, const char* caption, UINT icon, int focusId = 0);
    // After a change the data manager made but could not send (800): says so, has the server's
    // copy loaded again (the tree is rebuilt from it) and closes with IDCANCEL, so that nothing
    // is left looking saved that the server does not have.
    void ReloadAfterFailedSend(const char* caption);

    std::string Text(int id) const;
    void SetText(int id, const std::string& text) const;
    void Limit(int id, int characters) const;

private:
    const char* m_handlerName;
    int m_okId;
    std::vector<int> m_buttonIds;
    std::vector<std::unique_ptr<CRichButton>> m_buttons;
};
