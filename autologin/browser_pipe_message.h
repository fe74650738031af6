// What the browser host and the component say over the component's pipe: the host sends the
// origin of the asking frame as one pipe message; the component answers with one message holding
// a status byte and, for a stored login, the user id and the password as UTF-8, each after its
// 32-bit little-endian length. Portable: no Windows in it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace autologin {

// Bounds of the two messages; the reader of each refuses anything longer.
constexpr std::size_t kMaxPipeRequestBytes = 4096;
constexpr std::size_t kMaxPipeAnswerBytes = 64 * 1024;

struct BrowserLogin {
    enum class Status : unsigned char { kNone = 0, kFound = 1, kNotSignedIn = 2 };
    Status status = Status::kNone;
    std::string userid;  // UTF-8
    std::string passwd;  // UTF-8
};

// An answer longer than kMaxPipeAnswerBytes becomes "none": a login that large is no login.
std::string EncodeBrowserLogin(const BrowserLogin& login);
// Nothing for a message that is not one whole answer.
std::optional<BrowserLogin> DecodeBrowserLogin(std::string_view message);

}  // namespace autologin
