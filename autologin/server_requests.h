// The requests the component sends to the client-processing server ("cpsvr"): each carries the
// key and user the sign-in handed over, texts with every "'" doubled and the password encoded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "autologin/autologin_store.h"
#include "protocol/ksmp_parser.h"

namespace autologin {

// Where the server is and who is asking; filled by "init_mgr".
struct ServerSession {
    std::string host;
    std::uint16_t port = 0;
    std::string skey;
    std::string uid;
};

std::string DoubleQuotes(std::string_view text);

CKSMPParser ListRequest(const ServerSession& session);
CKSMPParser AddGroupRequest(const ServerSession& session, int seq, const std::string& name);
CKSMPParser ModifyGroupRequest(const ServerSession& session, int seq, const std::string& newName);
CKSMPParser DeleteGroupRequest(const ServerSession& session, int seq);
CKSMPParser AddEntryRequest(const ServerSession& session, const AutoLoginEntry& entry);
CKSMPParser ModifyEntryRequest(const ServerSession& session, const AutoLoginEntry& entry);
CKSMPParser DeleteEntryRequest(const ServerSession& session, int seq);

}  // namespace autologin
