// Dotted IPv4 addresses of the platform layer: the same on every platform.
#include <cstring>

#include "protocol/net_socket.h"

bool ksmp::net::ParseDottedIPv4(const char* text, std::uint32_t& networkOrder)
{
    if (!text) return false;
    unsigned char bytes[4];
    const char* p = text;
    for (int part = 0; part < 4; ++part) {
        if (part > 0 && *p++ != '.') return false;
        int value = 0, digits = 0;
        // A fourth digit is still read so that the check below rejects the part: "1000" gives
        // digits 4.
        while (*p >= '0' && *p <= '9' && digits < 4) {
            value = value * 10 + (*p++ - '0');
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255) return false;
        bytes[part] = static_cast<unsigned char>(value);
    }
    if (*p != '\0') return false;
    // Bytes are stored in text order, which is network order.
    std::memcpy(&networkOrder, bytes, 4);
    return true;
}
