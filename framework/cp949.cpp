// Code page 949 text helpers.
#include "cp949.h"

#include <cstdio>
#include <vector>

namespace fw {

namespace {

constexpr unsigned char LowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

constexpr bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

void ToLowerInPlace(std::string& s)
{
    for (std::size_t i = 0; i < s.size();) {
        // Only one-byte units are lowered; the bytes of a longer unit are left as they are, even
        // if one falls in 'A'-'Z'.
        const std::size_t n = CharLength(s, i);
        if (n == 1)
            s[i] = static_cast<char>(LowerAscii(static_cast<unsigned char>(s[i])));
        i += n;
    }
}

std::string ToLower(std::string_view s)
{
    std::string out(s);
    ToLowerInPlace(out);
    return out;
}

// Orders by byte value after lowering one-byte units, returning -1, 0 or 1. "abc" vs "ABD" gives
// -1 at c < d, and "ab" vs "abc" gives -1 because a is used up first.
int CompareNoCase(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const std::size_t na = CharLength(a, i), nb = CharLength(b, j);
        unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if (na == 1) ca = LowerAscii(ca);
        if (nb == 1) cb = LowerAscii(cb);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (na == 2 || nb == 2) {
            // Equal lead bytes imply both are double-byte, unless one string ends there.
            if (na != nb) return na < nb ? -1 : 1;
            const unsigned char ta = static_cast<unsigned char>(a[i + 1]);
            const unsigned char tb = static_cast<unsigned char>(b[j + 1]);
            // Trail bytes are compared raw, never lowered.
            if (ta != tb) return ta < tb ? -1 : 1;
        }
        i += na;
        j += nb;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

std::string_view TrimLeft(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && IsSpace(s[i])) ++i;
    return s.substr(i);
}

std::string_view TrimRight(std::string_view s)
{
    std::size_t n = s.size();
    while (n > 0 && IsSpace(s[n - 1])) --n;
    return s.substr(0, n);
}

std::string_view Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

// Only ' ' is removed; tabs and other white space stay.
std::string RemoveSpaces(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != ' ') out += c;
    return out;
}

std::string_view CutToBytes(std::string_view s, std::size_t maxBytes)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t n = CharLength(s, i);
        // Stops before a unit that would cross the limit: "ab" followed by a two-byte unit, with
        // maxBytes 3, gives "ab", two bytes.
        if (i + n > maxBytes) break;
        i += n;
    }
    return s.substr(0, i);
}

std::string FormatV(const char* format, std::va_list args)
{
    std::va_list copy;
    va_copy(copy, args);
    char small[256];
    // The first pass formats into a 256-byte buffer from a copy of args, since vsnprintf consumes
    // the list and args is needed again for a second pass.
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    // A negative count means formatting failed and yields an empty string.
    if (needed < 0) return {};
    if (static_cast<std::size_t>(needed) < sizeof small) return std::string(small, needed);
    // needed excludes the terminator: a 300-byte result allocates 301, formats again, then drops
    // the trailing null.
    std::string out(static_cast<std::size_t>(needed) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(needed));
    return out;
}

std::string Format(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::string out = FormatV(format, args);
    va_end(args);
    return out;
}

}  // namespace fw
