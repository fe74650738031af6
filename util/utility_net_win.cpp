// Host lookup, local and peer addresses (IPv4).
#include "util/utility_lib.h"

#include <ws2tcpip.h>

#include <cstring>
#include <vector>

#include "util/utility_text.h"

namespace {

std::string Dotted(const in_addr& address)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&address.s_addr);
    char text[16];
    wsprintfA(text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

}  // namespace

int CUtilityLib::GetHostIPByName(const char* host, char* out)
{
    if (!host || !out) return 0;
    // Text made of digits and dots is copied as given, without a lookup and without checking its
    // numbers.
    if (zoutil::IsDottedAddress(host)) {
        // out holds a dotted address at most; anything longer is no address and is refused.
        if (strlen(host) > 15) return 0;
        strcpy(out, host);
        return 1;
    }
    addrinfo hints{};
    // Only IPv4 results are requested, so ai_addr can be read as sockaddr_in.
    hints.ai_family = AF_INET;
    addrinfo* result = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &result) != 0 || !result) return 0;
    // Only the first result is used.
    const std::string text = Dotted(reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr);
    freeaddrinfo(result);
    strcpy(out, text.c_str());
    return 1;
}

int CUtilityLib::GetLocalRealIP(std::string& out)
{
    char name[33] = {};
    // name has 33 zeroed bytes, so a 32-byte name still ends in NUL.
    if (gethostname(name, 32) != 0) return 0;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* result = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &result) != 0 || !result) return 0;
    std::vector<std::string> addresses;
    for (addrinfo* a = result; a; a = a->ai_next) addresses.push_back(Dotted(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr));
    freeaddrinfo(result);
    const zoutil::RealAddress picked = zoutil::PickRealAddress(addresses);
    // out is set even when nothing qualifies: to the last address looked at, or to empty text.
    out = picked.address;
    return picked.found ? 1 : 0;
}

int CUtilityLib::GetLocalIP(SOCKET socket, std::string& out)
{
    sockaddr_in address{};
    int size = sizeof address;
    // Fails for a socket that getsockname rejects or that is not IPv4; out then keeps its old
    // value.
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0 || address.sin_family != AF_INET) return 0;
    out = Dotted(address.sin_addr);
    return 1;
}

int CUtilityLib::GetPeerIP(SOCKET socket, std::string& out)
{
    sockaddr_in address{};
    int size = sizeof address;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0 || address.sin_family != AF_INET) return 0;
    out = Dotted(address.sin_addr);
    return 1;
}

int CUtilityLib::SplitUserIPP(const char* text, std::string& address, int& port)
{
    // A null text is read as empty: address becomes empty, port stays as it was and the result is
    // 0.
    return zoutil::SplitUserIPP(text ? text : "", address, port) ? 1 : 0;
}
