// What the browser watcher looks at before it fills a page: the address's scheme, the word
// "password" in the page, the domains tried for a stored login, and which inputs take the user id
// and the password. Portable: no browser in it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace autologin {

// Only web pages are filled: the address must begin with "https:", "http:" or "ftp:" (any case).
// An address that merely mentions one of them ("file:///C:/a.htm?u=http://bank.com") is no web page.
bool IsWebAddress(std::string_view address);

// Whether the page's HTML holds the word "password" in any letter case. Matches start only at
// character boundaries of CP949 text, so a trail byte never begins one.
bool MentionsPasswordWord(std::string_view html);

// The domains asked for a stored login, first hit wins: d, "www."+d, and when d has a ".", with r
// the text after its first ".": "www."+r and r. d is the address's domain (kcommon::DomainName).
std::vector<std::string> LoginDomainTries(std::string_view address);

// How an INPUT's type counts for filling. A user id goes only into a text input: no type, an
// unknown type (browsers treat both as text), "text", "email", "tel" or "number". A password goes
// only into a "password" input, so it is never shown in clear in an ordinary field. Hidden
// inputs, buttons, check boxes and the like are never written.
enum class InputKind { kText, kPassword, kOther };
InputKind ClassifyInputType(std::string_view type);

// Name rules (any letter case, anywhere in the name): a user field's name holds "user", "id",
// "name" or "log"; a password field's name holds "pa", "pw" or "ps".
bool LooksLikeUserField(std::string_view name);
bool LooksLikePasswordField(std::string_view name);

struct InputFacts {
    std::string_view name;
    std::string_view type;
};

// The inputs a login goes into, by their index in document order: the first text input with a
// user name, then the first password input with a password name after it. No password field is
// chosen without a user field before it.
struct LoginFields {
    std::optional<std::size_t> user;
    std::optional<std::size_t> password;
};
LoginFields ChooseLoginFields(const std::vector<InputFacts>& inputs);

}  // namespace autologin
