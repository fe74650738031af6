// The KSMP message: sender, receiver, command, an optional return value and named fields,
// with its text form "ksmp://from/to/command[.return]?name:len=data&...".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "protocol/zoksmp_api.h"

class ZOKSMP_API CKSMPParser {
public:
    CKSMPParser();
    explicit CKSMPParser(const char* text);
    // A null pointer counts as an empty name.
    CKSMPParser(const char* nameFrom, const char* nameTo, const char* command);
    CKSMPParser(const CKSMPParser& other);
    CKSMPParser& operator=(const CKSMPParser& other);
    virtual ~CKSMPParser();

    // Header: names and command are stored lower-case.
    void SetHeader(std::string_view nameFrom, std::string_view nameTo, std::string_view command);
    const std::string& GetNameFrom() const { return m_nameFrom; }
    const std::string& GetNameTo() const { return m_nameTo; }
    const std::string& GetCommand() const { return m_command; }
    void Reset();
    void Clone(const CKSMPParser* other);

    // Return value: non-empty only in an answer; kept in the case given.
    void SetReturnInt(int value);
    void SetReturnDWORD(std::uint32_t value);
    void SetReturnString(const char* value);  // drops every '?' and '.'
    int IsReturnPacket() const { return m_return.empty() ? 0 : 1; }
    int GetReturnInt() const;
    std::uint32_t GetReturnDWORD() const;
    const std::string& GetReturnString() const { return m_return; }

    // Fields by case-insensitive name, or by index n (the field named "#n").
    void SetInt(std::string_view name, int value);
    void SetDWORD(std::string_view name, std::uint32_t value);
    void SetString(std::string_view name, const char* value);  // null or empty deletes the field
    void SetData(std::string_view name, const char* data, int length);
    void SetKSMPParser(std::string_view name, const CKSMPParser* message);
    int GetInt(std::string_view name) const;
    std::uint32_t GetDWORD(std::string_view name) const;
    const char* GetString(std::string_view name) const;  // never null
    const char* GetData(std::string_view name, int& length) const;
    void DelData(std::string_view name);

    void SetInt(int index, int value) { SetInt(IndexName(index), value); }
    void SetDWORD(int index, std::uint32_t value) { SetDWORD(IndexName(index), value); }
    void SetString(int index, const char* value) { SetString(IndexName(index), value); }
    void SetData(int index, const char* data, int length) { SetData(IndexName(index), data, length); }
    void SetKSMPParser(int index, const CKSMPParser* message) { SetKSMPParser(IndexName(index), message); }
    int GetInt(int index) const { return GetInt(IndexName(index)); }
    std::uint32_t GetDWORD(int index) const { return GetDWORD(IndexName(index)); }
    const char* GetString(int index) const { return GetString(IndexName(index)); }
    const char* GetData(int index, int& length) const { return GetData(IndexName(index), length); }
    void DelData(int index) { DelData(IndexName(index)); }

    bool HasField(std::string_view name) const;
    std::size_t FieldCount() const { return m_fields.size(); }
    // Every field by lower-case name, in no particular order.
    const std::unordered_map<std::string, std::string>& Fields() const { return m_fields; }

    // The text form in a new buffer with a terminating NUL; length receives the byte count
    // including that NUL. The caller releases the buffer with delete[].
    char* newGetPacketData(int& length) const;
    // The text form as a string (without the terminating NUL).
    std::string GetPacketText() const;

    // Resets, then parses. Returns 1 when the text ends right after a well-formed field, else 0.
    // The one-argument form reads up to the first NUL; give the size when field data may hold
    // NUL bytes. Parsing never reads past the text, whatever lengths it declares.
    int SetPacketData(const char* text);
    int SetPacketData(const char* text, std::size_t size);

private:
    static std::string IndexName(int index);
    using FieldMap = std::unordered_map<std::string, std::string>;
    void StoreField(std::string_view name, std::string_view data);
    void StoreReusing(FieldMap& spare, std::string_view name, std::string_view data);
    const std::string* FindField(std::string_view name) const;
    std::size_t TextSize() const;  // without the terminating NUL
    void WriteText(char* out) const;

    std::string m_nameFrom;
    std::string m_nameTo;
    std::string m_command;
    std::string m_return;
    FieldMap m_fields;  // lower-case name -> bytes
};

namespace ksmp {
// Decimal readings of stored text: leading white space, an optional sign, then digits up to the
// first other character (0 when none); values wrap modulo 2^32.
ZOKSMP_API int ReadSigned(std::string_view text);
ZOKSMP_API std::uint32_t ReadUnsigned(std::string_view text);
}  // namespace ksmp
