// How the store writes text: every text the programs send is code page 949 bytes, which neither
// SQL literals nor a database's own character set can be trusted with, so the store keeps text
// as upper-case hexadecimal and needs no quoting at all.
#pragma once

#include <string>
#include <string_view>

namespace svc {

std::string ToHex(std::string_view bytes);
// False (out unchanged) for text that is not an even run of hexadecimal digits.
bool FromHex(std::string_view hex, std::string& out);
// The SQL literal of a text: its hexadecimal form in single quotes.
std::string SqlText(std::string_view bytes);

}  // namespace svc
