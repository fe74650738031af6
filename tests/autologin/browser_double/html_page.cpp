// The tests' small HTML parser and page set (see html_page.h).
#include "tests/autologin/browser_double/html_page.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "framework/cp949.h"

namespace browser_double {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// Replaces only the five entities in the table and copies every other byte as it is, in one pass,
// so "&amp;lt;" becomes "&lt;" rather than "<", and "&nbsp;" or "&#60;" stay as written.
std::string DecodeEntities(std::string_view text)
{
    static const std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&quot;", '"'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&#39;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [entity, c] : kEntities)
            if (text.substr(i, entity.size()) == entity) {
                out += c;
                i += entity.size();
                replaced = true;
                break;
            }
        if (!replaced) out += text[i++];
    }
    return out;
}

// One start or end tag as ReadTag found it; ParseHtmlPage uses begin to mark where the body starts
// and end to resume scanning after the tag.
struct Tag {
    std::string name;  // lower case
    bool closing = false;
    std::map<std::string, std::string> attributes;  // names in lower case
    std::size_t begin = 0, end = 0;                 // the tag's text, '<' to after '>'
};

// Reads the tag at html[at] == '<'; false when it is no tag.
bool ReadTag(std::string_view html, std::size_t at, Tag& tag)
{
    std::size_t i = at + 1;
    tag = {};
    tag.begin = at;
    if (i < html.size() && html[i] == '/') {
        tag.closing = true;
        ++i;
    }
    const std::size_t nameStart = i;
    while (i < html.size() && (std::isalnum(static_cast<unsigned char>(html[i])) != 0)) ++i;
    // A '<' not followed by a letter or digit, as in "<!DOCTYPE" or "a < b", is no tag, and the
    // caller moves one byte on.
    if (i == nameStart) return false;
    tag.name = fw::ToLower(html.substr(nameStart, i - nameStart));
    while (i < html.size() && html[i] != '>') {
        // A '/' is skipped like a space, so "<input name=a />" ends without a stray attribute.
        if (IsSpace(html[i]) || html[i] == '/') {
            ++i;
            continue;
        }
        const std::size_t attrStart = i;
        while (i < html.size() && !IsSpace(html[i]) && html[i] != '=' && html[i] != '>') ++i;
        std::string name = fw::ToLower(html.substr(attrStart, i - attrStart));
        while (i < html.size() && IsSpace(html[i])) ++i;
        std::string value;
        // An attribute without '=', such as "checked", is stored with an empty value.
        if (i < html.size() && html[i] == '=') {
            ++i;
            while (i < html.size() && IsSpace(html[i])) ++i;
            if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
                const char quote = html[i++];
                // An unclosed quote takes the rest of the text as the value, and the tag then ends
                // at the end of the text.
                const std::size_t close = html.find(quote, i);
                const std::size_t stop = close == std::string_view::npos ? html.size() : close;
                value = DecodeEntities(html.substr(i, stop - i));
                i = stop == html.size() ? stop : stop + 1;
            } else {
                const std::size_t valueStart = i;
                while (i < html.size() && !IsSpace(html[i]) && html[i] != '>') ++i;
                value = DecodeEntities(html.substr(valueStart, i - valueStart));
            }
        }
        // emplace leaves an existing entry in place, so among duplicate attribute names the first
        // one written wins.
        tag.attributes.emplace(std::move(name), std::move(value));
    }
    // Without a closing '>' the tag runs to the end of the text, which also ends the caller's
    // scan.
    tag.end = i < html.size() ? i + 1 : html.size();
    return true;
}

// A missing attribute and one with an empty value both give "".
std::string Attribute(const Tag& tag, const std::string& name)
{
    const auto found = tag.attributes.find(name);
    return found == tag.attributes.end() ? std::string() : found->second;
}

