// Conversions with the C library's iconv.
#include "service/text_convert.h"

#include <iconv.h>

#include <cerrno>

namespace svc {
namespace {

// Converts the whole input in one iconv call and returns false if the converter cannot be opened,
// if the call fails, or if any input is left over; `out` is only replaced on success.
bool Convert(const char* to, const char* from, std::string_view in, std::string& out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // Four output bytes per input byte, plus four, fits either direction: a UTF-8 character takes
    // at most four bytes, and a CP949 character at most two. For example, 3 input bytes get a
    // 16-byte buffer.
    std::string result(in.size() * 4 + 4, '\0');
    // iconv takes a non-const char** even for its input and only advances that pointer, so the
    // cast does not lead to writes.
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = result.data();
    std::size_t dstLeft = result.size();
    const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // Leftover input counts as failure, so a partial conversion is never returned as if it were
    // the whole text.
    if (r == static_cast<std::size_t>(-1) || srcLeft != 0) return false;
    // dstLeft counts the unused bytes at the end of the buffer, so this cuts the result down to
    // what iconv wrote.
    result.resize(result.size() - dstLeft);
    out = std::move(result);
    return true;
}

}  // namespace

bool Utf8ToCp949(std::string_view utf8, std::string& out) { return Convert("CP949", "UTF-8", utf8, out); }
bool Cp949ToUtf8(std::string_view cp949, std::string& out) { return Convert("UTF-8", "CP949", cp949, out); }

}  // namespace svc
