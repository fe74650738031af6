// The browser side of the watcher's tests: web pages read from HTML files by a small parser of
// our own, with what the watcher reads of them (address, title, body, INPUT elements with name,
// type and value, frames and inline frames) and the values written into them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "autologin/browser_fill.h"

namespace browser_double {

struct HtmlInput {
    std::string name;
    std::string type;  // lower case; "text" when the element names none, as browsers report it
    std::string value;
};

struct HtmlPage {
    std::string url;
    std::string title;
    bool hasBody = false;
    std::string body;  // outer HTML of the body or frameset element
    std::vector<HtmlInput> inputs;
    std::vector<std::string> frameSources;   // FRAME src, document order
    std::vector<std::string> iframeSources;  // IFRAME src, document order
};

HtmlPage ParseHtmlPage(std::string_view html, std::string url);

// Pages by address, read from a folder of HTML files: an address is served by the file named by
// its last path step (query left out). Frames are loaded the same way, once per address.
class PageSet {
public:
    explicit PageSet(std::string folder) : m_folder(std::move(folder)) {}
    // Null when there is no file for the address.
    std::shared_ptr<HtmlPage> Load(const std::string& url);
    // The file of the folder served under an address; null when it cannot be read.
    std::shared_ptr<HtmlPage> LoadFile(const std::string& url, const std::string& file);
    // A page given as text, under an address.
    std::shared_ptr<HtmlPage> Add(const std::string& url, std::string_view html);
    // The frame's absolute address: relative sources are taken from the page's folder.
    static std::string Resolve(const std::string& pageUrl, const std::string& source);

private:
    std::string m_folder;
    std::map<std::string, std::shared_ptr<HtmlPage>> m_pages;
};

// The folder of the HTML fixtures (set by the build).
std::string FixtureFolder();

// A page of the set as the watcher's steps see it; frames come from the same set.
std::unique_ptr<autologin::PageDocument> MakeDocument(PageSet& pages, std::shared_ptr<HtmlPage> page);

// The value of the first input with that name, or "<none>" when there is no such input.
std::string ValueOf(const HtmlPage& page, std::string_view name);

}  // namespace browser_double
