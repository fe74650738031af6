// CLoginDlg: the sign-in dialog ("CLIENT_LSIN"), a modeless owned window of the main dialog. It
// signs the user in through the login server, the client-processing server, the
// synchronisation manager and the synchronisation server, keeps the synchronisation connection
// open while signed in, reconnects it when it breaks, and obeys the service's forced log-off.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "container/clientsocket/client_socket.h"
#include "container/clientsocket/local_socket_bridge.h"
#include "framework/dialog.h"
#include "protocol/ksmp_command_handler.h"
#include "util/picture_ex.h"
#include "util/rich_button.h"

class CLoginDlg : public fw::Dialog, public CKSMPCommandHandler {
public:
    static constexpr UINT_PTR kReconnectTimer = 1024;
    static constexpr UINT kReconnectInterval = 15000;

    CLoginDlg();
    ~CLoginDlg() override;

    int OnExecute(CKSMPParser* message) override;

    // Tests shorten the wait between reconnection attempts.
    void SetReconnectInterval(UINT milliseconds) { m_reconnectInterval = milliseconds; }
    bool SignedIn() const { return m_signedIn; }
    bool Reconnecting() const { return m_reconnecting; }
    // A connection to a synchronisation server or its manager is open or being opened.
    bool SyncConnected() const { return m_syncSocket != 0; }
    // Starts the sign-in with what 1001 and 1002 hold, as the button does.
    void StartSignIn();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;
    void OnCancel() override;
    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    enum class Step { kIdle, kLoginServer, kClientServer, kSyncManager, kSyncServer, kDone };

    void LoadPicture();
    void AttachButtons();
    void LoadSavedAccount(const CKSMPParser& options);
    void ShowTip();
    void UpdateChecks();
    void SetStatus(const std::string& text);
    void EnableInputs(bool enabled);
    void SetCaption(const char* caption);
    void SaveAccount();
    void Fail(const std::string& text);
    // Ends the connections of a sign-in that has not finished; the signed-in connection stays.
    void DropPendingConnections();

    // The steps: answers and socket events, each only for the connection the step waits on.
    void OnServerInfo(CKSMPParser& answer);
    void OnSignInAnswer(CKSMPParser& answer);
    void OnExpiryAnswer(CKSMPParser& answer);
    void OnSyncServerInfo(CKSMPParser& answer);
    void OnConnectAnswer(CKSMPParser& answer);
    void OnLogoff(CKSMPParser& message);
    void OnLocalClosed(CKSMPParser& message);
    void OnSyncOpened(CKSMPParser& message);
    void OnSyncClosed(CKSMPParser& message);
    void ConnectSync(const char* name, const std::string& host, std::uint16_t port);
    void OnReconnectTimer();
    CKSMPParser Request(const char* to, const char* command) const;

    CLocalSocketBridge m_local{*this};
    std::unique_ptr<CClientSocket> m_sync;
    CRichButton m_signInButton;
    CRichButton m_cancelButton;
    CRichButton m_registButton;
    CPictureEx m_picture;
    HFONT m_linkFont = nullptr;
    HHOOK m_keyHook = nullptr;

    std::string m_uid;
    std::string m_password;
    std::string m_cpHost;
    std::uint16_t m_cpPort = 0;
    std::string m_syncMgrHost;
    std::uint16_t m_syncMgrPort = 0;
    std::string m_syncHost;
    std::uint16_t m_syncPort = 0;

    Step m_step = Step::kIdle;
    unsigned m_localSocket = 0;  // the connection of steps 1 to 3 while they run
    unsigned m_syncSocket = 0;   // the current connection to a synchronisation server
    bool m_syncIsServer = false; // m_syncSocket leads to the synchronisation server, not its manager
    bool m_signedIn = false;
    bool m_reconnecting = false;
    bool m_closing = false;
    UINT m_reconnectInterval = kReconnectInterval;
};
