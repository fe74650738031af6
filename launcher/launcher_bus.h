// The launcher's own small bus: each participant holds one handler name, and Execute
// delivers a KSMP message to the participant named in its name-to.
#pragma once

#include <string>

#include "protocol/ksmp_parser.h"

class CLauncherCommandHandler {
public:
    CLauncherCommandHandler();
    CLauncherCommandHandler(const CLauncherCommandHandler&) = delete;
    CLauncherCommandHandler& operator=(const CLauncherCommandHandler&) = delete;
    virtual ~CLauncherCommandHandler();

    virtual int OnExecute(CKSMPParser* message) = 0;

    // Registering a name gives up the one held before.
    void SetHandlerName(const char* name);
    const std::string& GetHandlerName() const { return m_handlerName; }

    // "local" is this participant itself (result 0); unknown names and null messages yield 0.
    int Execute(CKSMPParser* message);

private:
    void Unregister();

    std::string m_handlerName;
};
