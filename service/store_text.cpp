// Hexadecimal text of the store.
#include "service/store_text.h"

namespace svc {
namespace {

int Digit(char c)
{
    // Both cases are accepted when reading, although ToHex writes only upper case.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string ToHex(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        // The high nibble comes first, so byte 160 is written as A followed by 0.
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string SqlText(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2 + 2);
    out += '\'';
    out += ToHex(bytes);
    out += '\'';
    return out;
}

bool FromHex(std::string_view hex, std::string& out)
{
    // An odd count of digits cannot form whole bytes.
    if (hex.size() % 2) return false;
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = Digit(hex[i]), lo = Digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes += static_cast<char>(hi * 16 + lo);
    }
    // out is assigned only after every pair has decoded, so a failure leaves it unchanged.
    out = std::move(bytes);
    return true;
}

}  // namespace svc
