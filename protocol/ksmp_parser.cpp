// The KSMP message and its text form.
#include "protocol/ksmp_parser.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "framework/cp949.h"

namespace ksmp {

namespace {

constexpr std::string_view kPrefix = "ksmp://";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Sign and magnitude of the leading decimal number; the magnitude saturates at 2^63.
struct Decimal {
    bool negative = false;
    std::uint64_t magnitude = 0;
};

Decimal ReadDecimal(std::string_view text)
{
    Decimal d;
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
    constexpr std::uint64_t kCap = std::uint64_t{1} << 63;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        // Checked before multiplying: past the cap the product would wrap to a small number.
        d.magnitude = d.magnitude > (kCap - digit) / 10 ? kCap : d.magnitude * 10 + digit;
    }
    return d;
}

std::size_t DigitsOf(std::size_t n)
{
    std::size_t digits = 1;
    while (n >= 10) { n /= 10; ++digits; }
    return digits;
}

}  // namespace

std::uint32_t ReadUnsigned(std::string_view text)
{
    const Decimal d = ReadDecimal(text);
    const auto low = static_cast<std::uint32_t>(d.magnitude);
    return d.negative ? static_cast<std::uint32_t>(0u - low) : low;
}

int ReadSigned(std::string_view text) { return static_cast<int>(ReadUnsigned(text)); }

}  // namespace ksmp

CKSMPParser::CKSMPParser() = default;

CKSMPParser::CKSMPParser(const char* text)
{
    if (text) SetPacketData(text);
}

CKSMPParser::CKSMPParser(const char* nameFrom, const char* nameTo, const char* command)
{
    SetHeader(nameFrom ? nameFrom : "", nameTo ? nameTo : "", command ? command : "");
}

CKSMPParser::CKSMPParser(const CKSMPParser& other) { Clone(&other); }

CKSMPParser& CKSMPParser::operator=(const CKSMPParser& other)
{
    Clone(&other);
    return *this;
}

CKSMPParser::~CKSMPParser() = default;

void CKSMPParser::SetHeader(std::string_view nameFrom, std::string_view nameTo, std::string_view command)
{
    m_nameFrom = fw::ToLower(nameFrom);
    m_nameTo = fw::ToLower(nameTo);
    m_command = fw::ToLower(command);
}

void CKSMPParser::Reset()
{
    m_nameFrom.clear();
    m_nameTo.clear();
    m_command.clear();
    m_return.clear();
    m_fields.clear();
}

void CKSMPParser::Clone(const CKSMPParser* other)
{
    if (other == this) return;
    Reset();
    if (!other) return;
    m_nameFrom = other->m_nameFrom;
    m_nameTo = other->m_nameTo;
    m_command = other->m_command;
    m_return = other->m_return;
    m_fields = other->m_fields;
}

void CKSMPParser::SetReturnInt(int value) { m_return = std::to_string(value); }

void CKSMPParser::SetReturnDWORD(std::uint32_t value) { m_return = std::to_string(value); }

void CKSMPParser::SetReturnString(const char* value)
{
    m_return.clear();
    // The return value sits between '.' and '?' in the text form.
    for (const char* p = value; p && *p; ++p)
        if (*p != '?' && *p != '.') m_return += *p;
}

int CKSMPParser::GetReturnInt() const { return ksmp::ReadSigned(m_return); }

std::uint32_t CKSMPParser::GetReturnDWORD() const { return ksmp::ReadUnsigned(m_return); }

std::string CKSMPParser::IndexName(int index)
{
    char name[16] = {'#'};
    return std::string(name, std::to_chars(name + 1, name + sizeof name, index).ptr);
}

void CKSMPParser::StoreField(std::string_view name, std::string_view data)
{
    m_fields.insert_or_assign(fw::ToLower(name), std::string(data));
}

void CKSMPParser::StoreReusing(FieldMap& spare, std::string_view name, std::string_view data)
{
    if (spare.empty()) {
        StoreField(name, data);
        return;
    }
    // A message parsed again and again keeps its field buffers instead of reallocating them.
    auto node = spare.extract(spare.begin());
    node.key().assign(name);
    fw::ToLowerInPlace(node.key());
    node.mapped().assign(data);
    const auto result = m_fields.insert(std::move(node));
    if (!result.inserted) result.position->second.assign(data);
}

const std::string* CKSMPParser::FindField(std::string_view name) const
{
    const auto it = m_fields.find(fw::ToLower(name));
    return it == m_fields.end() ? nullptr : &it->second;
}

void CKSMPParser::SetInt(std::string_view name, int value) { StoreField(name, std::to_string(value)); }

void CKSMPParser::SetDWORD(std::string_view name, std::uint32_t value)
{
    StoreField(name, std::to_string(value));
}

void CKSMPParser::SetString(std::string_view name, const char* value)
{
    if (!value || !*value)
        DelData(name);
    else
        StoreField(name, value);
}

void CKSMPParser::SetData(std::string_view name, const char* data, int length)
{
    StoreField(name, (data && length > 0) ? std::string_view(data, static_cast<std::size_t>(length))
                                          : std::string_view());
}

