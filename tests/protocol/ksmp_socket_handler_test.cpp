// The socket id table: forwarding to the registered window, and ids nobody registered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/ksmp_parser.h"
#include "protocol/ksmp_socket_handler.h"

namespace {

// Records the three operations the table uses; everything else is inert.
class RecordingWnd : public IKSMPSocketWnd {
public:
    // Every send answers with this value, so a test can tell which registered window took a call
    // by the number that comes back.
    explicit RecordingWnd(int result) : m_result(result) {}
    // One line per forwarded call, with the id and the wait or graceful flag as numbers, so tests
    // compare the exact sequence.
    std::vector<std::string> calls;

    int DestroySocket() override { return 0; }
    int IsListenActive() override { return 0; }
    int ListenStart(std::uint16_t) override { return 0; }
    int ListenStop() override { return 0; }
    unsigned ConnectHost(std::uint32_t, std::uint16_t, void*) override { return 0; }
    unsigned ConnectHost(const char*, std::uint16_t, void*) override { return 0; }
    unsigned ConnectAndSendSocket(std::uint32_t, std::uint16_t, CKSMPParser*, int, void*) override { return 0; }
    unsigned ConnectAndSendSocket(const char*, std::uint16_t, CKSMPParser*, int, void*) override { return 0; }
    unsigned ConnectAndSendSocket(std::uint32_t, std::uint16_t, const char*, int, int, void*) override { return 0; }
    unsigned ConnectAndSendSocket(const char*, std::uint16_t, const char*, int, int, void*) override { return 0; }
    // Returns 0, yet ForwardsToTheLatestRegistration expects 1 from CloseSocketHandler: the
    // table's close result does not come from here.
    int DisconnectHost(unsigned id, int graceful) override
    {
        calls.push_back("disconnect " + std::to_string(id) + " " + std::to_string(graceful));
        return 0;
    }
    int SendSocket(unsigned id, CKSMPParser* message, int wait) override
    {
        calls.push_back("message " + std::to_string(id) + " " + message->GetCommand() + " " + std::to_string(wait));
        return m_result;
    }
    int SendSocket(unsigned id, const char* bytes, int length, int wait) override
    {
        // Copies exactly length bytes, so "hello" sent with length 5 is recorded without its
        // terminating zero.
        calls.push_back("bytes " + std::to_string(id) + " " + std::string(bytes, length) + " " + std::to_string(wait));
        return m_result;
    }
    int SendStream(unsigned, const char*, int, int) override { return 0; }
    int GetCloseTypeString(int, std::string&) override { return 1; }
    int GetCloseErrorString(int, std::string&) override { return 1; }
    void* GetUserData(unsigned) override { return nullptr; }

private:
    int m_result;
};

class SocketHandler : public testing::Test {
protected:
    void TearDown() override
    {
        // The table lives on across tests, so every id a test registers is removed here. Removing
        // an id that is absent just answers 0, as UnregisteredIdsDoNothing checks.
        for (unsigned id : {101u, 102u, 0x10065u, 0x20065u}) CKSMPSocketHandler::DelSocketHandler(id);
    }
};

TEST_F(SocketHandler, UnregisteredIdsDoNothing)
{
    char bytes[] = "x";
    CKSMPParser message("a", "b", "c");
    // With no window under an id, each call answers 0 instead of forwarding.
    EXPECT_EQ(0, CKSMPSocketHandler::SendSocketHandler(101, bytes, 1));
    EXPECT_EQ(0, CKSMPSocketHandler::SendSocketHandler(101, &message));
    EXPECT_EQ(0, CKSMPSocketHandler::CloseSocketHandler(101));
    EXPECT_EQ(0, CKSMPSocketHandler::DelSocketHandler(101));
}

TEST_F(SocketHandler, ForwardsToTheLatestRegistrationWithoutWaiting)
{
    RecordingWnd first(1), second(7);
    CKSMPSocketHandler::AddSocketHandler(101, &first);
    // A second registration under 101 replaces the first: every call below reaches second, and
    // first records nothing.
    CKSMPSocketHandler::AddSocketHandler(101, &second);
    CKSMPSocketHandler::AddSocketHandler(102, &first);

    char bytes[] = "hello";
    CKSMPParser message("a", "b", "ping");
    // 7 is second's result passed through unchanged. The recorded wait flag is 0 for both send
    // forms.
    EXPECT_EQ(7, CKSMPSocketHandler::SendSocketHandler(101, bytes, 5));
    EXPECT_EQ(7, CKSMPSocketHandler::SendSocketHandler(101, &message));
    // Close forwards a graceful disconnect (flag 1) and answers 1, not DisconnectHost's 0.
    EXPECT_EQ(1, CKSMPSocketHandler::CloseSocketHandler(101));
    EXPECT_EQ((std::vector<std::string>{"bytes 101 hello 0", "message 101 ping 0", "disconnect 101 1"}), second.calls);
    EXPECT_TRUE(first.calls.empty());

    void* table = nullptr;
    // Only checks that the out-pointer is filled in.
    CKSMPSocketHandler::GetObjectInfo(table);
    EXPECT_NE(nullptr, table);

    // Removing 101 answers 1 and leaves 102 routed to first, whose result 1 comes back next.
    EXPECT_EQ(1, CKSMPSocketHandler::DelSocketHandler(101));
    EXPECT_EQ(0, CKSMPSocketHandler::SendSocketHandler(101, bytes, 5));
    EXPECT_EQ(1, CKSMPSocketHandler::SendSocketHandler(102, bytes, 5));
}

TEST_F(SocketHandler, IdsAboveSixteenBitsAreTheirOwn)
{
    // System socket handles that agree in their low 16 bits (0x65) are still two connections.
    RecordingWnd low(1), high(2);
    // 0x10065 is 65637 and 0x20065 is 131173, the numbers the recorded lines show. Both have 0x65,
    // which is 101, as their low 16 bits.
    CKSMPSocketHandler::AddSocketHandler(0x10065, &low);
    CKSMPSocketHandler::AddSocketHandler(0x20065, &high);
    char bytes[] = "x";
    // 101 shares those low bits but was never registered, so it must answer 0.
    EXPECT_EQ(0, CKSMPSocketHandler::SendSocketHandler(101, bytes, 1));
    EXPECT_EQ(1, CKSMPSocketHandler::SendSocketHandler(0x10065, bytes, 1));
    EXPECT_EQ(2, CKSMPSocketHandler::SendSocketHandler(0x20065, bytes, 1));
    // Removing one of the pair leaves the other reachable: high takes a second call, and low keeps
    // its single line.
    EXPECT_EQ(1, CKSMPSocketHandler::DelSocketHandler(0x10065));
    EXPECT_EQ(2, CKSMPSocketHandler::SendSocketHandler(0x20065, bytes, 1));
    EXPECT_EQ((std::vector<std::string>{"bytes 65637 x 0"}), low.calls);
    EXPECT_EQ((std::vector<std::string>{"bytes 131173 x 0", "bytes 131173 x 0"}), high.calls);
}

}  // namespace
