// Native messaging frames and the host's small JSON (see native_messaging.h).
#include "browserhost/native_messaging.h"

namespace browserhost {
namespace {

// The length of the valid UTF-8 sequence at s[i], 0 when there is none (overlong forms,
// surrogates and code points past U+10FFFF are invalid).
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i)
{
    // Reads byte k of the sequence as unsigned, so the range checks below see 0x80..0xFF as large
    // values rather than negative chars.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length;
    std::uint32_t cp;
    // Lead bytes C0 and C1 could only start an overlong two-byte form, so the two-byte range
    // begins at C2. The lead's payload bits start the code point: C3 A9 gives 0x03, then (0x03 <<
    // 6) | 0x29 = 0xE9.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, cp = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, cp = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, cp = lead & 0x07;
    else return 0;
    // A sequence cut short by the end of the text is invalid, rather than being read past the
    // view.
    if (i + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    // An overlong three- or four-byte form shows up as a code point below its length's minimum: E0
    // 80 80 decodes to 0, and F4 90 80 80 decodes past 0x10FFFF.
    if ((length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

// Writes cp in its shortest UTF-8 form; Escape passes at most 0x10FFFF and never a lone surrogate.
// For example, 0x1F600 becomes F0 9F 98 80.
void AppendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A one-pass reader: m_pos only moves forward, and each parse method returns false at the first
// byte that does not fit, which ends the whole parse.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : m_text(text) {}

    std::optional<std::map<std::string, JsonValue>> Object()
    {
        std::map<std::string, JsonValue> members;
        SkipSpace();
        if (!Take('{')) return std::nullopt;
        SkipSpace();
        if (!Take('}')) {
            do {
                SkipSpace();
                std::string name;
                JsonValue value;
                if (!String(name)) return std::nullopt;
                SkipSpace();
                if (!Take(':')) return std::nullopt;
                SkipSpace();
                if (!Value(value)) return std::nullopt;
                // Assignment rather than insert, so a repeated name keeps its last value.
                members[std::move(name)] = std::move(value);
                SkipSpace();
            } while (Take(','));
            if (!Take('}')) return std::nullopt;
        }
        SkipSpace();
        // Any text after the closing brace other than white space makes the whole object invalid.
        if (m_pos != m_text.size()) return std::nullopt;
        return members;
    }

private:
    bool AtEnd() const { return m_pos >= m_text.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }
    bool Take(char c)
    {
        if (AtEnd() || m_text[m_pos] != c) return false;
        ++m_pos;
        return true;
    }
    void SkipSpace()
    {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++m_pos;
    }
    // The word itself is stored as the value's text, so true, false and null reach callers as
    // those words with isString false.
    bool Literal(std::string_view word, std::string& value)
    {
        if (m_text.substr(m_pos, word.size()) != word) return false;
        m_pos += word.size();
        value = word;
        return true;
    }
    bool Digits()
    {
        const std::size_t start = m_pos;
        while (Peek() >= '0' && Peek() <= '9') ++m_pos;
        return m_pos > start;
    }
    // Keeps the number as its own text instead of converting it, so an id is echoed byte for byte.
    // The grammar is JSON's: "-0", "12.5" and "1e+9" pass, while "01", "1.", "1e" and a lone "-"
    // fail.
    bool Number(std::string& value)
    {
        const std::size_t start = m_pos;
        Take('-');
        if (Take('0')) {
            if (Peek() >= '0' && Peek() <= '9') return false;
        } else if (!Digits()) {
            return false;
        }
        if (Take('.') && !Digits()) return false;
        if (Take('e') || Take('E')) {
            if (!Take('+')) Take('-');
            if (!Digits()) return false;
        }
        value = m_text.substr(start, m_pos - start);
        return true;
    }
    bool Value(JsonValue& value)
    {
        // Decided from the first byte, so only a quoted value counts as a string; "7" and 7 differ
        // for the request id check.
        value.isString = Peek() == '"';
        switch (Peek()) {
        case '"': return String(value.text);
        case 't': return Literal("true", value.text);
        case 'f': return Literal("false", value.text);
        case 'n': return Literal("null", value.text);
        default: return Number(value.text);
        }
    }
    // Consumes exactly four hex digits of either case, so "00e9" gives 0xE9; fewer than four
    // remaining bytes fail.
    bool Hex4(std::uint32_t& unit)
    {
        if (m_pos + 4 > m_text.size()) return false;
        unit = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = m_text[m_pos++];
            unit <<= 4;
            if (c >= '0' && c <= '9') unit |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') unit |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') unit |= static_cast<std::uint32_t>(c - 'A' + 10);
            else return false;
        }
        return true;
    }
    // Called with m_pos just past the backslash. An unknown escape letter fails, and so does the
    // end of the text, where Peek gives a zero byte.
    bool Escape(std::string& out)
    {
        const char c = Peek();
        ++m_pos;
        switch (c) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': break;
        default: return false;
        }
        std::uint32_t unit;
        if (!Hex4(unit)) return false;
        // A low surrogate on its own has no UTF-8 form and fails.
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            std::uint32_t low;
            if (!Take('\\') || !Take('u') || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, unit);
        return true;
    }
    // Decodes escapes and copies raw bytes only as valid UTF-8 sequences, so every decoded string
    // is valid UTF-8; reaching the end without a closing quote fails.
    bool String(std::string& out)
    {
        if (!Take('"')) return false;
        while (!AtEnd()) {
            const unsigned char c = static_cast<unsigned char>(Peek());
            if (c == '"') {
                ++m_pos;
                return true;
            }
            // Raw control characters are not allowed inside a JSON string; they must come escaped.
            if (c < 0x20) return false;
            if (c == '\\') {
                ++m_pos;
                if (!Escape(out)) return false;
                continue;
            }
            const std::size_t length = Utf8SequenceAt(m_text, m_pos);
            if (length == 0) return false;
            out.append(m_text.substr(m_pos, length));
            m_pos += length;
        }
        return false;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

}  // namespace

// Returns kEnd only when the four length bytes cannot be read, which tells a close between
// messages apart from one inside a message.
ReadResult ReadMessage(const ReadExactly& read, std::string& message, std::uint32_t limit)
{
    unsigned char header[4];
    if (!read(reinterpret_cast<char*>(header), sizeof header)) return ReadResult::kEnd;
    // The browser writes the length in native byte order; every Windows machine is little-endian.
    const std::uint32_t length = header[0] | (header[1] << 8) | (header[2] << 16) |
                                 (static_cast<std::uint32_t>(header[3]) << 24);
    // Checking before resize keeps a broken length, which could be up to 4 GB, from being
    // allocated. Header 05 00 00 00 reads as 5 and passes.
    if (length > limit) return ReadResult::kTooLong;
    message.resize(length);
    // An empty message is valid and needs no read.
    if (length > 0 && !read(message.data(), length)) return ReadResult::kTruncated;
    return ReadResult::kMessage;
}

// The size check comes first, so the cast to 32 bits below cannot cut the length.
std::optional<std::string> FrameMessage(std::string_view json, std::uint32_t limit)
{
    if (json.size() > limit) return std::nullopt;
    const auto length = static_cast<std::uint32_t>(json.size());
    std::string framed;
    framed.reserve(4 + json.size());
    // Writes the length lowest byte first to match ReadMessage: 300 = 0x12C is framed as 2C 01 00
    // 00.
    for (int shift = 0; shift < 32; shift += 8) framed += static_cast<char>((length >> shift) & 0xFF);
    framed.append(json);
    return framed;
}

std::optional<std::map<std::string, JsonValue>> ParseFlatObject(std::string_view json)
{
    return JsonReader(json).Object();
}

std::string JsonString(std::string_view utf8)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            const std::size_t length = Utf8SequenceAt(utf8, i);
            if (length == 0) {
                // Replaces a single invalid byte with U+FFFD and resumes at the next byte, so a
                // bad lead byte or a stray continuation byte each cost one character.
                out += "\xEF\xBF\xBD";
                ++i;
                continue;
            }
            out.append(utf8.substr(i, length));
            i += length;
            continue;
        }
        ++i;
    }
    return out + "\"";
}

// At most 15 digits keeps any id below 10^15, which a double holds exactly, so the extension gets
// back the same number it sent.
bool IsRequestId(std::string_view text)
{
    if (text.empty() || text.size() > 15) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // A leading zero is allowed only for "0" itself, as JSON numbers have no leading zeros.
    return text.size() == 1 || text[0] != '0';
}

}  // namespace browserhost
