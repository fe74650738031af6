// Reading a received payload as a KSMP message.
#include "container/clientsocket/received_message.h"

#include <cstddef>

namespace ksmp {

void ReadReceivedMessage(CKSMPParser& message, unsigned socketId, const char* payload, int length)
{
    std::size_t size = (payload && length > 0) ? static_cast<std::size_t>(length) : 0;
    if (size > 0 && payload[size - 1] == '\0') --size;
    message.SetPacketData(size ? payload : "", size);
    message.SetDWORD("SOCKET", socketId);
}

}  // namespace ksmp
