// CRegistDlg: the registration of a first-time user ("CLIENT_REGIST"), run modally over the
// sign-in dialog. After the local checks it signs in to the login server as the client site,
// which names the site-processing server, and asks that server to create the member.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <string>

#include "container/clientsocket/local_socket_bridge.h"
#include "framework/dialog.h"
#include "protocol/ksmp_command_handler.h"
#include "util/rich_button.h"

class CRegistDlg : public fw::Dialog, public CKSMPCommandHandler {
public:
    // Posted to the dialog itself: lParam is the control to focus.
    static constexpr UINT kFocusControlMessage = 11034;

    CRegistDlg();
    ~CRegistDlg() override;

    int OnExecute(CKSMPParser* message) override;

    // After OK: the account as it was registered (spaces removed), for the sign-in.
    const std::string& Id() const { return m_id; }
    const std::string& Password() const { return m_password; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void EnableInputs(bool enabled);
    void Problem(const std::string& text, int control);
    void OnSiteSignIn(CKSMPParser& answer);
    void OnMemberAnswer(CKSMPParser& answer);
    void OnClosed();

    CLocalSocketBridge m_local{*this};
    CRichButton m_okButton;
    CRichButton m_cancelButton;
    unsigned m_socket = 0;  // the connection whose answer is awaited
    enum class Waiting { kNothing, kLoginServer, kSiteServer } m_waiting = Waiting::kNothing;
    bool m_closing = false;

    std::string m_id;
    std::string m_password;
    std::string m_name;
    std::string m_jumin1;
    std::string m_jumin2;
};
