// Bytes as upper-case hexadecimal text: how the tests hand frames to the scripted peer process
// on its command line.
#pragma once

#include <string>

inline std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}
