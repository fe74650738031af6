// CAutoLoginDataMgr ("ATLN_DATA_MGR"): the component's owner of the user's groups and logins. A
// hidden window on the user-interface thread that answers the store commands, loads the store
// from the client-processing server, sends every change there on a connection of its own, reacts
// to the server's answers and to broken connections, and imports the browser favourites.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "autologin/autologin_socket.h"
#include "autologin/autologin_store.h"
#include "autologin/server_requests.h"
#include "framework/window.h"
#include "protocol/ksmp_command_handler.h"

class CAutoLoginDataMgr : public fw::Window, public CKSMPCommandHandler {
public:
    CAutoLoginDataMgr();
    // Closes every open connection and frees the store.
    ~CAutoLoginDataMgr() override;

    // The hidden window, the socket window and the handler name. False when a window fails.
    bool CreateManager();

    int OnExecute(CKSMPParser* message) override;

    const CAutoLoginStore& Store() const { return m_store; }
    const autologin::ServerSession& Session() const { return m_session; }
    IKSMPSocketWnd& Socket() { return *m_socket; }
    // Connections opened for requests and not yet reported closed.
    int OpenConnections() const { return m_openConnections; }
    // The Favorites folder the import walks; by default the shell's, found at each import.
    void SetFavoritesFolder(const std::string& path) { m_favoritesFolder = path; }

private:
    void InitManager();
    void OnServerList(CKSMPParser& answer);
    void OnChangeAnswer(CKSMPParser& answer);
    void OnUploadAnswer(CKSMPParser& answer);
    void OnSocketClosed(const CKSMPParser& event);
    // Connect-and-send on a new connection; false when connecting or sending failed.
    bool Send(CKSMPParser& request);
    void CloseAnswering(const CKSMPParser& answer);
    void Notify(const char* receiver, const char* command, const char* text = nullptr);
    void Reload();
    int ImportFavorites();  // favorites_import_win.cpp
    void ImportFolder(const std::string& path, int depth, int groupSeq);

    CAutoLoginStore m_store;
    autologin::ServerSession m_session;
    std::string m_favoritesFolder;
    CKSMPParser m_upload;  // the favourites upload, emptied at each import and at its answer
    int m_uploadCount = 0;
    bool m_inLinksFolder = false;
    int m_openConnections = 0;
    std::unique_ptr<CAutoLoginSocket> m_socket;
};
