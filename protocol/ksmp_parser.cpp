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
        const bool over = d.magnitude > kCap / 10 || (d.magnitude == kCap / 10 && digit > kCap % 10);
        d.magnitude = over ? kCap : d.magnitude * 10 + digit;
    }
    return d;
}

// The position of the separator from pos on, or npos when the text ends or a NUL comes first:
// a NUL ends the text wherever a name or a length is expected; only field data may hold NULs.
std::size_t Until(std::string_view all, std::size_t pos, char separator)
{
    const void* hit = std::memchr(all.data() + pos, separator, all.size() - pos);
    if (!hit) return std::string_view::npos;
    const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - all.data());
    return std::memchr(all.data() + pos, '\0', at - pos) ? std::string_view::npos : at;
}

constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15u;
constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHigh = 0x8080808080808080u;

// Up to eight bytes from p as one word, the missing high bytes zero. readable is how many bytes
// from p may be read: with eight of them a short tail is one load and a mask.
std::uint64_t LoadWord(const char* p, std::size_t n, std::size_t readable)
{
    std::uint64_t word = 0;
    if (readable >= 8) {
        std::memcpy(&word, p, 8);
        return n >= 8 ? word : word & ((std::uint64_t{1} << (8 * n)) - 1);
    }
    for (std::size_t k = 0; k < n; ++k) word |= std::uint64_t{static_cast<unsigned char>(p[k])} << (8 * k);
    return word;
}

// A mark (the byte's high bit) on each zero byte of v. Only the lowest mark is sure: a borrow can
// mark a byte above a zero one, which does not matter to a search for the first.
std::uint64_t ZeroBytes(std::uint64_t v) { return (v - kOnes) & ~v & kHigh; }

// Each byte from 'A' to 'Z' gains 0x20. Every byte must be below 0x80, so that these sums never
// carry into the next byte.
std::uint64_t LowerAscii(std::uint64_t word)
{
    const std::uint64_t aboveZ = word + (0x7F - 'Z') * kOnes;
    const std::uint64_t fromA = word + (0x80 - 'A') * kOnes;
    return word | (((fromA & ~aboveZ) & kHigh) >> 2);
}

// Names are hashed a word at a time, the last word's missing bytes zero, and the length is mixed
// in last so that trailing zero bytes count; a one-pass reading learns the length only at the
// end. The result is the high half of a last product, which every input bit reaches: the index
// takes its low bits, and names often differ in their last byte only.
std::uint64_t MixWord(std::uint64_t hash, std::uint64_t word)
{
    hash = (hash ^ word) * kMix;
    return hash ^ (hash >> 32);
}

std::uint32_t FinishHash(std::uint64_t hash, std::size_t size)
{
    return static_cast<std::uint32_t>(((hash ^ size) * kMix) >> 32);
}

std::uint32_t NameHash(std::string_view lowered)
{
    std::uint64_t hash = 0;
    for (std::size_t i = 0; i < lowered.size(); i += 8) {
        const std::size_t left = lowered.size() - i;
        hash = MixWord(hash, LoadWord(lowered.data() + i, left, left));
    }
    return FinishHash(hash, lowered.size());
}

// Stores part lower-cased into out and returns the hash of the result; readable is how many
// bytes from part's start may be read (at least its size). ASCII text is lowered a word at a time;
// text with code page bytes goes through the double-byte-aware lowering, which leaves the second
// byte of a double-byte character alone.
std::uint32_t StoreLower(std::string& out, std::string_view part, std::size_t readable)
{
    out.resize(part.size());
    char* o = out.data();
    std::uint64_t hash = 0;
    for (std::size_t i = 0; i < part.size(); i += 8) {
        const std::size_t n = part.size() - i < 8 ? part.size() - i : 8;
        const std::uint64_t word = LoadWord(part.data() + i, n, readable - i);
        if (word & kHigh) {
            out.assign(part);
            fw::ToLowerInPlace(out);
            return NameHash(out);
        }
        const std::uint64_t lowered = LowerAscii(word);
        std::memcpy(o + i, &lowered, n);
        hash = MixWord(hash, lowered);
    }
    return FinishHash(hash, part.size());
}

