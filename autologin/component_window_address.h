// The addresses the component window opens: an ftp site with its stored login written into the
// address, the user id and password percent-encoded so that "@", ":", "/" or "%" in them cannot
// move the host.
#pragma once

#include <string>
#include <string_view>

namespace autologin {

// True when the address begins with "ftp://", letters compared without regard to case.
bool IsFtpAddress(std::string_view url);

// Every byte outside the unreserved characters (letters, digits, "-", ".", "_", "~") as "%XX".
std::string PercentEncode(std::string_view text);

// "ftp://user:password@" followed by the address after its "://"; the address unchanged when it
// has no "://".
std::string FtpAddressWithLogin(std::string_view url, std::string_view userId, std::string_view password);

}  // namespace autologin
