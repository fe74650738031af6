// What the sign-in and registration tests share: a stand-in for the main dialog that records
// what it is told, the real option manager over a private user store, message boxes answered
// and recorded, and the sign-in dialog driven with window messages.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "container/clientsocket/local_socket_bridge.h"
#include "container/login_dlg.h"
#include "container/option_manager.h"
#include "framework/message_box.h"
#include "protocol/ksmp_command_handler.h"
#include "tests/support/stand_in_service.h"

namespace signin_test {

// "CONTAINER_DLG": records every command with its main field ("login_success", "logoff MSG", ...).
class RecordingContainer : public CKSMPCommandHandler {
public:
    RecordingContainer();
    ~RecordingContainer() override;
    int OnExecute(CKSMPParser* message) override;
    int Count(const std::string& command) const;

    HWND window = nullptr;
    COptionManager options;
    std::vector<std::string> commands;
    std::vector<std::string> captions;
};

// Every message box of the process, answered with OK and recorded; any thread may read them.
class MessageBoxes {
public:
    MessageBoxes();
    std::vector<std::string> Texts() const;
    // True once a box with the text was shown (waiting on the calling thread, up to the limit).
    bool WaitFor(const std::string& text, int timeoutMs, bool pump);

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_texts;
    fw::ScopedMessageHandler m_scope;
};

// A private user store folder (KELVARA_USERDATA) for the test's options and SERVER_INFO.
class UserStore {
public:
    UserStore();
    ~UserStore();

private:
    std::string m_folder;
};

// The sign-in dialog over a recording container, shown, with its controls at hand.
class SignInDialog {
public:
    SignInDialog();
    ~SignInDialog();

    void Type(const std::string& id, const std::string& password);
    void Click(int control);
    // Types the account and presses 로그인.
    void Press(const std::string& id, const std::string& password);
    std::string Status() const;
    bool InputsEnabled() const;
    // Pumps until the status line shows text; false on time-out.
    bool WaitStatus(const std::string& text, int timeoutMs = 15000);
    // Pumps until the dialog is idle again with text in the status line.
    bool WaitRefused(const std::string& text, int timeoutMs = 15000);
    bool WaitSignedIn(int timeoutMs = 20000);

    RecordingContainer container;
    std::unique_ptr<CLoginDlg> dialog;
    HWND hwnd = nullptr;
};

// Points "LOGIN_SVR" of the user's SERVER_INFO store (KELVARA_USERDATA) at the service.
void PointLoginServer(const StandInService& service);
// Starts a service after setting the demo user up and points LOGIN_SVR at it.
bool StartPointed(StandInService& service, const std::vector<std::string>& extra = {});

// A second client of the same account at the synchronisation server: what its "connect" was
// answered, so a test can sign in elsewhere and see the first client pushed off.
class OtherClient : public CKSMPCommandHandler {
public:
    int OnExecute(CKSMPParser* message) override
    {
        if (message->GetCommand() == "connect") answered = message->GetReturnInt();
        return 1;
    }
    CLocalSocketBridge socket{*this};
    int answered = 0;
};

// The window of this thread's dialog with the caption, or null.
HWND FindOwnDialog(DWORD thread, const std::string& caption);

}  // namespace signin_test
