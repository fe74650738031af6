// How the site dialogs read what the user typed: addresses and user ids lose their spaces, an
// address without a known scheme is taken as a web address, and the description a typed
// address suggests.
#pragma once

#include <string>
#include <string_view>

namespace autologin {

// The text without any space character.
std::string WithoutSpaces(std::string_view text);

// The address as it is registered: "http://" in front when it contains none of "https://",
// "http://" and "ftp://".
std::string RegisteredAddress(std::string_view typed);

// The description an address suggests: what follows its first "://", or all of it.
std::string_view SuggestedDescription(std::string_view address);

}  // namespace autologin
