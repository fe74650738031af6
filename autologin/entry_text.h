// How the site dialogs read a typed address: without a known scheme it is taken as a web
// address, and it suggests a description.
#pragma once

#include <string>
#include <string_view>

namespace autologin {

// The address as it is registered: "http://" in front when it contains none of "https://",
// "http://" and "ftp://".
std::string RegisteredAddress(std::string_view typed);

// The description an address suggests: what follows its first "://", or all of it.
std::string_view SuggestedDescription(std::string_view address);

}  // namespace autologin
