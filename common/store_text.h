// The text form of a settings store: sections of keys with text values, read and written as
//   [Section]
//   Key=Value
// Lines starting with ";" are comments. Names and values are CP949 bytes; a backslash escapes
// what would break a line: \\ \n \r in values, and also \= \[ \] \; in section and key names.
// Names compare ignoring case. A text that does not follow the form is refused as a whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kcommon {

// A store file larger than this is treated as damaged.
constexpr std::size_t kMaxStoreBytes = 1 << 20;

class StoreData {
public:
    const std::string* Find(std::string_view section, std::string_view key) const;
    void Set(std::string_view section, std::string_view key, std::string_view value);
    bool Empty() const { return m_sections.empty(); }

    bool Parse(std::string_view text);
    std::string Serialize() const;

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> keys;
    };
    Section* FindSection(std::string_view name);
    std::vector<Section> m_sections;
};

}  // namespace kcommon
