// A stand-in for the data manager on the bus: "ATLN_DATA_MGR" answering the store's commands
// from a store the test fills, and remembering which domains were asked for.
#pragma once

#include <string>
#include <vector>

#include "autologin/autologin_commands.h"
#include "protocol/ksmp_command_handler.h"

namespace browser_double {

// A participant that only sends: what the watcher's lookups go out as in tests and benchmarks.
class BusSender : public CKSMPCommandHandler {
public:
    int OnExecute(CKSMPParser*) override { return 0; }
};

class StoreOnBus : public CKSMPCommandHandler {
public:
    StoreOnBus()
    {
        store.AddGroup("Default", 1);
        SetHandlerName("ATLN_DATA_MGR");
    }
    // A login in the default group, its domain taken from the address.
    void AddLogin(const std::string& url, const std::string& userid, const std::string& passwd);

    int OnExecute(CKSMPParser* message) override
    {
        if (message->GetCommand() == "get_info_by_domain") asked.push_back(message->GetString("domain"));
        std::vector<CKSMPParser> outgoing;
        autologin::ExecuteStoreCommand(store, {}, *message, outgoing);
        return 0;
    }

    CAutoLoginStore store;
    std::vector<std::string> asked;
};

}  // namespace browser_double
