// Filling stored logins into pages (see browser_fill.h).
#include "autologin/browser_fill.h"

namespace autologin {
namespace {

// Frames nest rarely more than a few levels, and a page holds a few frames. A hostile page that
// frames itself, or nests many frames in many frames, must not make the walk endless.
constexpr int kMaxFrameDepth = 8;
constexpr int kMaxFrameDocuments = 256;

// Fills this document, then walks its frames depth first. A document is filled only when its login
// has a user id and its body mentions the password word. A document at depth kMaxFrameDepth is
// still filled, but its frames are not visited. framesLeft is shared by reference across siblings
// and descendants, so the frame budget covers the whole walk, not each level.
int FillWithFrames(PageDocument& document, const StoredLogin& login, const DomainLookup& lookup, int depth,
                   int& framesLeft)
{
    int filled = 0;
    std::string html;
    if (!login.userid.empty() && document.BodyHtml(html) && MentionsPasswordWord(html) &&
        FillInputs(document, login))
        ++filled;
    if (depth >= kMaxFrameDepth) return filled;
    for (const std::unique_ptr<PageDocument>& frame : document.Frames()) {
        // The budget is spent before each frame is visited, so only the first kMaxFrameDocuments
        // frames in depth-first order are walked. The top document is never counted.
        if (framesLeft-- <= 0) break;
        StoredLogin frameLogin;
        const std::string address = frame->Url();
        // A frame whose address is not a web address keeps an empty login, so it is not filled.
        // Its own frames are still walked, each with a lookup for its own address.
        if (IsWebAddress(address)) FindLoginForAddress(address, lookup, frameLogin);
        filled += FillWithFrames(*frame, frameLogin, lookup, depth + 1, framesLeft);
    }
    return filled;
}

}  // namespace

// Only the first domain that the lookup answers is used. When no domain is found, login is
// emptied, so the caller never sees a previous value.
bool FindLoginForAddress(const std::string& address, const DomainLookup& lookup, StoredLogin& login)
{
    for (const std::string& domain : LoginDomainTries(address))
        if (lookup(domain, login)) return true;
    login = {};
    return false;
}

bool FillInputs(PageDocument& document, const StoredLogin& login)
{
    if (login.userid.empty()) return false;
    // Names and types are read in the same order as inputs, so facts[i] describes inputs[i]. The
    // indices that ChooseLoginFields returns therefore address inputs directly.
    std::vector<std::unique_ptr<PageInput>> inputs = document.Inputs();
    std::vector<std::string> names, types;
    names.reserve(inputs.size());
    types.reserve(inputs.size());
    for (const std::unique_ptr<PageInput>& input : inputs) {
        names.push_back(input->Name());
        types.push_back(input->Type());
    }
    std::vector<InputFacts> facts;
    facts.reserve(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) facts.push_back({names[i], types[i]});
    const LoginFields fields = ChooseLoginFields(facts);
    // The password is written only after the user id was written. A failed password write does not
    // change the result.
    if (!fields.user || !inputs[*fields.user]->SetValue(login.userid)) return false;
    if (fields.password) inputs[*fields.password]->SetValue(login.passwd);
    return true;
}

bool FillFinishedPage(PageDocument* document, const std::string& address, const DomainLookup& lookup,
                      StoredLogin& sinkLogin)
{
    if (!IsWebAddress(address) || document == nullptr) return false;
    std::string html;
    // A document without a body skips the password-word test and keeps sinkLogin until the lookup
    // below overwrites or empties it.
    if (document->BodyHtml(html)) {
        if (!MentionsPasswordWord(html)) return false;
        sinkLogin = {};
    }
    if (!FindLoginForAddress(address, lookup, sinkLogin)) return false;
    return FillInputs(*document, sinkLogin);
}

int FillScannedPage(PageDocument* document, const std::string& address, const DomainLookup& lookup)
{
    if (!IsWebAddress(address)) return 0;
    StoredLogin login;
    // The lookup runs before the null check, so a null document still costs the bus requests.
    if (!FindLoginForAddress(address, lookup, login) || document == nullptr) return 0;
    int framesLeft = kMaxFrameDocuments;
    return FillWithFrames(*document, login, lookup, 0, framesLeft);
}

}  // namespace autologin
