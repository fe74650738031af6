// The component's password steps over the common library's transform and Base64.
#include "autologin/wire_password.h"

#include <cstring>
#include <optional>
#include <vector>

#include "common/data_encoding.h"

namespace autologin {

std::string EncodeWirePassword(std::string_view plain)
{
    if (plain.empty()) return {};
    std::vector<unsigned char> bytes(plain.begin(), plain.end());
    bytes.push_back(0);
    kcommon::EncodeData(bytes.data(), bytes.size());
    const std::size_t length = strnlen(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return kcommon::EncodeBase64(bytes.data(), length);
}

std::string DecodeWirePassword(std::string_view wire)
{
    if (wire.empty()) return {};
    const std::optional<std::string> decoded = kcommon::DecodeBase64(wire);
    if (!decoded || decoded->empty()) return {};
    const std::size_t n = decoded->size();
    std::vector<unsigned char> bytes(n + 1);  // the zero after the n bytes has a place of its own
    memcpy(bytes.data(), decoded->data(), n);
    bytes[n] = 0;
    kcommon::DecodeData(bytes.data(), n - 1);
    return std::string(reinterpret_cast<const char*>(bytes.data()), strnlen(reinterpret_cast<const char*>(bytes.data()), n));
}

}  // namespace autologin
