// Reading a request's fields with the limits every server applies: a bad field makes the whole
// request a bad request, answered with an error code and never half applied.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class CKSMPParser;

namespace svc {

// The fixed client key every request carries in "skey", and the site password of the site's own
// sign-in ("spasswd").
constexpr std::string_view kClientKey = "7C15A0D2-9F4B-4a1c-B36E-2D84F07C9E51";
constexpr std::string_view kSitePassword = "BWVDTRBN-2R7V-3z9s-O70A-4S26D13R4K74";

// Byte limits of the fields, after the client's quote doubling is undone.
namespace limit {
constexpr std::size_t kUid = 64;
constexpr std::size_t kAccountPassword = 64;
constexpr std::size_t kName = 64;
constexpr std::size_t kEmail = 128;
constexpr std::size_t kGroupName = 255;  // what the client lets a group (a favourites folder) be named
constexpr std::size_t kUrl = 1024;
constexpr std::size_t kLoginUserId = 128;
constexpr std::size_t kLoginPassword = 512;
constexpr std::size_t kDesc = 256;
constexpr std::size_t kDomain = 256;
constexpr std::size_t kVersion = 64;
constexpr int kBatch = 5000;  // requests in one "ie_favorite" upload
}  // namespace limit

bool HasClientKey(const CKSMPParser& request);

class RequestFields {
public:
    explicit RequestFields(const CKSMPParser& request) : m_request(request) {}

    // A text field of at most maxBytes bytes, with no NUL byte; a required one must be non-empty.
    // Once a field fails, every later read fails too and Ok() stays false.
    std::string Text(std::string_view name, std::size_t maxBytes, bool required = true);
    // The same for a text the client sends with every "'" doubled, given back as typed.
    std::string QuotedText(std::string_view name, std::size_t maxBytes, bool required = true);
    // A decimal integer (optional sign, digits, nothing else) within [low, high].
    int Int(std::string_view name, int low, int high);

    bool Ok() const { return m_ok; }

private:
    const CKSMPParser& m_request;
    bool m_ok = true;
};

// Strict decimal reading of a whole text: false for anything but an optional "-" and 1 to 10
// digits within [low, high].
bool ParseDecimal(std::string_view text, int low, int high, int& out);
// Undoes the client's doubling of single quotes.
std::string UndoubleQuotes(std::string_view text);

}  // namespace svc
