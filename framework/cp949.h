// Code page 949 text helpers: the programs keep every string as CP949 bytes in std::string.
// A byte 0x81-0xFE starts a double-byte character whose second byte may be an ASCII letter,
// so case rules must step over whole characters, never over bytes.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

#if defined(__clang__)
#  define FW_PRINTF_FORMAT(f, a) __attribute__((format(printf, f, a)))
#else
#  define FW_PRINTF_FORMAT(f, a) __attribute__((format(gnu_printf, f, a)))
#endif

namespace fw {

constexpr bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Bytes taken by the character starting at s[i] (1 or 2; 1 for a lead byte at the very end).
constexpr std::size_t CharLength(std::string_view s, std::size_t i)
{
    return (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

// Lowers ASCII letters of single-byte characters; double-byte characters stay as they are.
void ToLowerInPlace(std::string& s);
std::string ToLower(std::string_view s);

// Case-insensitive comparison in the same sense as ToLower: <0, 0 or >0.
int CompareNoCase(std::string_view a, std::string_view b);
inline bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

// Strips ASCII white space (space, tab, CR, LF, VT, FF).
std::string_view TrimLeft(std::string_view s);
std::string_view TrimRight(std::string_view s);
std::string_view Trim(std::string_view s);

// The text without its space characters (only ' '; a space byte is never the second byte of a
// double-byte character).
std::string RemoveSpaces(std::string_view s);

// The longest prefix of at most maxBytes bytes that does not split a double-byte character.
std::string_view CutToBytes(std::string_view s, std::size_t maxBytes);

// printf-style formatting into a string of any length.
std::string Format(const char* format, ...) FW_PRINTF_FORMAT(1, 2);
std::string FormatV(const char* format, std::va_list args);

}  // namespace fw
