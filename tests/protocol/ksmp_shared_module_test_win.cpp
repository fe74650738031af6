// The name table, the global values and the heap are shared by every module of the process:
// a participant in a loaded library is reachable from the program and the other way round,
// and buffers cross the boundary in both directions.
#include <windows.h>

#include <gtest/gtest.h>

#include <malloc.h>

#include <memory>

#include "protocol/ksmp_command_handler.h"

namespace {

class ProgramSide : public CKSMPCommandHandler {
public:
    int OnExecute(CKSMPParser* message) override
    {
        message->SetReturnInt(100);
        return 5;
    }
};

// GetProcAddress yields a generic function pointer; the export's real type is known here.
template <class F>
F Export(HMODULE module, const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

class PeerModule : public testing::Test {
protected:
    void SetUp() override
    {
        module = LoadLibraryA("handler_peer.dll");
        ASSERT_NE(module, nullptr) << GetLastError();
        registerPeer = Export<int (*)(const char*)>(module, "PeerRegister");
        unregisterPeer = Export<void (*)()>(module, "PeerUnregister");
        call = Export<int (*)(const char*, int*)>(module, "PeerCall");
        newText = Export<char* (*)(int*)>(module, "PeerNewText");
        newBytes = Export<char* (*)(int)>(module, "PeerNewBytes");
        ASSERT_TRUE(registerPeer && unregisterPeer && call && newText && newBytes);
    }
    void TearDown() override
    {
        if (unregisterPeer) unregisterPeer();
        if (module) FreeLibrary(module);
    }

    HMODULE module = nullptr;
    int (*registerPeer)(const char*) = nullptr;
    void (*unregisterPeer)() = nullptr;
    int (*call)(const char*, int*) = nullptr;
    char* (*newText)(int*) = nullptr;
    char* (*newBytes)(int) = nullptr;
};

TEST_F(PeerModule, ProgramReachesLibraryParticipantAndSharesGlobals)
{
    ProgramSide program;
    CKSMPCommandHandler::SetGlobalString("USER_ID", "user@kelvara.test");
    ASSERT_EQ(registerPeer("PEER_HANDLER"), 1);
    EXPECT_EQ(CKSMPCommandHandler::GetGlobalString("peer_loaded"), "yes");

    CKSMPParser message("program", "peer_handler", "ping");
    EXPECT_EQ(program.Execute(&message, 1), 77);
    EXPECT_EQ(message.GetReturnString(), "pong");
    EXPECT_STREQ(message.GetString("seen_user"), "user@kelvara.test");
}

TEST_F(PeerModule, LibraryReachesProgramParticipant)
{
    ProgramSide program;
    program.SetHandlerName("PROGRAM_SIDE");
    ASSERT_EQ(registerPeer("peer_handler"), 1);
    int answer = 0;
    EXPECT_EQ(call("program_side", &answer), 5);
    EXPECT_EQ(answer, 100);
}

TEST_F(PeerModule, BuffersCrossTheModuleBoundary)
{
    int length = 0;
    std::unique_ptr<char[]> text(newText(&length));
    ASSERT_GT(length, 0);
    EXPECT_EQ(text[length - 1], '\0');
    CKSMPParser back;
    EXPECT_EQ(back.SetPacketData(text.get()), 1);
    EXPECT_STREQ(back.GetString("payload"), "made in the peer module");

    // The allocator of both modules is one heap: the program sees the block's true size.
    char* bytes = newBytes(1000);
    EXPECT_EQ(_msize(bytes), 1000u);
    delete[] bytes;

    CKSMPParser local("a", "b", "c");
    char* mine = local.newGetPacketData(length);
    EXPECT_EQ(_msize(mine), static_cast<size_t>(length));
    delete[] mine;
}

}  // namespace
