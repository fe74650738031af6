// Reading and writing the text form of a settings store.
#include "common/store_text.h"

#include "framework/cp949.h"

namespace kcommon {

namespace {

// With name true, "=", "[", "]" and ";" are also escaped, since in a name they would end a key or
// a section or start a comment: the key "a=b" is written "a\=b". Values need only "\\", "\n" and
// "\r", because a value runs to the end of its line.
void Escape(std::string& out, std::string_view text, bool name)
{
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '=': case '[': case ']': case ';':
            if (name) out += '\\';
            out += c;
            break;
        default: out += c;
        }
    }
}

// Unescapes text up to (not including) the first unescaped stop character; pos is left at it.
bool Unescape(std::string_view line, std::size_t& pos, char stop, std::string& out)
{
    out.clear();
    // For values, stop is "\n", which never occurs in a line that Parse cut at newlines, so the
    // value runs to the line's end.
    while (pos < line.size() && line[pos] != stop) {
        char c = line[pos++];
        // A NUL byte, an unknown escape or a backslash at the very end refuses the whole text.
        if (c == '\0') return false;
        if (c == '\\') {
            if (pos >= line.size()) return false;
            const char e = line[pos++];
            switch (e) {
            case '\\': c = '\\'; break;
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case '=': case '[': case ']': case ';': c = e; break;
            default: return false;
            }
        }
        out += c;
    }
    return true;
}

}  // namespace

// Returns the first section whose name matches with case ignored; Parse and Set never create a
// second one with the same name.
StoreData::Section* StoreData::FindSection(std::string_view name)
{
    for (Section& s : m_sections)
        if (fw::EqualsNoCase(s.name, name)) return &s;
    return nullptr;
}

const std::string* StoreData::Find(std::string_view section, std::string_view key) const
{
    for (const Section& s : m_sections) {
        if (!fw::EqualsNoCase(s.name, section)) continue;
        for (const auto& [k, v] : s.keys)
            if (fw::EqualsNoCase(k, key)) return &v;
    }
    return nullptr;
}

void StoreData::Set(std::string_view section, std::string_view key, std::string_view value)
{
    Section* s = FindSection(section);
    // A new section is appended, so sections keep the order in which they first appeared.
    if (!s) s = &m_sections.emplace_back(Section{std::string(section), {}});
    for (auto& [k, v] : s->keys) {
        if (fw::EqualsNoCase(k, key)) {
            // An existing key keeps its own spelling and only its value changes: Set with "VOLUME"
            // and "5" over "Volume=3" gives "Volume=5".
            v.assign(value);
            return;
        }
    }
    s->keys.emplace_back(std::string(key), std::string(value));
}

bool StoreData::Parse(std::string_view text)
{
    // Cleared first, so each parse starts from nothing; on a refused text the store holds the
    // lines read before the bad one.
    m_sections.clear();
    if (text.size() > kMaxStoreBytes) return false;
    Section* current = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // The "\r" is stripped, so files with CRLF line endings parse the same as files with LF.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view trimmed = fw::Trim(line);
        // The comment check runs on the trimmed line, so indented ";" lines are comments too; a
        // key starting with ";" survives because Escape writes it as "\;".
        if (trimmed.empty() || trimmed.front() == ';') continue;
        std::string name;
        std::size_t pos = 0;
        if (trimmed.front() == '[') {
            pos = 1;
            // The "]" must be the last character of the trimmed line, so "[Main] x" is refused;
            // "[]" is accepted as a section with an empty name.
            if (!Unescape(trimmed, pos, ']', name) || pos + 1 != trimmed.size()) return false;
            current = FindSection(name);
            // A repeated header reopens the earlier section, and its keys merge into it.
            if (!current) current = &m_sections.emplace_back(Section{name, {}});
            continue;
        }
        if (!current) return false;
        // The key is read from the untrimmed line and trimmed afterwards, while the value keeps
        // its spaces: "Key = v " gives the key "Key" and the value " v ". A line without "=" is
        // refused.
        if (!Unescape(line, pos, '=', name) || pos >= line.size()) return false;
        ++pos;
        std::string value;
        if (!Unescape(line, pos, '\n', value)) return false;
        const std::string key(fw::Trim(name));
        if (key.empty()) return false;
        // Through Set, a key repeated within a section keeps its first spelling and takes the last
        // value.
        Set(current->name, key, value);
    }
    return true;
}

std::string StoreData::Serialize() const
{
    // Parse skips this comment line, so a load followed by a save does not pile up headers.
    std::string out = "; Kelvara settings store\r\n";
    for (const Section& s : m_sections) {
        out += '[';
        Escape(out, s.name, true);
        out += "]\r\n";
        for (const auto& [k, v] : s.keys) {
            Escape(out, k, true);
            out += '=';
            Escape(out, v, false);
            out += "\r\n";
        }
    }
    return out;
}

}  // namespace kcommon
