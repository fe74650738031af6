// The encoded INI reader: file loading, key encoding and the lookups.
#include "util/ini_encoder.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "deployment_constants.h"

namespace {

// The key's length is the period of the XOR; the assertion pins it at 83, so a key of any other
// size fails to build.
constexpr std::size_t kKeySize = sizeof kelvara::deployment::kIniKey;
static_assert(kKeySize == 83);

// Every byte of a readable regular file, up to the limit; false otherwise.
bool ReadWholeFile(const char* path, std::vector<char>& out)
{
    // A null path, a failed open, a file above kMaxFileBytes and a read error all give false; an
    // empty file gives true with out empty.
    if (!path) return false;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    // fclose runs on every return, including the early one for an oversized file.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, &std::fclose);
    out.clear();
    char chunk[65536];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        if (got == 0) break;
        // Checked before the append, so out never grows past the limit; a file of exactly
        // kMaxFileBytes is still taken.
        if (out.size() + got > static_cast<std::size_t>(CIniEncoder::kMaxFileBytes)) return false;
        out.insert(out.end(), chunk, chunk + got);
    }
    return !std::ferror(file);
}

// Byte i is XORed with key byte i mod 83, so byte 83 uses key byte 0 again. XOR is its own
// inverse, so the same pass both encodes and decodes.
void XorWithKey(std::vector<char>& bytes)
{
    for (std::size_t i = 0, k = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(bytes[i] ^ kelvara::deployment::kIniKey[k]);
        if (++k == kKeySize) k = 0;
    }
}

// Only ASCII letters fold; every other byte, including those above 127, must match exactly.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

CIniEncoder::CIniEncoder() = default;
CIniEncoder::CIniEncoder(const CIniEncoder& other) = default;
CIniEncoder& CIniEncoder::operator=(const CIniEncoder& other) = default;
CIniEncoder::~CIniEncoder() = default;

int CIniEncoder::LoadBytes(const char* bytes, std::size_t length)
{
    // A null pointer is allowed only with length zero, which loads just the CR LF and NUL.
    if (length > static_cast<std::size_t>(kMaxFileBytes) || (length > 0 && !bytes)) return 0;
    std::shared_ptr<char[]> buffer(new (std::nothrow) char[length + 3]);
    if (!buffer) return 0;
    if (length > 0) std::memcpy(buffer.get(), bytes, length);
    // The CR LF makes the last line end like every other line, so the search for a value's end
    // always stops; a 10-byte file gives m_length 13.
    buffer[length] = '\r';
    buffer[length + 1] = '\n';
    buffer[length + 2] = '\0';
    // The buffer is replaced only after the whole copy, so a failed allocation leaves the earlier
    // contents loaded.
    m_buffer = std::move(buffer);
    m_length = static_cast<int>(length + 3);
    return 1;
}

int CIniEncoder::IniLoad(const char* path)
{
    std::vector<char> bytes;
    if (!ReadWholeFile(path, bytes)) return 0;
    return LoadBytes(bytes.data(), bytes.size());
}

int CIniEncoder::Encode(const char* sourcePath, const char* targetPath, int toFile)
{
    std::vector<char> bytes;
    if (!ReadWholeFile(sourcePath, bytes)) return 0;
    // With toFile zero, an encoded source is decoded straight into the buffer.
    XorWithKey(bytes);
    if (!toFile) return LoadBytes(bytes.data(), bytes.size());
    if (!targetPath) return 0;
    std::FILE* file = std::fopen(targetPath, "wb");
    if (!file) return 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose is checked as well, because buffered bytes may fail to reach the file only at close;
    // either failure gives 0.
    return (std::fclose(file) == 0 && written) ? 1 : 0;
}

bool CIniEncoder::preprocpat(const char* pattern, int* table)
{
    // Knuth-Morris-Pratt failure table with case folding: table[i] is the length of the longest
    // proper border of the first i bytes, and -1 at 0. For "ABAB" it holds -1, 0, 0, 1, 2.
    // table[length] is written too, so length must stay below 32.
    const std::size_t length = std::strlen(pattern);
    if (length >= static_cast<std::size_t>(kPatternTableSize)) return false;
    table[0] = -1;
    int k = -1;
    for (std::size_t i = 0; i < length; ++i) {
        while (k >= 0 && Upper(pattern[k]) != Upper(pattern[i])) k = table[k];
        ++k;
        table[i + 1] = k;
    }
    return true;
}

const char* CIniEncoder::search(const char* pattern, const char* text, int textLength)
{
    if (!pattern || !text) return nullptr;
    if (*pattern == '\0') return text;
    int table[kPatternTableSize];
    if (!preprocpat(pattern, table)) return nullptr;
    const int patternLength = static_cast<int>(std::strlen(pattern));
    int k = 0;
    // Each text byte is read once; on a mismatch k falls back along the table instead of starting
    // over. Finding "ab" in "xAb" ends at i = 2 with k = 2 and returns text + 1.
    for (int i = 0; i < textLength; ++i) {
        while (k >= 0 && Upper(pattern[k]) != Upper(text[i])) k = table[k];
        if (++k == patternLength) return text + i - patternLength + 1;
    }
    return nullptr;
}

int CIniEncoder::GetPrivateString(const char* section, const char* key, const char* defaultValue, char* out,
                                  int outSize)
{
    if (!m_buffer || !out) return 0;
    const char* begin = m_buffer.get();
    const char* end = begin + m_length;

    const char* value = nullptr;
    // A null section or key searches for "[]" or for "\r\n=".
    const std::string sectionPattern = std::string("[").append(section ? section : "").append("]");
    if (const char* s = search(sectionPattern.c_str(), begin, m_length)) {
        const char* from = s + 3 <= end ? s + 3 : end;
        // The next "\r\n[" starts the next section header; without one, the section runs to the
        // end of the buffer.
        const char* next = search("\r\n[", from, static_cast<int>(end - from));
        const char* sectionEnd = next ? next : end;
        // Key lines are matched together with the CR LF that ends the line before, so "name="
        // matches only at a line start and never inside "myname="; the section header's line
        // supplies that CR LF for the first key.
        const std::string keyPattern = std::string("\r\n").append(key ? key : "").append("=");
        if (const char* k = search(keyPattern.c_str(), s, static_cast<int>(sectionEnd - s)))
            value = k + keyPattern.size();
    }
    if (!value) {
        const char* text = defaultValue ? defaultValue : "";
        const std::size_t length = std::strlen(text);
        // The default is copied whole, NUL included, whatever outSize is.
        std::memcpy(out, text, length + 1);
        return static_cast<int>(length);
    }
    const char* valueEnd = search("\r\n", value, static_cast<int>(end - value));
    if (!valueEnd) valueEnd = end;  // unreachable: every load ends in CR LF
    int count = static_cast<int>(valueEnd - value);
    // A 12-byte value with outSize 8 copies 8 bytes and writes out[8] = NUL; a negative outSize
    // copies nothing and writes only out[0].
    if (count > outSize) count = outSize > 0 ? outSize : 0;
    std::memcpy(out, value, static_cast<std::size_t>(count));
    out[count] = '\0';
    return count;
}
