// The KSMP message: sender, receiver, command, an optional return value and named fields,
// with its text form "ksmp://from/to/command[.return]?name:len=data&...".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <memory>
#include <utility>
#include <vector>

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
    std::size_t FieldCount() const { return m_count; }
    // Calls visit(name, data) for every field, names lower-case, in no particular order.
    template <class Visit>
    void ForEachField(Visit&& visit) const
    {
        for (std::size_t i = 0; i < m_count; ++i) visit(std::as_const(m_fields[i]->name), std::as_const(m_fields[i]->data));
    }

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
    // A field lives in its own block, so that moving the table never moves its bytes: pointers
    // the get operations return stay valid until that field changes.
    struct Field {
        std::string name;  // lower-case
        std::string data;
    };
    // Where the field of a name sits: its table position + 1 (0: an empty slot) and the name's
    // hash. Open addressing with linear probing over a power-of-two table at most half full.
    struct Slot {
        std::uint32_t entry = 0;
        std::uint32_t hash = 0;
    };

    static std::string IndexName(int index);
    // The slot holding the field of a lower-case name, or the empty slot where it would go.
    std::size_t Probe(std::string_view lowered, std::uint32_t hash) const;
    // Room in the index for count fields; Grow makes it.
    void Reserve(std::size_t count);
    void Grow(std::size_t count);
    // The unused field block after the last field, made if there is none; its buffers are reused.
    Field& Spare();
    void AddBlock();
    // Files the spare block under its name (already lower-case, with its hash): as a new field,
    // or, when a field of that name exists, returns that one, whose data the caller replaces.
    Field& PlaceSpare(std::uint32_t hash);
    void StoreField(std::string_view name, std::string_view data);
    const std::string* FindField(std::string_view name) const;
    void ClearFields(bool keepBlocks);
    int Parse(std::string_view all);
    std::size_t TextSize() const;  // without the terminating NUL
    void WriteText(char* out) const;

    std::string m_nameFrom;
    std::string m_nameTo;
    std::string m_command;
    std::string m_return;
    // [0, m_count) are the fields; blocks past them are kept by a parse for the next one.
    std::vector<std::unique_ptr<Field>> m_fields;
    std::size_t m_count = 0;
    std::vector<Slot> m_index;
};

namespace ksmp {
// Decimal readings of stored text: leading white space, an optional sign, then digits up to the
// first other character (0 when none); values wrap modulo 2^32.
ZOKSMP_API int ReadSigned(std::string_view text);
ZOKSMP_API std::uint32_t ReadUnsigned(std::string_view text);
}  // namespace ksmp
