// The data manager's commands on its store ("group_list", "get_info_by_*", the six changes), as
// portable code: the answer goes into the message, and the server requests a change calls for
// are handed back for the manager to send.
#pragma once

#include <vector>

#include "autologin/autologin_store.h"
#include "autologin/server_requests.h"
#include "protocol/ksmp_parser.h"

namespace autologin {

// Runs a store command. False when the command is not one of them (nothing is answered then).
// A change answered 100 appends its request, and a "modify_autologin" for every other entry
// whose shared login it changed, to outgoing; with "send_to_server" "FALSE", "add_group" and
// "add_autologin" answer their packet in "snd_packet" instead.
bool ExecuteStoreCommand(CAutoLoginStore& store, const ServerSession& session, CKSMPParser& message,
                         std::vector<CKSMPParser>& outgoing);

}  // namespace autologin
