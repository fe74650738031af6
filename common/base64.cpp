// Base64 of the common library (RFC 4648 alphabet, padded).
#include "common/data_encoding.h"

namespace kcommon {

namespace {

// Index i holds the symbol for the six-bit value i; Value below is its inverse.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Value(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

// Three bytes become four symbols, and a last group of one or two bytes ends in "==" or "=": "Ma"
// gives v = 0x4D6100 and "TWE=". A null pointer gives an empty string.
std::string EncodeBase64(const unsigned char* data, std::size_t length)
{
    std::string out;
    if (!data) return out;
    out.reserve((length + 2) / 3 * 4);
    for (std::size_t i = 0; i < length; i += 3) {
        const unsigned b0 = data[i];
        const unsigned b1 = i + 1 < length ? data[i + 1] : 0;
        const unsigned b2 = i + 2 < length ? data[i + 2] : 0;
        const unsigned v = (b0 << 16) | (b1 << 8) | b2;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < length ? kAlphabet[(v >> 6) & 63] : '=';
        out += i + 2 < length ? kAlphabet[v & 63] : '=';
    }
    return out;
}

// Gathers six bits per symbol and writes out a byte whenever eight are held. White space is
// skipped wherever it appears, and the symbol count, padding included, must be a multiple of four.
std::optional<std::string> DecodeBase64(std::string_view text)
{
    std::string out;
    unsigned v = 0;
    int bits = 0;
    int padding = 0;
    std::size_t symbols = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        ++symbols;
        if (c == '=') {
            if (++padding > 2) return std::nullopt;
            continue;
        }
        const int d = Value(c);
        if (d < 0 || padding) return std::nullopt;  // nothing may follow the padding
        // Unsigned wrap of v drops only high bits that were already written out.
        v = (v << 6) | static_cast<unsigned>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((v >> bits) & 0xFF);
        }
    }
    if (symbols % 4 != 0) return std::nullopt;
    if (padding && bits == 0) return std::nullopt;
    return out;
}

}  // namespace kcommon
