// Frames and hexadecimal text for test peers.
#include "tests/support/wire_frames.h"

#include <cstring>

#include "protocol/ksmp_frame.h"

namespace nettest {

std::string Frame(std::uint8_t kind, std::uint8_t subKind, const std::string& payload)
{
    std::string wire;
    // AppendFrame appends to an empty string, so the result is exactly one frame: header, then
    // payload.
    ksmp::AppendFrame(wire, kind, subKind, payload.data(), payload.size());
    return wire;
}

std::string MessageFrame(const std::string& text)
{
    // c_str() guarantees a NUL at size(), so copying size() + 1 bytes sends it too: "hi" gives a
    // 3-byte payload.
    return Frame(ksmp::kKindData, ksmp::kSubKindMessage, std::string(text.c_str(), text.size() + 1));
}

std::string StreamFrame(const std::string& bytes) { return Frame(ksmp::kKindData, ksmp::kSubKindStream, bytes); }

std::string ControlFrame(std::uint8_t kind) { return Frame(kind, 0, ""); }

std::string Header(std::uint8_t kind, std::uint8_t subKind, std::uint32_t length)
{
    // Only the header is returned, so the declared length need not match any bytes the caller
    // sends after it.
    char header[ksmp::kFrameHeaderSize];
    ksmp::WriteFrameHeader(header, {kind, subKind, length});
    return std::string(header, sizeof header);
}

std::uint32_t Loopback()
{
    // The bytes sit in memory in address order and are copied into the integer unchanged, so it is
    // in network order on any host.
    const unsigned char bytes[4] = {127, 0, 0, 1};
    std::uint32_t ip;
    std::memcpy(&ip, bytes, 4);
    return ip;
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        // High nibble first: the byte 0x3C gives "3C".
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string Unhex(const std::string& text)
{
    // Any character that is not a hexadecimal digit counts as 0, so "G1" decodes to 0x01.
    const auto value = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return 0;
    };
    std::string out;
    // i + 1 < size stops before a lone last digit: "ABC" gives the single byte 0xAB.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out += static_cast<char>(value(text[i]) * 16 + value(text[i + 1]));
    return out;
}

}  // namespace nettest
