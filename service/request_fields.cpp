// Field reading of the servers.
#include "service/request_fields.h"

#include <charconv>

#include "protocol/ksmp_parser.h"

namespace svc {

// A missing field gives length 0, and the comparison needs the exact bytes of kClientKey, with no
// trimming and no case folding.
bool HasClientKey(const CKSMPParser& request)
{
    int length = 0;
    const char* key = request.GetData("skey", length);
    return std::string_view(key, static_cast<std::size_t>(length)) == kClientKey;
}

std::string RequestFields::Text(std::string_view name, std::size_t maxBytes, bool required)
{
    // After one failure every read returns an empty value without looking at the request, so the
    // caller checks Ok() once at the end.
    if (!m_ok) return {};
    int length = 0;
    const char* data = m_request.GetData(name, length);
    const std::string_view value(data, static_cast<std::size_t>(length));
    if (value.size() > maxBytes || value.find('\0') != std::string_view::npos || (required && value.empty())) {
        m_ok = false;
        return {};
    }
    return std::string(value);
}

// The raw field may be twice the limit because every quote arrives doubled: 64 quotes in a 64-byte
// field arrive as 128 bytes.
std::string RequestFields::QuotedText(std::string_view name, std::size_t maxBytes, bool required)
{
    const std::string text = UndoubleQuotes(Text(name, maxBytes * 2, required));
    // The limit is checked again after undoubling, against the text as typed.
    if (text.size() > maxBytes) m_ok = false;
    return m_ok ? text : std::string();
}

int RequestFields::Int(std::string_view name, int low, int high)
{
    if (!m_ok) return 0;
    int length = 0;
    const char* data = m_request.GetData(name, length);
    int value = 0;
    if (!ParseDecimal(std::string_view(data, static_cast<std::size_t>(length)), low, high, value)) m_ok = false;
    return m_ok ? value : 0;
}

bool ParseDecimal(std::string_view text, int low, int high, int& out)
{
    // The digit count leaves out a leading "-". Ten digits cannot overflow long long, so the range
    // check sees the true value; "-2147483648" passes for the full int range.
    const std::size_t digits = text.size() - (text.substr(0, 1) == "-" ? 1 : 0);
    if (digits == 0 || digits > 10) return false;
    long long value = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parse must use up the whole text: "12a", " 12" and "+12" are all refused.
    if (ec != std::errc() || p != text.data() + text.size() || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

// Each "''" pair becomes one quote and a lone quote is kept, so "it''s" gives "it's" and "'''"
// gives "''".
std::string UndoubleQuotes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '\'' && i + 1 < text.size() && text[i + 1] == '\'') ++i;
    }
    return out;
}

}  // namespace svc