// Copies n bytes, at most 64, with a few loads and stores (overlapping when n is not a multiple
// of their width) instead of a call: names are short, and a call costs more than the copy.
inline void CopyShort(char* to, const char* from, std::size_t n)
{
    if (n >= 8) {
        std::uint64_t word;
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            std::memcpy(&word, from + i, 8);
            std::memcpy(to + i, &word, 8);
        }
        std::memcpy(&word, from + n - 8, 8);
        std::memcpy(to + n - 8, &word, 8);
    } else if (n >= 4) {
        std::uint32_t word;
        std::memcpy(&word, from, 4);
        std::memcpy(to, &word, 4);
        std::memcpy(&word, from + n - 4, 4);
        std::memcpy(to + n - 4, &word, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

// The longest name read in one pass; longer names, and names with code page bytes, are found
// first and lowered after.
constexpr std::size_t kScanLimit = 64;

struct ScannedName {
    std::size_t end = std::string_view::npos;  // where the stop byte is; npos: the text ended or a NUL came first
    std::size_t size = 0;
    std::uint32_t hash = 0;
    bool unread = false;  // not plain ASCII, or too long: left for the two-pass reading
};

// Reads the name from pos up to the first of two stop bytes a word at a time, finding its end,
// lowering it into out (room for kScanLimit bytes) and hashing it as NameHash does, in one pass.
// Never reads past the text.
[[gnu::always_inline]] inline ScannedName ScanName(std::string_view all, std::size_t pos, char stop, char otherStop,
                                                   char* out)
{
    ScannedName name;
    const std::uint64_t stops = kOnes * static_cast<unsigned char>(stop);
    const std::uint64_t otherStops = kOnes * static_cast<unsigned char>(otherStop);
    std::uint64_t hash = 0;
    for (std::size_t i = 0; i < kScanLimit; i += 8) {
        if (pos + i >= all.size()) return name;
        const std::size_t readable = all.size() - pos - i;
        // Bytes past the text read as zero, so the text's end stops the name as a NUL does.
        const std::uint64_t word = LoadWord(all.data() + pos + i, readable < 8 ? readable : 8, readable);
        const std::uint64_t nuls = ZeroBytes(word);
        std::uint64_t marks = nuls | ZeroBytes(word ^ stops);
        if (otherStop != stop) marks |= ZeroBytes(word ^ otherStops);
        if (marks == 0) {
            if (word & kHigh) break;
            const std::uint64_t lowered = LowerAscii(word);
            std::memcpy(out + i, &lowered, 8);
            hash = MixWord(hash, lowered);
            continue;
        }
        // The first mark is a true one, and a NUL's mark is never also a stop's.
        const std::uint64_t first = marks & (0 - marks);
        if (first & nuls) return name;
        // The bytes before the stop; those after it may be anything and are dropped.
        const std::uint64_t before = word & ((first >> 7) - 1);
        if (before & kHigh) break;
        const std::size_t at = i + static_cast<std::size_t>(__builtin_ctzll(first)) / 8;
        if (at > i) {
            const std::uint64_t lowered = LowerAscii(before);
            std::memcpy(out + i, &lowered, 8);
            hash = MixWord(hash, lowered);
        }
        name.end = pos + at;
        name.size = at;
        name.hash = FinishHash(hash, at);
        return name;
    }
    name.unread = true;
    return name;
}

// Puts n bytes of scanned into out.
inline void StoreScanned(std::string& out, const char* scanned, std::size_t n)
{
    if (out.size() != n) out.resize(n);
    CopyShort(out.data(), scanned, n);
}

// Reads the name from pos up to the separator into out, lower-cased, and its hash. Returns the
// separator's position, or npos when the text ends or a NUL comes first (out then unchanged).
[[gnu::always_inline]] inline std::size_t ReadName(std::string& out, std::uint32_t& hash, std::string_view all,
                                                   std::size_t pos, char separator)
{
    char scanned[kScanLimit];
    const ScannedName name = ScanName(all, pos, separator, separator, scanned);
    if (!name.unread) {
        if (name.end != std::string_view::npos) {
            StoreScanned(out, scanned, name.size);
            hash = name.hash;
        }
        return name.end;
    }
    const std::size_t end = Until(all, pos, separator);
    if (end != std::string_view::npos) hash = StoreLower(out, all.substr(pos, end - pos), all.size() - pos);
    return end;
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
    ClearFields(false);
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
    // Copied in table order, so that the index's positions hold for the copy.
    m_fields.reserve(other->m_count);
    for (std::size_t i = 0; i < other->m_count; ++i) m_fields.push_back(std::make_unique<Field>(*other->m_fields[i]));
    m_count = other->m_count;
    m_index = other->m_index;
}

void CKSMPParser::ClearFields(bool keepBlocks)
{
    if (!keepBlocks) {
        m_fields.clear();
        m_index.clear();
        m_index.shrink_to_fit();
    } else if (m_index.size() > 4 * std::max<std::size_t>(m_count, 16)) {
        // An index grown for a far larger message is not swept on every parse after it.
        m_index.clear();
        m_index.shrink_to_fit();
    } else if (!m_index.empty()) {
        std::memset(static_cast<void*>(m_index.data()), 0, m_index.size() * sizeof(Slot));
    }
    m_count = 0;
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

[[gnu::always_inline]] inline std::size_t CKSMPParser::Probe(std::string_view lowered, std::uint32_t hash) const
{
    const std::size_t mask = m_index.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_index[i];
        if (slot.entry == 0 || (slot.hash == hash && m_fields[slot.entry - 1]->name == lowered)) return i;
    }
}

[[gnu::always_inline]] inline void CKSMPParser::Reserve(std::size_t count)
{
    if (count * 2 > m_index.size()) Grow(count);
}

void CKSMPParser::Grow(std::size_t count)
{
    std::size_t size = m_index.empty() ? 16 : m_index.size() * 2;
    while (size < count * 2) size *= 2;
    std::vector<Slot> old(size);
    old.swap(m_index);
    const std::size_t mask = size - 1;
    for (const Slot& slot : old) {
        if (slot.entry == 0) continue;
        std::size_t i = slot.hash & mask;
        while (m_index[i].entry != 0) i = (i + 1) & mask;
        m_index[i] = slot;
    }
}

[[gnu::always_inline]] inline CKSMPParser::Field& CKSMPParser::Spare()
{
    if (m_count == m_fields.size()) AddBlock();
    return *m_fields[m_count];
}

void CKSMPParser::AddBlock()
{
    // Most messages have a few fields: room for eight at once instead of growing 1, 2, 4, 8.
    if (m_fields.capacity() == 0) m_fields.reserve(8);
    m_fields.push_back(std::make_unique<Field>());
}

[[gnu::always_inline]] inline CKSMPParser::Field& CKSMPParser::PlaceSpare(std::uint32_t hash)
{
    Reserve(m_count + 1);
    Field& spare = *m_fields[m_count];
    const std::size_t at = Probe(spare.name, hash);
    if (m_index[at].entry != 0) return *m_fields[m_index[at].entry - 1];
    m_index[at] = {static_cast<std::uint32_t>(m_count + 1), hash};
    ++m_count;
    return spare;
}

void CKSMPParser::StoreField(std::string_view name, std::string_view data)
{
    // Both are copied before the table changes: either may point into this message.
    std::string key = fw::ToLower(name);
    std::string value(data);
    const std::uint32_t hash = ksmp::NameHash(key);
    Spare().name = std::move(key);
    PlaceSpare(hash).data = std::move(value);
}

const std::string* CKSMPParser::FindField(std::string_view name) const
{
    if (m_count == 0) return nullptr;
    const std::string key = fw::ToLower(name);
    const Slot& slot = m_index[Probe(key, ksmp::NameHash(key))];
    return slot.entry == 0 ? nullptr : &m_fields[slot.entry - 1]->data;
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

void CKSMPParser::DelData(std::string_view name)
{
    if (m_count == 0) return;
    const std::string key = fw::ToLower(name);
    std::size_t hole = Probe(key, ksmp::NameHash(key));
    if (m_index[hole].entry == 0) return;
    const std::size_t position = m_index[hole].entry - 1;
    // Backward-shift deletion: a later slot of the same run moves into the hole when its home
    // slot is not after the hole, so that no probe stops short of it.
    const std::size_t mask = m_index.size() - 1;
    for (std::size_t next = (hole + 1) & mask; m_index[next].entry != 0; next = (next + 1) & mask) {
        const std::size_t home = m_index[next].hash & mask;
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            m_index[hole] = m_index[next];
            hole = next;
        }
    }
    m_index[hole] = Slot{};
    // The last field takes the freed position; only its table entry moves, not its block.
    const std::size_t last = m_count - 1;
    if (position != last) {
        const std::string& moved = m_fields[last]->name;
        m_index[Probe(moved, ksmp::NameHash(moved))].entry = static_cast<std::uint32_t>(position + 1);
        std::swap(m_fields[position], m_fields[last]);
    }
    m_fields.erase(m_fields.begin() + static_cast<std::ptrdiff_t>(last));
    --m_count;
}

bool CKSMPParser::HasField(std::string_view name) const { return FindField(name) != nullptr; }

std::size_t CKSMPParser::TextSize() const
{
    std::size_t size = ksmp::kPrefix.size() + m_nameFrom.size() + 1 + m_nameTo.size() + 1 + m_command.size() + 1;
    if (!m_return.empty()) size += 1 + m_return.size();
    bool first = true;
    for (std::size_t i = 0; i < m_count; ++i) {
        const auto& [name, data] = *m_fields[i];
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
    for (std::size_t i = 0; i < m_count; ++i) {
        const auto& [name, data] = *m_fields[i];
        if (name.empty() || data.empty()) continue;
        if (!first) *out++ = '&';
        first = false;
        if (name.size() <= ksmp::kScanLimit) {
            ksmp::CopyShort(out, name.data(), name.size());
            out += name.size();
        } else {
            put(name);
        }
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
    if (!text) {
        Reset();
        return 0;
    }
    // A text held by this message itself (a nested message kept in one of its fields) would be
    // overwritten while it is read: it is parsed from a copy.
    const auto at = reinterpret_cast<std::uintptr_t>(text);
    const auto inside = [at](const std::string& s) {
        return at - reinterpret_cast<std::uintptr_t>(s.data()) < s.size();
    };
    bool own = inside(m_nameFrom) || inside(m_nameTo) || inside(m_command) || inside(m_return);
    for (std::size_t i = 0; i < m_fields.size() && !own; ++i) own = inside(m_fields[i]->data) || inside(m_fields[i]->name);
    if (own) {
        const std::string copy(text, size);
        return SetPacketData(copy.data(), copy.size());
    }

    m_nameFrom.clear();
    m_nameTo.clear();
    m_command.clear();
    m_return.clear();
    // The field blocks stay for this parse to fill again; those it does not use go after it.
    ClearFields(true);
    const int result = Parse(std::string_view(text, size));
    m_fields.resize(m_count);
    return result;
}

int CKSMPParser::Parse(std::string_view all)
{
    std::size_t pos = ksmp::kPrefix.size();
    if (all.substr(0, pos) != ksmp::kPrefix) return 0;

    std::uint32_t hash = 0;
    std::size_t end = ksmp::ReadName(m_nameFrom, hash, all, pos, '/');
    if (end == std::string_view::npos) return 0;
    pos = end + 1;

    end = ksmp::ReadName(m_nameTo, hash, all, pos, '/');
    if (end == std::string_view::npos) return 0;
    pos = end + 1;

    // The command runs to the '?', the return value from its first '.' on; neither is stored
    // unless the '?' is there.
    char scanned[ksmp::kScanLimit];
    const ksmp::ScannedName command = ksmp::ScanName(all, pos, '?', '.', scanned);
    if (!command.unread) {
        end = command.end;
        if (end == std::string_view::npos) return 0;
        if (all[end] == '.') {
            const std::size_t mark = ksmp::Until(all, end + 1, '?');
            if (mark == std::string_view::npos) return 0;
            m_return.assign(all.substr(end + 1, mark - end - 1));
            end = mark;
        }
        ksmp::StoreScanned(m_command, scanned, command.size);
    } else {
        end = ksmp::Until(all, pos, '?');
        if (end == std::string_view::npos) return 0;
        const std::string_view commandPart = all.substr(pos, end - pos);
        const std::size_t dot = commandPart.find('.');
        ksmp::StoreLower(m_command, commandPart.substr(0, dot), all.size() - pos);
        if (dot != std::string_view::npos) m_return.assign(commandPart.substr(dot + 1));
    }
    pos = end + 1;

    for (;;) {
        // The name goes into the spare block; the data, once its length holds, into whichever
        // field has that name.
        end = ksmp::ReadName(Spare().name, hash, all, pos, ':');
        if (end == std::string_view::npos) return 0;
        pos = end + 1;

        // Plain digits right before the '=' are read at once; anything else (white space, a
        // sign, a run of digits that could pass the cap) takes the general decimal reading.
        ksmp::Decimal declared;
        std::size_t digit = pos;
        std::uint64_t quick = 0;
        while (digit < all.size() && digit - pos < 18 && all[digit] >= '0' && all[digit] <= '9')
            quick = quick * 10 + static_cast<unsigned>(all[digit++] - '0');
        if (digit > pos && digit < all.size() && all[digit] == '=') {
            end = digit;
            declared.magnitude = quick;
        } else {
            end = ksmp::Until(all, pos, '=');
            if (end == std::string_view::npos) return 0;
            declared = ksmp::ReadDecimal(all.substr(pos, end - pos));
        }
        pos = end + 1;
        if (declared.negative && declared.magnitude != 0) return 0;
        if (declared.magnitude > all.size() - pos) return 0;

        const auto length = static_cast<std::size_t>(declared.magnitude);
        std::string& data = PlaceSpare(hash).data;
        // A reused block whose data has this length already takes the bytes without a reshape.
        if (data.size() == length)
            std::memcpy(data.data(), all.data() + pos, length);
        else
            data.assign(all.data() + pos, length);
        pos += length;
        if (pos == all.size() || all[pos] == '\0') return 1;
        ++pos;  // the '&' between fields; its value is not checked
    }
}
