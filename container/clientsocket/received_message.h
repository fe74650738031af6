// A received payload read as KSMP text, for the bridges.
#pragma once

#include "protocol/ksmp_parser.h"

namespace ksmp {

// The payload normally ends with the sender's NUL; one that does not is read up to its length,
// without touching the bytes after it. Adds the field "SOCKET".
void ReadReceivedMessage(CKSMPParser& message, unsigned socketId, const char* payload, int length);

}  // namespace ksmp
