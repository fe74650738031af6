// The in-process message bus: participants register handler names, and Execute delivers a
// KSMP message to the participant named in it with a synchronous call. The name table and
// the global values are one per process, held by the protocol library. No lock: use it from
// the user-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/ksmp_parser.h"
#include "protocol/zoksmp_api.h"

class ZOKSMP_API CKSMPCommandHandler {
public:
    CKSMPCommandHandler();
    CKSMPCommandHandler(const CKSMPCommandHandler&) = delete;
    CKSMPCommandHandler& operator=(const CKSMPCommandHandler&) = delete;
    // Removes every name of this participant from the table.
    virtual ~CKSMPCommandHandler();

    // Answers a message addressed to this participant, in the message itself.
    virtual int OnExecute(CKSMPParser* message) = 0;

    // The latest registration of a name wins.
    void SetHandlerName(const char* name);
    void DelHandlerName(const char* name);
    std::string GetHandlerName(int index) const;

    // Delivers to the name-to of the message (direction non-zero) or its name-from. "local" is this
    // participant itself (result 0); an unknown name or a null message runs nothing and yields 0.
    int Execute(CKSMPParser* message, int direction = 1);

    // Process-wide values, reachable from every participant.
    static void SetGlobalString(std::string_view name, const char* value);
    static void SetGlobalInt(std::string_view name, int value);
    static void SetGlobalDWORD(std::string_view name, std::uint32_t value);
    static std::string GetGlobalString(std::string_view name);
    static int GetGlobalInt(std::string_view name);
    static std::uint32_t GetGlobalDWORD(std::string_view name);

private:
    std::vector<std::string> m_handlerNames;
};
