// A second module that links the protocol library, as a component library would: it registers
// a participant and touches the global values from its own code.
#include <windows.h>

#include <cstring>

#include "protocol/ksmp_command_handler.h"

namespace {

class PeerHandler : public CKSMPCommandHandler {
public:
    int OnExecute(CKSMPParser* message) override
    {
        // Answers with what the process-wide store holds as seen from this module.
        message->SetReturnString("pong");
        message->SetString("seen_user", GetGlobalString("USER_ID").c_str());
        return 77;
    }
};

PeerHandler* g_peer = nullptr;

}  // namespace

extern "C" __declspec(dllexport) int PeerRegister(const char* name)
{
    if (!g_peer) g_peer = new PeerHandler;
    g_peer->SetHandlerName(name);
    CKSMPCommandHandler::SetGlobalString("PEER_LOADED", "yes");
    return 1;
}

extern "C" __declspec(dllexport) void PeerUnregister()
{
    delete g_peer;
    g_peer = nullptr;
}

// Delivers from inside this module to a participant registered by the program.
extern "C" __declspec(dllexport) int PeerCall(const char* target, int* answer)
{
    PeerHandler caller;
    CKSMPParser message("peer", target, "hello");
    const int result = caller.Execute(&message, 1);
    *answer = message.GetReturnInt();
    return result;
}

// A buffer made by this module's own allocator, released by the caller with delete[].
extern "C" __declspec(dllexport) char* PeerNewText(int* length)
{
    CKSMPParser message("peer", "host", "text");
    message.SetString("payload", "made in the peer module");
    return message.newGetPacketData(*length);
}

extern "C" __declspec(dllexport) char* PeerNewBytes(int size)
{
    char* bytes = new char[size];
    std::memset(bytes, 'p', static_cast<std::size_t>(size));
    return bytes;
}
