// Filling stored logins into browser pages: what happens on a finished page and on a page found
// by a full scan, over an abstract view of the page, so that the same steps run against the
// browser's objects and against pages read from files.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "autologin/browser_rules.h"

namespace autologin {

// One INPUT element of a page, in document order.
class PageInput {
public:
    virtual ~PageInput() = default;
    virtual std::string Name() = 0;
    virtual std::string Type() = 0;
    virtual bool SetValue(const std::string& value) = 0;
};

// One document: a top page, a frame's or an inline frame's.
class PageDocument {
public:
    virtual ~PageDocument() = default;
    virtual std::string Url() = 0;
    // False when the document has no body.
    virtual bool BodyHtml(std::string& html) = 0;
    virtual std::vector<std::unique_ptr<PageInput>> Inputs() = 0;
    // The documents of the frames, then of the inline frames.
    virtual std::vector<std::unique_ptr<PageDocument>> Frames() = 0;
};

struct StoredLogin {
    std::string userid;
    std::string passwd;
};

// Asks for the stored login of one domain; false when there is none.
using DomainLookup = std::function<bool(const std::string& domain, StoredLogin& login)>;

// The stored login for an address: the domains of LoginDomainTries in order, first hit wins.
bool FindLoginForAddress(const std::string& address, const DomainLookup& lookup, StoredLogin& login);

// Writes the login into the document's own inputs (never its frames'): the user id into the
// field ChooseLoginFields names, the password into the password field after it. Nothing is
// written when the user id is empty. True when the user id was written.
bool FillInputs(PageDocument& document, const StoredLogin& login);

// A page the browser finished loading (the top page or a frame, each by its own event). The
// sink's login is emptied when the page mentions "password" and then holds what the lookup found.
// True when the page was filled.
bool FillFinishedPage(PageDocument* document, const std::string& address, const DomainLookup& lookup,
                      StoredLogin& sinkLogin);

// A page found by a full scan, with its frames and inline frames walked recursively. A frame is
// filled only with the login stored for its own address: a frame of another site never receives
// the top page's login. At most 8 levels and 256 frame documents are walked. Returns the number
// of documents filled.
int FillScannedPage(PageDocument* document, const std::string& address, const DomainLookup& lookup);

}  // namespace autologin
