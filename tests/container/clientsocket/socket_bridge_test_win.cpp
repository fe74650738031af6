// The two bridges on the bus: CClientSocket reports to its owner under its own (renamable)
// name and hands server messages to whoever they name; the "local" bridge reports to the
// participant that owns it. Also the socket id table over a real connection.
#include <gtest/gtest.h>

#include "container/clientsocket/client_socket.h"
#include "container/clientsocket/local_socket_bridge.h"
#include "protocol/ksmp_socket_handler.h"
#include "socket_fixture_win.h"

namespace {

using namespace sockettest;

class Participant : public CKSMPCommandHandler {
public:
    explicit Participant(const char* name = nullptr)
    {
        if (name) SetHandlerName(name);
    }
    int OnExecute(CKSMPParser* message) override
    {
        std::string line = message->GetNameFrom() + "/" + message->GetNameTo() + "/" + message->GetCommand();
        for (const char* field : {"SOCKET", "CloseType", "CloseError", "n"})
            if (message->HasField(field)) line += std::string(" ") + field + "=" + message->GetString(field);
        seen.push_back(line);
        return 1;
    }
    bool Saw(const std::string& prefix) const
    {
        for (const std::string& s : seen)
            if (s.rfind(prefix, 0) == 0) return true;
        return false;
    }
    std::vector<std::string> seen;
};

TEST(ClientSocket, ReportsToItsOwnerUnderItsCurrentName)
{
    WinsockSession winsock;
    Participant owner("SIGN_IN_DLG"), server_target("ATLN_DATA_MGR");
    CClientSocket client;
    EXPECT_EQ("client_socket", client.GetName());
    client.SetOwnerName("SIGN_IN_DLG");
    client.Rename("");
    EXPECT_EQ("client_socket", client.GetName());
    client.Rename("SYNCSVR_SOCKET");
    client.Rename("syncsvr_socket");
    EXPECT_EQ("syncsvr_socket", client.GetName());

    Peer peer({"listen", "accept", "send:" + Hex(MessageFrame("ksmp://svr/atln_data_mgr/res_x.100?n:1=5")), "recv:8",
               "close"});
    const unsigned id = client.ConnectHost("127.0.0.1", peer.Port(), nullptr);
    ASSERT_NE(0u, id);
    ASSERT_TRUE(PumpUntil([&] { return server_target.Saw("svr/atln_data_mgr/res_x"); }, 10000));
    const std::string socket = std::to_string(id);
    EXPECT_EQ((std::vector<std::string>{"svr/atln_data_mgr/res_x SOCKET=" + socket + " n=5"}), server_target.seen);

    client.DisconnectHost(id, 1);
    ASSERT_TRUE(PumpUntil([&] { return owner.Saw("syncsvr_socket/sign_in_dlg/close_socket"); }, 10000));
    EXPECT_EQ((std::vector<std::string>{"syncsvr_socket/sign_in_dlg/socket_open SOCKET=" + socket,
                                        "syncsvr_socket/sign_in_dlg/close_socket CloseType=0 CloseError=10"}),
              owner.seen);
}

TEST(ClientSocket, RenameGivesUpTheOldName)
{
    // The socket's own handler answers 0 like an unknown name, so the table is observed through
    // a participant that answers: the next socket takes "CLIENT_SOCKET" while the renamed one
    // lives, and keeps it when the renamed one goes.
    WinsockSession winsock;
    Participant successor, caller;
    {
        CClientSocket renamed;
        renamed.Rename("SYNCSVR_SOCKET");
        successor.SetHandlerName("CLIENT_SOCKET");
    }
    CKSMPParser toOld("x", "client_socket", "ping");
    EXPECT_EQ(1, caller.Execute(&toOld, 1));
    EXPECT_EQ((std::vector<std::string>{"x/client_socket/ping"}), successor.seen);
    CKSMPParser toNew("x", "syncsvr_socket", "ping");
    EXPECT_EQ(0, caller.Execute(&toNew, 1));
    EXPECT_EQ(1u, successor.seen.size());
}

// A window that is a participant itself and owns its sockets through the local bridge.
class SocketOwner : public Participant {
public:
    SocketOwner() : Participant("CLIENT_LSIN"), bridge(*this) {}
    CLocalSocketBridge bridge;
};

TEST(LocalSocketBridge, ReportsToTheOwnerItself)
{
    WinsockSession winsock;
    SocketOwner owner;
    // A payload without the sender's NUL is read up to its length.
    const std::string unterminated = "ksmp://svr/whoever/res_lsin.100?n:2=42";
    Peer peer({"listen", "accept",
               "send:" + Hex(sockettest::Frame(ksmp::kKindData, ksmp::kSubKindMessage, unterminated)),
               "send:" + Hex(Frame(ksmp::kKindClose, 0, "")), "drain"});
    const unsigned id = owner.bridge.ConnectHost("127.0.0.1", peer.Port(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return owner.Saw("local/local/close_socket"); }, 10000));
    const std::string socket = std::to_string(id);
    EXPECT_EQ((std::vector<std::string>{"local/local/socket_open SOCKET=" + socket,
                                        "svr/local/res_lsin SOCKET=" + socket + " n=42",
                                        "local/local/close_socket CloseType=100 CloseError=200"}),
              owner.seen);
}

TEST(SocketHandlerTable, SendsAndClosesThroughTheOwningWindow)
{
    WinsockSession winsock;
    RecordingSocketWnd wnd;
    const std::string text = "ksmp://a/b/c?x:1=1";
    Peer peer({"listen", "accept", "recv:" + std::to_string(MessageFrame(text).size()), "recv:8", "close"});
    const unsigned id = wnd.ConnectHost("127.0.0.1", peer.Port(), nullptr);
    ASSERT_TRUE(wnd.WaitForEvent("open"));
    CKSMPSocketHandler::AddSocketHandler(id, &wnd);
    CKSMPParser message(text.c_str());
    EXPECT_EQ(1, CKSMPSocketHandler::SendSocketHandler(id, &message));
    EXPECT_EQ("RECV " + Hex(MessageFrame(text)), peer.NextLine());
    EXPECT_EQ(1, CKSMPSocketHandler::CloseSocketHandler(id));
    EXPECT_EQ("RECV " + Hex(Frame(ksmp::kKindClose, 0, "")), peer.NextLine());
    ASSERT_TRUE(wnd.WaitForEvent("closed"));
    EXPECT_EQ("closed 0 10", wnd.events.back());
    EXPECT_EQ(1, CKSMPSocketHandler::DelSocketHandler(id));
}

}  // namespace
