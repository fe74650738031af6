// The ftp address with a stored login.
#include "autologin/component_window_address.h"

namespace autologin {

namespace {

bool IsUnreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool IsFtpAddress(std::string_view url)
{
    constexpr std::string_view scheme = "ftp://";
    if (url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (LowerAscii(url[i]) != scheme[i]) return false;
    return true;
}

// Each byte becomes at most three characters, hence the reserve. The high nibble is written before
// the low one, so "a@b" becomes "a%40b".
std::string PercentEncode(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte)) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string FtpAddressWithLogin(std::string_view url, std::string_view userId, std::string_view password)
{
    const std::size_t separator = url.find("://");
    if (separator == std::string_view::npos) return std::string(url);
    return "ftp://" + PercentEncode(userId) + ":" + PercentEncode(password) + "@" +
           std::string(url.substr(separator + 3));
}

}  // namespace autologin
