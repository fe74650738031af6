// The browser watcher's matching rules: which addresses are web pages, the word "password", the
// domains tried for a login and which inputs take the user id and the password.
#include <gtest/gtest.h>

#include "autologin/browser_rules.h"

namespace {

using autologin::InputKind;

// The scheme must open the address: a web address buried in the query or fragment of a file,
// about, res or javascript address does not count, nor does one after a leading space; ftp counts,
// and the scheme's case does not matter.
TEST(BrowserRules, OnlyAddressesBeginningWithAWebSchemeAreFilled)
{
    const struct {
        const char* address;
        bool web;
    } cases[] = {
        {"http://bank.com/login", true},
        {"HTTPS://bank.com/", true},
        {"ftp://files.bank.com/", true},
        {"file:///C:/a.htm?u=http://bank.com", false},
        {"about:blank#https://bank.com", false},
        {"res://ieframe.dll/navcancl.htm#http://bank.com", false},
        {"javascript:'http:'", false},
        {" http://bank.com", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(autologin::IsWebAddress(c.address), c.web) << c.address;
}

// The word must stand whole: split by a quote and a space, or cut short, it is not found.
TEST(BrowserRules, PasswordWordInAnyCaseAtCharacterBoundaries)
{
    EXPECT_TRUE(autologin::MentionsPasswordWord("<input type=\"PassWord\">"));
    // Non-ASCII bytes before the word, set apart by a space, do not hide it.
    EXPECT_TRUE(autologin::MentionsPasswordWord("\xBA\xF1\xB9\xD0\xB9\xF8\xC8\xA3 password"));
    EXPECT_FALSE(autologin::MentionsPasswordWord("<input type=\"pass\"> word"));
    EXPECT_FALSE(autologin::MentionsPasswordWord("passwor"));
    // A double-byte character whose second byte is 'p' followed by "assword" is no such word.
    EXPECT_FALSE(autologin::MentionsPasswordWord("\xB0\x70" "assword"));
}

TEST(BrowserRules, FourDomainTriesInOrder)
{
    using Tries = std::vector<std::string>;
    EXPECT_EQ(autologin::LoginDomainTries("http://a.b.c/login?x=1"), (Tries{"a.b.c", "www.a.b.c", "www.b.c", "b.c"}));
    // A host that already starts with www gives a repeated try, which is kept in place so the
    // order stays fixed.
    EXPECT_EQ(autologin::LoginDomainTries("https://WWW.Bank.com:8443/"),
              (Tries{"www.bank.com", "www.www.bank.com", "www.bank.com", "bank.com"}));
    // A one-label host has no parent, so it gets only two tries.
    EXPECT_EQ(autologin::LoginDomainTries("http://intranet/"), (Tries{"intranet", "www.intranet"}));
}

// Any type not listed as other, including empty and unknown ones, is text; password matches in any
// case, and search counts as other, not text.
TEST(BrowserRules, InputTypes)
{
    const struct {
        const char* type;
        InputKind kind;
    } cases[] = {
        {"text", InputKind::kText},     {"", InputKind::kText},         {"TEXT", InputKind::kText},
        {"email", InputKind::kText},    {"tel", InputKind::kText},      {"number", InputKind::kText},
        {"unknown", InputKind::kText},  {"password", InputKind::kPassword}, {"Password", InputKind::kPassword},
        {"hidden", InputKind::kOther},  {"HIDDEN", InputKind::kOther},  {"submit", InputKind::kOther},
        {"checkbox", InputKind::kOther}, {"image", InputKind::kOther},  {"search", InputKind::kOther},
    };
    for (const auto& c : cases) EXPECT_EQ(autologin::ClassifyInputType(c.type), c.kind) << c.type;
}

// Fields are indices into the inputs, or nullopt when none fits; a password is chosen only after a
// user field and only in a password-type input whose name the rules accept, and only the first
// such pair is used.
TEST(BrowserRules, FieldChoice)
{
    using Inputs = std::vector<autologin::InputFacts>;
    const struct {
        const char* what;
        Inputs inputs;
        std::optional<std::size_t> user, password;
    } cases[] = {
        {"login_id then login_pw", {{"login_id", "text"}, {"login_pw", "password"}}, 0, 1},
        {"names in any case", {{"USERNAME", "text"}, {"PassWd", "password"}}, 0, 1},
        {"password before any user field is left", {{"passwd", "password"}, {"userid", "text"}}, 1, std::nullopt},
        {"a password field named secret is never filled", {{"userid", "text"}, {"secret", "password"}}, 0, std::nullopt},
        {"no user field, no password", {{"email", "text"}, {"pass", "password"}}, std::nullopt, std::nullopt},
        {"hidden inputs are never filled", {{"login_type", "hidden"}, {"id", "text"}, {"encpw", "hidden"}, {"pw", "password"}}, 1, 3},
        {"the password goes only into a password input",
         {{"user_id", "text"}, {"company", "text"}, {"page", "text"}, {"param", "search"}, {"user_pw", "password"}}, 0, 4},
        {"a password input is no user field", {{"user_password", "password"}, {"user", "text"}, {"pass", "password"}}, 1, 2},
        {"only the first pair", {{"id", "text"}, {"pw", "password"}, {"id2", "text"}, {"pw2", "password"}}, 0, 1},
        {"buttons and check boxes are skipped", {{"login", "submit"}, {"keep_login", "checkbox"}, {"login", ""}}, 2, std::nullopt},
    };
    // In the last case the third input has an empty type, so it counts as text and index 2 becomes
    // the user field.
    for (const auto& c : cases) {
        const autologin::LoginFields fields = autologin::ChooseLoginFields(c.inputs);
        EXPECT_EQ(fields.user, c.user) << c.what;
        EXPECT_EQ(fields.password, c.password) << c.what;
    }
}

}  // namespace
