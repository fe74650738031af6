// The component pipe's messages (see browser_pipe_message.h).
#include "autologin/browser_pipe_message.h"

#include <cstdint>

namespace autologin {
namespace {

// The length is written as four bytes, lowest first. For example, 300 becomes 2C 01 00 00,
// followed by the field's bytes.
void AppendField(std::string& out, std::string_view field)
{
    const auto length = static_cast<std::uint32_t>(field.size());
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((length >> shift) & 0xFF);
    out.append(field);
}

// The four length bytes are read from the last to the first. For example, 2C 01 00 00 gives 300.
// The function returns false when the header is short or the length is larger than what remains.
bool TakeField(std::string_view& in, std::string& field)
{
    if (in.size() < 4) return false;
    std::uint32_t length = 0;
    for (int k = 3; k >= 0; --k) length = (length << 8) | static_cast<unsigned char>(in[k]);
    in.remove_prefix(4);
    if (length > in.size()) return false;
    field.assign(in.substr(0, length));
    in.remove_prefix(length);
    return true;
}

}  // namespace

// The status byte always comes first. Statuses other than kFound carry no fields. For example,
// user id "ab" and password "c" encode to 1 + 4 + 2 + 4 + 1 = 12 bytes.
std::string EncodeBrowserLogin(const BrowserLogin& login)
{
    std::string out(1, static_cast<char>(login.status));
    if (login.status != BrowserLogin::Status::kFound) return out;
    AppendField(out, login.userid);
    AppendField(out, login.passwd);
    if (out.size() > kMaxPipeAnswerBytes) return std::string(1, static_cast<char>(BrowserLogin::Status::kNone));
    return out;
}

std::optional<BrowserLogin> DecodeBrowserLogin(std::string_view message)
{
    if (message.empty() || message.size() > kMaxPipeAnswerBytes) return std::nullopt;
    BrowserLogin login;
    const auto status = static_cast<unsigned char>(message[0]);
    message.remove_prefix(1);
    // Any status byte other than 0, 1 or 2 rejects the message.
    switch (status) {
    case 0: login.status = BrowserLogin::Status::kNone; break;
    case 1: login.status = BrowserLogin::Status::kFound; break;
    case 2: login.status = BrowserLogin::Status::kNotSignedIn; break;
    default: return std::nullopt;
    }
    if (login.status == BrowserLogin::Status::kFound &&
        (!TakeField(message, login.userid) || !TakeField(message, login.passwd)))
        return std::nullopt;
    // Trailing bytes reject the message. A found answer must hold exactly its two fields, and any
    // other status must be exactly one byte.
    if (!message.empty()) return std::nullopt;
    return login;
}

}  // namespace autologin
