// The domain of a web address, as the auto-login matches it against stored sites.
#include "common/data_encoding.h"

#include "framework/cp949.h"

namespace kcommon {

std::string DomainName(std::string_view address)
{
    std::string_view rest = fw::Trim(address);
    const std::size_t scheme = rest.find("://");
    if (scheme != std::string_view::npos && rest.find_first_of("/?#") > scheme) rest.remove_prefix(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#\\"));
    // The last "@" ends the user information, so an "@" inside a password does not cut the host.
    const std::size_t at = rest.rfind('@');
    if (at != std::string_view::npos) rest.remove_prefix(at + 1);
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        // An opening bracket with no closing bracket names no host and gives empty text.
        rest = close == std::string_view::npos ? std::string_view() : rest.substr(0, close + 1);
    } else {
        rest = rest.substr(0, rest.find(':'));
    }
    while (!rest.empty() && rest.back() == '.') rest.remove_suffix(1);
    return fw::ToLower(rest);
}

}  // namespace kcommon
