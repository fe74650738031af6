// The browser watcher's matching rules (see browser_rules.h).
#include "autologin/browser_rules.h"

#include <array>

#include "common/data_encoding.h"
#include "framework/cp949.h"

namespace autologin {
namespace {

// Only 'A' to 'Z' are folded, so bytes of 0x80 and above (the CP949 lead and trail bytes) pass
// unchanged and can never equal an ASCII letter of a prefix.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix)
{
    // A text shorter than the prefix fails here, before any indexing, so text[i] stays in range.
    if (text.size() < lowerPrefix.size()) return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i)
        if (LowerAscii(text[i]) != lowerPrefix[i]) return false;
    return true;
}

// Case-insensitive search of an ASCII word, starting only at character boundaries.
bool ContainsWordNoCase(std::string_view text, std::string_view lowerWord)
{
    // i moves by fw::CharLength, so it stays on character starts. The condition stops the search
    // once fewer than the word's bytes remain, so an empty text or a too-long word gives false
    // without a comparison.
    for (std::size_t i = 0; i + lowerWord.size() <= text.size(); i += fw::CharLength(text, i))
        if (StartsWithNoCase(text.substr(i), lowerWord)) return true;
    return false;
}

template <std::size_t N>
bool ContainsAnyNoCase(std::string_view text, const std::array<std::string_view, N>& words)
{
    for (std::string_view word : words)
        if (ContainsWordNoCase(text, word)) return true;
    return false;
}

}  // namespace

bool IsWebAddress(std::string_view address)
{
    return StartsWithNoCase(address, "https:") || StartsWithNoCase(address, "http:") ||
           StartsWithNoCase(address, "ftp:");
}

bool MentionsPasswordWord(std::string_view html) { return ContainsWordNoCase(html, "password"); }

std::vector<std::string> LoginDomainTries(std::string_view address)
{
    const std::string domain = kcommon::DomainName(address);
    std::vector<std::string> tries{domain, "www." + domain};
    const std::size_t dot = domain.find('.');
    if (dot != std::string::npos) {
        const std::string rest = domain.substr(dot + 1);
        tries.push_back("www." + rest);
        tries.push_back(rest);
    }
    return tries;
}

InputKind ClassifyInputType(std::string_view type)
{
    // Trimmed first, so " Password " is a password input. An empty or all-space type matches
    // nothing below and ends as kText.
    type = fw::Trim(type);
    if (fw::EqualsNoCase(type, "password")) return InputKind::kPassword;
    static constexpr std::array<std::string_view, 4> kText{"text", "email", "tel", "number"};
    for (std::string_view text : kText)
        if (fw::EqualsNoCase(type, text)) return InputKind::kText;
    // Types a browser shows as something else than a text box; any other type is a text box.
    static constexpr std::array<std::string_view, 17> kOther{
        "hidden", "submit", "button", "reset", "image", "checkbox", "radio", "file", "color",
        "date", "datetime-local", "month", "week", "time", "range", "search", "url"};
    for (std::string_view other : kOther)
        if (fw::EqualsNoCase(type, other)) return InputKind::kOther;
    return InputKind::kText;
}

bool LooksLikeUserField(std::string_view name)
{
    // These are substring tests, so short words also hit longer names: "id" is found in "userid"
    // and in "hidden".
    static constexpr std::array<std::string_view, 4> kWords{"user", "id", "name", "log"};
    return ContainsAnyNoCase(name, kWords);
}

bool LooksLikePasswordField(std::string_view name)
{
    // "pa" also matches names such as "page", which then count as password names.
    static constexpr std::array<std::string_view, 3> kWords{"pa", "pw", "ps"};
    return ContainsAnyNoCase(name, kWords);
}

LoginFields ChooseLoginFields(const std::vector<InputFacts>& inputs)
{
    LoginFields fields;
    // i is shared by both loops. The first loop's ++i runs after the user is set, so the second
    // starts just past it. For [password "pw", text "id", password "pass"], user is 1 and password
    // is 2, and the password input at 0 is never taken.
    std::size_t i = 0;
    for (; i < inputs.size() && !fields.user; ++i)
        if (ClassifyInputType(inputs[i].type) == InputKind::kText && LooksLikeUserField(inputs[i].name))
            fields.user = i;
    for (; fields.user && i < inputs.size(); ++i)
        if (ClassifyInputType(inputs[i].type) == InputKind::kPassword && LooksLikePasswordField(inputs[i].name)) {
            fields.password = i;
            break;
        }
    return fields;
}

}  // namespace autologin
