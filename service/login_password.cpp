// The client's password encoding for logins.
#include "service/login_password.h"

#include <cstring>
#include <vector>

#include "common/data_encoding.h"

namespace svc {

std::string EncodeLoginPassword(std::string_view plain)
{
    if (plain.empty()) return {};
    // The client transforms the password with its terminating zero and then takes the result up
    // to its first zero byte, as a string.
    std::vector<unsigned char> bytes(plain.begin(), plain.end());
    bytes.push_back(0);
    kcommon::EncodeData(bytes.data(), bytes.size());
    const std::size_t length = strnlen(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return kcommon::EncodeBase64(bytes.data(), length);
}

}  // namespace svc