void CKSMPParser::SetKSMPParser(std::string_view name, const CKSMPParser* message)
{
    if (!message) return;
    std::string text = message->GetPacketText();
    text.push_back('\0');  // the stored length counts the NUL, as the text form reports it
    StoreField(name, text);
}

int CKSMPParser::GetInt(std::string_view name) const
{
    const std::string* field = FindField(name);
    return field ? ksmp::ReadSigned(*field) : 0;
}

std::uint32_t CKSMPParser::GetDWORD(std::string_view name) const
{
    const std::string* field = FindField(name);
    return field ? ksmp::ReadUnsigned(*field) : 0;
}

const char* CKSMPParser::GetString(std::string_view name) const
{
    const std::string* field = FindField(name);
    return field ? field->c_str() : "";
}

const char* CKSMPParser::GetData(std::string_view name, int& length) const
{
    const std::string* field = FindField(name);
    length = field ? static_cast<int>(field->size()) : 0;
    return field ? field->c_str() : "";
}

void CKSMPParser::DelData(std::string_view name) { m_fields.erase(fw::ToLower(name)); }

bool CKSMPParser::HasField(std::string_view name) const { return FindField(name) != nullptr; }

std::size_t CKSMPParser::TextSize() const
{
    std::size_t size = ksmp::kPrefix.size() + m_nameFrom.size() + 1 + m_nameTo.size() + 1 + m_command.size() + 1;
    if (!m_return.empty()) size += 1 + m_return.size();
    bool first = true;
    for (const auto& [name, data] : m_fields) {
        if (name.empty() || data.empty()) continue;
        size += (first ? 0 : 1) + name.size() + 1 + ksmp::DigitsOf(data.size()) + 1 + data.size();
        first = false;
    }
    return size;
}

void CKSMPParser::WriteText(char* out) const
{
    auto put = [&out](std::string_view bytes) {
        std::memcpy(out, bytes.data(), bytes.size());
        out += bytes.size();
    };
    put(ksmp::kPrefix);
    put(m_nameFrom);
    *out++ = '/';
    put(m_nameTo);
    *out++ = '/';
    put(m_command);
    if (!m_return.empty()) {
        *out++ = '.';
        put(m_return);
    }
    *out++ = '?';
    bool first = true;
    for (const auto& [name, data] : m_fields) {
        if (name.empty() || data.empty()) continue;
        if (!first) *out++ = '&';
        first = false;
        put(name);
        *out++ = ':';
        out = std::to_chars(out, out + 24, data.size()).ptr;
        *out++ = '=';
        put(data);
    }
}

std::string CKSMPParser::GetPacketText() const
{
    std::string text(TextSize(), '\0');
    WriteText(text.data());
    return text;
}

char* CKSMPParser::newGetPacketData(int& length) const
{
    const std::size_t size = TextSize();
    char* buffer = new char[size + 1];
    WriteText(buffer);
    buffer[size] = '\0';
    length = static_cast<int>(size + 1);
    return buffer;
}

int CKSMPParser::SetPacketData(const char* text)
{
    return SetPacketData(text, text ? std::strlen(text) : 0);
}

int CKSMPParser::SetPacketData(const char* text, std::size_t size)
{
    FieldMap spare;
    spare.swap(m_fields);
    Reset();
    if (!text) return 0;
    m_fields.reserve(spare.size());
    // A NUL ends the text wherever a name or a length is expected; only field data may hold NULs.
    const std::string_view all(text, size);
    std::size_t pos = ksmp::kPrefix.size();
    if (all.substr(0, pos) != ksmp::kPrefix) return 0;

    auto until = [&](char separator) -> std::size_t {
        for (std::size_t i = pos; i < all.size() && all[i] != '\0'; ++i)
            if (all[i] == separator) return i;
        return std::string_view::npos;
    };

    std::size_t end = until('/');
    if (end == std::string_view::npos) return 0;
    m_nameFrom = fw::ToLower(all.substr(pos, end - pos));
    pos = end + 1;

    end = until('/');
    if (end == std::string_view::npos) return 0;
    m_nameTo = fw::ToLower(all.substr(pos, end - pos));
    pos = end + 1;

    end = until('?');
    if (end == std::string_view::npos) return 0;
    const std::string_view commandPart = all.substr(pos, end - pos);
    const std::size_t dot = commandPart.find('.');
    m_command = fw::ToLower(commandPart.substr(0, dot));
    if (dot != std::string_view::npos) m_return = std::string(commandPart.substr(dot + 1));
    pos = end + 1;

    for (;;) {
        end = until(':');
        if (end == std::string_view::npos) return 0;
        const std::string_view name = all.substr(pos, end - pos);
        pos = end + 1;

        end = until('=');
        if (end == std::string_view::npos) return 0;
        const auto declared = ksmp::ReadDecimal(all.substr(pos, end - pos));
        pos = end + 1;
        if (declared.negative && declared.magnitude != 0) return 0;
        if (declared.magnitude > all.size() - pos) return 0;

        const auto length = static_cast<std::size_t>(declared.magnitude);
        StoreReusing(spare, name, all.substr(pos, length));
        pos += length;
        if (pos == all.size() || all[pos] == '\0') return 1;
        ++pos;  // the '&' between fields; its value is not checked
    }
}
