// CIniEncoder: settings read from INI-style text held in memory (loaded plain, or XOR-encoded
// with the deployment's 83-byte key), found by case-insensitive substring search.
#pragma once

#include <cstddef>
#include <memory>

#include "util/zoutil_api.h"

class ZOUTIL_API CIniEncoder {
public:
    // Files above this size are refused: settings files are a few kilobytes.
    static constexpr long kMaxFileBytes = 16L * 1024 * 1024;
    // Search patterns are limited by the failure table: 31 bytes, so a section name takes at most
    // 29 bytes ("[%s]") and a key at most 28 ("\r\n%s=").
    static constexpr int kPatternTableSize = 32;

    CIniEncoder();
    // Copies share the one buffer, as the original objects did; it lives until the last goes.
    CIniEncoder(const CIniEncoder& other);
    CIniEncoder& operator=(const CIniEncoder& other);
    virtual ~CIniEncoder();

    // XORs the source file with the key. toFile non-zero: writes the result to target and
    // leaves the buffer alone; zero: the result becomes the buffer. 1, or 0 when a file fails.
    int Encode(const char* sourcePath, const char* targetPath, int toFile);
    // The file unchanged into the buffer. 1, or 0 when it cannot be read.
    int IniLoad(const char* path);
    // The buffer from memory, as IniLoad would from a file of these bytes.
    int LoadBytes(const char* bytes, std::size_t length);

    // Copies at most outSize bytes of the value and a NUL after them (out holds outSize + 1
    // bytes) and returns the count; a missing section or key gives the whole default. Before any
    // load: 0 and out untouched.
    int GetPrivateString(const char* section, const char* key, const char* defaultValue, char* out, int outSize);

protected:
    // First case-insensitive (ASCII) occurrence of pattern in text[0, textLength), or null.
    // An empty pattern yields text; a pattern longer than the table allows finds nothing.
    static const char* search(const char* pattern, const char* text, int textLength);

private:
    // Failure table of pattern for search; false when the pattern does not fit the table.
    static bool preprocpat(const char* pattern, int* table);

    std::shared_ptr<char[]> m_buffer;
    int m_length = 0;  // the file's bytes, CR LF and NUL
};
