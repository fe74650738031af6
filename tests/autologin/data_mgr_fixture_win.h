// Test support for the data manager: the stand-in service (tests/support), stand-ins for the
// sign-in dialog ("CLIENT_LSIN") and the component window ("KELVARA_COMP"), message boxes answered
// and recorded, and the member signed in on the synchronisation server as the container's sign-in
// leaves it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "autologin/autologin_data_mgr.h"
#include "framework/message_box.h"
#include "protocol/ksmp_command_handler.h"
#include "tests/container/clientsocket/socket_fixture_win.h"
#include "tests/support/stand_in_service.h"

namespace altest {

constexpr const char* kClientKey = "7C15A0D2-9F4B-4a1c-B36E-2D84F07C9E51";
constexpr const char* kDemoUser = "demo@kelvara.test";

// Records what the manager shows and tells.
class ClientLsinStub : public CKSMPCommandHandler {
public:
    explicit ClientLsinStub(std::uint16_t cpPort);
    int OnExecute(CKSMPParser* message) override;
    std::string host = "127.0.0.1";
    std::uint16_t port;
    std::vector<std::string> shown;
    int resets = 0;
};

class ComponentStub : public CKSMPCommandHandler {
public:
    ComponentStub();
    int OnExecute(CKSMPParser* message) override;
    std::vector<std::string> commands;
    int Count(const std::string& command) const;
};

// A connection to the synchronisation server holding the member's session, as after sign-in.
class SyncSession {
public:
    explicit SyncSession(std::uint16_t syncPort);
    bool SignedIn() const { return m_signedIn; }

private:
    sockettest::RecordingSocketWnd m_socket;
    bool m_signedIn = false;
};

// Everything the manager meets in the container, around one manager.
class DataMgrTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sends a command to "atln_data_mgr" as the component window does; the answer stays in it.
    CKSMPParser Run(const char* command, std::initializer_list<std::pair<const char*, std::string>> fields);
    // "init_mgr", then waits for the list to reach "KELVARA_COMP".
    bool Load();
    // Pumps until every connection the manager opened has gone.
    bool Settle();
    std::string Captions() const;

    sockettest::WinsockSession winsock;
    std::unique_ptr<StandInService> service;
    std::unique_ptr<SyncSession> sync;
    std::unique_ptr<ClientLsinStub> lsin;
    std::unique_ptr<ComponentStub> comp;
    std::unique_ptr<CAutoLoginDataMgr> mgr;
    std::vector<fw::MessageRequest> boxes;
    std::unique_ptr<fw::ScopedMessageHandler> boxHandler;
};

}  // namespace altest
