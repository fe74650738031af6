// The site dialogs' text rules.
#include "autologin/entry_text.h"

namespace autologin {

std::string RegisteredAddress(std::string_view typed)
{
    for (std::string_view scheme : {"https://", "http://", "ftp://"})
        if (typed.find(scheme) != std::string_view::npos) return std::string(typed);
    return "http://" + std::string(typed);
}

std::string_view SuggestedDescription(std::string_view address)
{
    const std::size_t scheme = address.find("://");
    return scheme == std::string_view::npos ? address : address.substr(scheme + 3);
}

}  // namespace autologin
