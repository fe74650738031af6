// The line loop of a draw script.
#include "draw/script_parse.h"

#include "draw/script_text.h"

namespace draw {

LineVerdict ClassifyLine(std::string_view line, Kind& kind)
{
    std::string_view keyword;
    // Trimming here as well lets callers pass raw text; a line with no "=" (blank or comment)
    // makes no object and does not stop the script.
    if (!FindKeyword(TrimLine(line), keyword)) return LineVerdict::Ignore;
    const std::optional<Kind> found = KindOfKeyword(keyword);
    if (!found) return LineVerdict::Reject;
    kind = *found;
    return LineVerdict::Create;
}

int ParseScript(std::string_view script, const CreateObject& create)
{
    for (const std::string& raw : SplitScriptLines(script)) {
        // The copy is writable because CreateObject takes std::string&; kind is only read after
        // ClassifyLine sets it on Create.
        std::string line(TrimLine(raw));
        Kind kind = Kind::Box;
        switch (ClassifyLine(line, kind)) {
        case LineVerdict::Ignore:
            continue;
        case LineVerdict::Reject:
            return 0;
        case LineVerdict::Create:
            if (!create(kind, line)) return 0;
            break;
        }
    }
    return 1;
}

}  // namespace draw