// Compares without regard to case, so lowerWord must already be lower case; a start past the end,
// or a word longer than what is left, gives npos.
std::size_t FindNoCase(std::string_view html, std::string_view lowerWord, std::size_t from)
{
    for (std::size_t i = from; i + lowerWord.size() <= html.size(); ++i)
        if (fw::EqualsNoCase(html.substr(i, lowerWord.size()), lowerWord)) return i;
    return std::string_view::npos;
}

}  // namespace

// Makes one pass from each '<' to the next, reading tags, skipping comments and the text of
// script, style and title, and collects the first title, the inputs and frame sources in document
// order, and the span of the first body or frameset element.
HtmlPage ParseHtmlPage(std::string_view html, std::string url)
{
    HtmlPage page;
    page.url = std::move(url);
    std::size_t bodyBegin = std::string_view::npos, bodyEnd = std::string_view::npos;
    std::string bodyTag;
    for (std::size_t i = html.find('<'); i != std::string_view::npos; i = html.find('<', i)) {
        if (html.substr(i, 4) == "<!--") {
            const std::size_t close = html.find("-->", i + 4);
            // An unclosed comment runs to the end of the text, which ends the scan.
            i = close == std::string_view::npos ? html.size() : close + 3;
            continue;
        }
        Tag tag;
        if (!ReadTag(html, i, tag)) {
            ++i;
            continue;
        }
        i = tag.end;
        if (tag.closing) {
            // A closing tag can match only after a body or frameset has opened, because tag names
            // are never empty; each match moves the end, so the last one wins.
            if (tag.name == bodyTag) bodyEnd = tag.end;
            continue;
        }
        // The contents of these elements are raw text: jumping to their closing tag, found in any
        // case, keeps a '<' inside a script from being read as an input; the closing tag itself is
        // then read as an ordinary closing tag on the next round.
        if (tag.name == "script" || tag.name == "style" || tag.name == "title") {
            const std::size_t close = FindNoCase(html, "</" + tag.name, i);
            const std::size_t stop = close == std::string_view::npos ? html.size() : close;
            if (tag.name == "title" && page.title.empty()) page.title = DecodeEntities(fw::Trim(html.substr(i, stop - i)));
            i = stop;
        } else if ((tag.name == "body" || tag.name == "frameset") && bodyTag.empty()) {
            bodyTag = tag.name;
            bodyBegin = tag.begin;
        } else if (tag.name == "input") {
            // The type is trimmed and lower-cased and falls back to "text"; name and value stay as
            // written, apart from entity decoding.
            std::string type = fw::ToLower(fw::Trim(Attribute(tag, "type")));
            page.inputs.push_back({Attribute(tag, "name"), type.empty() ? "text" : type, Attribute(tag, "value")});
        } else if (tag.name == "frame") {
            // Sources are kept as written, whether relative or empty; PageSet::Resolve turns them
            // into addresses when frames are asked for.
            page.frameSources.push_back(Attribute(tag, "src"));
        } else if (tag.name == "iframe") {
            page.iframeSources.push_back(Attribute(tag, "src"));
        }
    }
    if (bodyBegin != std::string_view::npos) {
        page.hasBody = true;
        // The body runs from the opening tag's '<' to just past the last matching closing tag, or
        // to the end of the text when there is none.
        page.body = std::string(html.substr(bodyBegin, (bodyEnd == std::string_view::npos ? html.size() : bodyEnd) - bodyBegin));
    } else {
        // A page without a body tag still has a body: what follows the head.
        const std::size_t head = FindNoCase(html, "</head>", 0);
        page.hasBody = true;
        // Seven is the length of "</head>": for "<head></head>hi" the body is "<BODY>hi</BODY>",
        // and without a head the whole text is wrapped.
        page.body = "<BODY>" + std::string(html.substr(head == std::string_view::npos ? 0 : head + 7)) + "</BODY>";
    }
    return page;
}

std::string PageSet::Resolve(const std::string& pageUrl, const std::string& source)
{
    if (source.find("://") != std::string::npos || source.rfind("about:", 0) == 0) return source;
    const std::size_t slash = pageUrl.rfind('/');
    return (slash == std::string::npos ? pageUrl : pageUrl.substr(0, slash + 1)) + source;
}

