// Script lines and attribute values.
#include "draw/script_text.h"

#include <cctype>
#include <climits>
#include <cstdint>

namespace draw {

namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The comma-separated fields of a value, empty fields included.
std::vector<std::string_view> Fields(std::string_view value)
{
    // Every comma splits, so "1,,3" yields "1", "" and "3", and an empty value yields one empty
    // field; a value with no comma is a single field.
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t comma = value.find(',');
        fields.push_back(value.substr(0, comma));
        if (comma == std::string_view::npos) return fields;
        value.remove_prefix(comma + 1);
    }
}

// Saturates a 64-bit sum or negated magnitude to int, so out-of-range edges and numbers pin at
// INT_MAX or INT_MIN instead of wrapping.
int Clamp(std::int64_t value)
{
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

std::vector<std::string> SplitScriptLines(std::string_view script)
{
    std::vector<std::string> lines;
    for (;;) {
        // Only the CR LF pair ends a line: "A\nB" stays one line. An empty line between two pairs
        // is kept as an empty string, which ClassifyLine then ignores.
        const int end = FindNoCase(script, "\r\n");
        if (end < 0) break;
        lines.emplace_back(script.substr(0, static_cast<std::size_t>(end)));
        script.remove_prefix(static_cast<std::size_t>(end) + 2);
    }
    if (!script.empty()) lines.emplace_back(script);
    return lines;
}

std::string_view TrimLine(std::string_view line)
{
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    return line;
}

bool FindKeyword(std::string_view line, std::string_view& keyword)
{
    const int equals = FindNoCase(line, "=");
    if (equals < 0) return false;
    // The keyword keeps any blanks before "=": "BOX =" gives "BOX ".
    keyword = line.substr(0, static_cast<std::size_t>(equals));
    return true;
}

int FindNoCase(std::string_view text, std::string_view pattern)
{
    if (pattern.empty()) return 0;
    // Knuth-Morris-Pratt: failure[i] is the length of the longest proper border of pattern[0..i].
    std::vector<std::size_t> failure(pattern.size(), 0);
    for (std::size_t i = 1, k = 0; i < pattern.size(); ++i) {
        while (k > 0 && Upper(pattern[i]) != Upper(pattern[k])) k = failure[k - 1];
        if (Upper(pattern[i]) == Upper(pattern[k])) ++k;
        failure[i] = k;
    }
    // In the search pass, k counts the matched pattern bytes, and on the last one the match began
    // at i + 1 - k. Finding "\r\n" in "ab\r\n" matches at i = 3 with k = 2 and returns 2.
    for (std::size_t i = 0, k = 0; i < text.size(); ++i) {
        while (k > 0 && Upper(text[i]) != Upper(pattern[k])) k = failure[k - 1];
        if (Upper(text[i]) == Upper(pattern[k])) ++k;
        if (k == pattern.size()) return static_cast<int>(i + 1 - k);
    }
    return -1;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

bool WalkAttributes(std::string_view line,
                    const std::function<bool(std::string_view name, std::string_view value)>& visit)
{
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return true;
    std::string_view rest = line.substr(equals + 1);
    for (;;) {
        const std::size_t open = rest.find('(');
        if (open == std::string_view::npos) return true;
        // Names are not trimmed: in "BOX=ID(3), POS(1,2,3,4)" the names are "ID" and " POS" with
        // values "3" and "1,2,3,4". Commas inside the parentheses stay in the value because the
        // comma search starts after ")".
        const std::string_view name = rest.substr(0, open);
        rest.remove_prefix(open + 1);
        const std::size_t close = rest.find(')');
        const std::string_view value = rest.substr(0, close);
        if (!visit(name, value)) return false;
        // A value with no ")" ran to the line's end, so after visiting it nothing is left to walk.
        if (close == std::string_view::npos) return true;
        rest.remove_prefix(close + 1);
        const std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos) return true;
        rest.remove_prefix(comma + 1);
    }
}

int ReadNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping at INT_MAX + 1 keeps long digit runs from overflowing 64 bits and leaves INT_MIN
        // reachable: "-2147483648" gives INT_MIN, while "2147483648" clamps to INT_MAX.
        if (value > std::int64_t(INT_MAX) + 1) value = std::int64_t(INT_MAX) + 1;  // saturated
    }
    return Clamp(negative ? -value : value);
}

void ReadRect(std::string_view value, Rect& rect)
{
    // Without this, Fields would return one empty field and left would be reset to 0.
    if (value.empty()) return;
    const std::vector<std::string_view> fields = Fields(value);
    if (fields.size() > 0) rect.left = ReadNumber(fields[0]);
    if (fields.size() > 1) rect.top = ReadNumber(fields[1]);
    // Width and height are added in 64 bits to the left and top just read: "10,20,30,40" gives
    // right 40 and bottom 60.
    if (fields.size() > 2) rect.right = Clamp(std::int64_t(rect.left) + ReadNumber(fields[2]));
    if (fields.size() > 3) rect.bottom = Clamp(std::int64_t(rect.top) + ReadNumber(fields[3]));
}

bool ReadColour(std::string_view value, Colour& colour)
{
    if (value.empty()) return false;
    const std::vector<std::string_view> fields = Fields(value);
    int parts[3] = {0, 0, 0};
    for (std::size_t i = 0; i < 3 && i < fields.size(); ++i) parts[i] = ReadNumber(fields[i]);
    // MakeColour keeps the low 8 bits of each part, so "300,0,0" gives red 44.
    colour = MakeColour(parts[0], parts[1], parts[2]);
    return true;
}

Point ReadPoint(std::string_view value)
{
    Point point;
    const std::vector<std::string_view> fields = Fields(value);
    if (fields.size() > 0) point.x = ReadNumber(fields[0]);
    if (fields.size() > 1) point.y = ReadNumber(fields[1]);
    return point;
}

}  // namespace draw
