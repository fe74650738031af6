// The watcher's question to the data manager: "get_info_by_domain" on the bus, from
// "WebBrowserEvent" to "atln_data_mgr".
#pragma once

#include "autologin/browser_fill.h"
#include "protocol/ksmp_command_handler.h"

namespace autologin {

// Each call is one synchronous bus request sent by the given participant; the answer 100 gives
// the login's "userid" and "passwd".
DomainLookup BusDomainLookup(CKSMPCommandHandler& sender);

}  // namespace autologin