std::shared_ptr<HtmlPage> PageSet::Add(const std::string& url, std::string_view html)
{
    // The map and the caller share one object, so values written through a document show up in the
    // test; adding an address again stores a freshly parsed page with the text's own values.
    auto page = std::make_shared<HtmlPage>(ParseHtmlPage(html, url));
    m_pages[url] = page;
    return page;
}

std::shared_ptr<HtmlPage> PageSet::Load(const std::string& url)
{
    // A cached page is returned as it stands, with any values already written; only addresses not
    // yet in the set go to the folder.
    if (const auto found = m_pages.find(url); found != m_pages.end()) return found->second;
    std::string path = url.substr(0, url.find_first_of("?#"));
    path = path.substr(path.rfind('/') + 1);
    return path.empty() ? nullptr : LoadFile(url, path);
}

std::shared_ptr<HtmlPage> PageSet::LoadFile(const std::string& url, const std::string& file)
{
    // The page is stored under the address, not the file name, so one file can serve many
    // addresses, each with its own page.
    std::ifstream in(m_folder + "/" + file, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream text;
    text << in.rdbuf();
    return Add(url, text.str());
}

std::string ValueOf(const HtmlPage& page, std::string_view name)
{
    for (const HtmlInput& input : page.inputs)
        if (input.name == name) return input.value;
    return "<none>";
}

namespace {

// One input of a shared page, found by its index; the shared pointer keeps the page alive, and
// SetValue writes straight into it and always reports success.
class FixtureInput : public autologin::PageInput {
public:
    FixtureInput(std::shared_ptr<HtmlPage> page, std::size_t index) : m_page(std::move(page)), m_index(index) {}
    std::string Name() override { return m_page->inputs[m_index].name; }
    std::string Type() override { return m_page->inputs[m_index].type; }
    bool SetValue(const std::string& value) override
    {
        m_page->inputs[m_index].value = value;
        return true;
    }

private:
    std::shared_ptr<HtmlPage> m_page;
    std::size_t m_index;
};

class FixtureDocument : public autologin::PageDocument {
public:
    // The document keeps a reference to the page set, which must outlive it, so frames are loaded
    // from and cached in the same set.
    FixtureDocument(PageSet& pages, std::shared_ptr<HtmlPage> page) : m_pages(pages), m_page(std::move(page)) {}
    std::string Url() override { return m_page->url; }
    bool BodyHtml(std::string& html) override
    {
        html = m_page->body;
        return m_page->hasBody;
    }
    std::vector<std::unique_ptr<autologin::PageInput>> Inputs() override
    {
        std::vector<std::unique_ptr<autologin::PageInput>> inputs;
        for (std::size_t i = 0; i < m_page->inputs.size(); ++i)
            inputs.push_back(std::make_unique<FixtureInput>(m_page, i));
        return inputs;
    }
    std::vector<std::unique_ptr<autologin::PageDocument>> Frames() override
    {
        std::vector<std::unique_ptr<autologin::PageDocument>> frames;
        // Frame sources come first, then inline frame sources, and a source with no page is left
        // out; nothing here limits depth, so a page that frames itself yields a document of the
        // same page at each level.
        for (const auto* sources : {&m_page->frameSources, &m_page->iframeSources})
            for (const std::string& source : *sources)
                if (auto frame = m_pages.Load(PageSet::Resolve(m_page->url, source)))
                    frames.push_back(std::make_unique<FixtureDocument>(m_pages, std::move(frame)));
        return frames;
    }

private:
    PageSet& m_pages;
    std::shared_ptr<HtmlPage> m_page;
};

}  // namespace

std::unique_ptr<autologin::PageDocument> MakeDocument(PageSet& pages, std::shared_ptr<HtmlPage> page)
{
    return std::make_unique<FixtureDocument>(pages, std::move(page));
}

std::string FixtureFolder() { return KELVARA_BROWSER_PAGES; }

}  // namespace browser_double
