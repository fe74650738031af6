// Command line splitting.
#include "command_line.h"

namespace fw {

namespace {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The program name follows simpler rules: it ends at the closing quote or the first blank,
// and backslashes are plain characters (they are path separators there).
std::size_t ProgramNameEnd(std::string_view s, std::string* name)
{
    std::size_t i = 0;
    if (!s.empty() && s[0] == '"') {
        const std::size_t close = s.find('"', 1);
        const std::size_t end = close == std::string_view::npos ? s.size() : close;
        if (name) name->assign(s.substr(1, end - 1));
        return close == std::string_view::npos ? s.size() : close + 1;
    }
    while (i < s.size() && !IsBlank(s[i])) ++i;
    if (name) name->assign(s.substr(0, i));
    return i;
}

}  // namespace

std::string_view ArgumentText(std::string_view commandLine)
{
    std::size_t i = ProgramNameEnd(commandLine, nullptr);
    while (i < commandLine.size() && IsBlank(commandLine[i])) ++i;
    return commandLine.substr(i);
}

std::vector<std::string> SplitCommandLine(std::string_view commandLine)
{
    std::vector<std::string> out;
    std::string current;
    std::size_t i = ProgramNameEnd(commandLine, &current);
    out.push_back(std::move(current));
    current.clear();

    bool inQuotes = false, inArgument = false;
    while (i < commandLine.size()) {
        const char c = commandLine[i];
        if (IsBlank(c) && !inQuotes) {
            if (inArgument) out.push_back(std::move(current));
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        inArgument = true;
        if (c == '\\') {
            std::size_t n = 0;
            while (i < commandLine.size() && commandLine[i] == '\\') ++n, ++i;
            if (i < commandLine.size() && commandLine[i] == '"') {
                // 2n backslashes + quote: n backslashes and a delimiter; 2n+1: n and a literal quote.
                current.append(n / 2, '\\');
                if (n % 2 == 1) {
                    current += '"';
                    ++i;
                }
            } else {
                current.append(n, '\\');
            }
            continue;
        }
        if (c == '"') {
            // A doubled quote inside quotes is a literal quote.
            if (inQuotes && i + 1 < commandLine.size() && commandLine[i + 1] == '"') {
                current += '"';
                i += 2;
                continue;
            }
            inQuotes = !inQuotes;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    if (inArgument) out.push_back(std::move(current));
    return out;
}

}  // namespace fw
