// Browser pages through the HTML engine's COM interfaces (see browser_page.h).
#include "autologin/browser_page.h"

#include <exdisp.h>
#include <oleacc.h>

#include <vector>

#include "framework/handle.h"

namespace autologin {

// Pages are CP949 text to the rest of the component.
constexpr UINT kPageCodePage = 949;

// The first conversion only measures the UTF-16 length. SysAllocStringLen with a null source
// allocates that many units plus a terminator, and the second conversion fills them. Empty text
// gives a zero-length BSTR, not a null one.
ComBstr::ComBstr(const std::string& text)
{
    const int wide = MultiByteToWideChar(kPageCodePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    m_b = SysAllocStringLen(nullptr, static_cast<UINT>(wide));
    if (m_b && wide > 0) MultiByteToWideChar(kPageCodePage, 0, text.data(), static_cast<int>(text.size()), m_b, wide);
}

// A null BSTR has length 0 and gives an empty string. Otherwise the byte count is measured first
// and the text is converted into a buffer of that size.
std::string ComBstr::Text() const
{
    const int length = static_cast<int>(SysStringLen(m_b));
    if (length == 0) return {};
    const int bytes = WideCharToMultiByte(kPageCodePage, 0, m_b, length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(kPageCodePage, 0, m_b, length, text.data(), bytes, nullptr, nullptr);
    return text;
}

namespace {

// A VT_I4 variant owns no resources, so it can be returned by value and never needs VariantClear.
VARIANT IndexVariant(long index)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = index;
    return v;
}

// The elements of a tag name among a document's all-collection, as (still untyped) dispatches.
std::vector<ComRef<IDispatch>> ElementsByTag(IHTMLDocument2* document, const char* tag)
{
    std::vector<ComRef<IDispatch>> elements;
    ComRef<IHTMLElementCollection> all;
    if (document == nullptr || FAILED(document->get_all(all.Put())) || !all) return elements;
    VARIANT name;
    VariantInit(&name);
    ComBstr tagName(tag);
    name.vt = VT_BSTR;
    // name borrows tagName's BSTR without owning it, so name must not be cleared; tagName frees
    // the string when the function returns.
    name.bstrVal = tagName.Get();
    ComRef<IDispatch> tagged;
    if (FAILED(all->tags(name, tagged.Put()))) return elements;
    auto collection = ComRef<IHTMLElementCollection>::Query(tagged.Get(), IID_IHTMLElementCollection);
    long length = 0;
    if (!collection || FAILED(collection->get_length(&length))) return elements;
    for (long i = 0; i < length; ++i) {
        ComRef<IDispatch> element;
        // The numeric first argument selects the element by position. Items that fail or come back
        // null are skipped, so the result can be shorter than length.
        if (SUCCEEDED(collection->item(IndexVariant(i), IndexVariant(0), element.Put())) && element)
            elements.push_back(std::move(element));
    }
    return elements;
}

// Each getter returns an empty string when the element refuses the call. Each value is converted
// from UTF-16 to CP949 on every call.
class ComPageInput : public PageInput {
public:
    explicit ComPageInput(ComRef<IHTMLInputTextElement> input) : m_input(std::move(input)) {}
    std::string Name() override
    {
        ComBstr name;
        return SUCCEEDED(m_input->get_name(name.Put())) ? name.Text() : std::string();
    }
    std::string Type() override
    {
        ComBstr type;
        return SUCCEEDED(m_input->get_type(type.Put())) ? type.Text() : std::string();
    }
    bool SetValue(const std::string& value) override
    {
        ComBstr text(value);
        return SUCCEEDED(m_input->put_value(text.Get()));
    }

private:
    ComRef<IHTMLInputTextElement> m_input;
};

class ComPageDocument : public PageDocument {
public:
    explicit ComPageDocument(ComRef<IHTMLDocument2> document) : m_document(std::move(document)) {}
    std::string Url() override
    {
        ComBstr url;
        return SUCCEEDED(m_document->get_URL(url.Put())) ? url.Text() : std::string();
    }
    bool BodyHtml(std::string& html) override
    {
        ComRef<IHTMLElement> body;
        if (FAILED(m_document->get_body(body.Put())) || !body) return false;
        ComBstr outer;
        html = SUCCEEDED(body->get_outerHTML(outer.Put())) ? outer.Text() : std::string();
        return true;
    }
    std::vector<std::unique_ptr<PageInput>> Inputs() override
    {
        std::vector<std::unique_ptr<PageInput>> inputs;
        // Only INPUT elements that answer IHTMLInputTextElement are kept. The filling steps see
        // this filtered list, and their chosen indices refer to it.
        for (const ComRef<IDispatch>& element : ElementsByTag(m_document.Get(), "INPUT"))
            if (auto input = ComRef<IHTMLInputTextElement>::Query(element.Get(), IID_IHTMLInputTextElement))
                inputs.push_back(std::make_unique<ComPageInput>(std::move(input)));
        return inputs;
    }
    std::vector<std::unique_ptr<PageDocument>> Frames() override
    {
        std::vector<std::unique_ptr<PageDocument>> frames;
        // All FRAME elements come before all IFRAME elements. Each element is asked for its
        // document as a browser. Elements whose document cannot be reached are left out rather
        // than returned empty.
        for (const char* tag : {"FRAME", "IFRAME"})
            for (const ComRef<IDispatch>& element : ElementsByTag(m_document.Get(), tag))
                if (auto frame = MakeComDocument(DocumentOfBrowser(element.Get()))) frames.push_back(std::move(frame));
        return frames;
    }

private:
    ComRef<IHTMLDocument2> m_document;
};

// Returning FALSE ends EnumChildWindows at the first match. EnumChildWindows also visits
// grandchildren, so the server window is found at any depth below the frame.
BOOL CALLBACK FindServerWindow(HWND window, LPARAM found) noexcept
{
    char name[64] = {};
    if (GetClassNameA(window, name, sizeof name) > 0 && lstrcmpA(name, "Internet Explorer_Server") == 0) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

// The element or window must answer IWebBrowser2, and its document must answer IHTMLDocument2.
// Otherwise the result is empty.
ComRef<IHTMLDocument2> DocumentOfBrowser(IDispatch* browser)
{
    auto web = ComRef<IWebBrowser2>::Query(browser, IID_IWebBrowser2);
    ComRef<IDispatch> document;
    if (!web || FAILED(web->get_Document(document.Put()))) return {};
    return ComRef<IHTMLDocument2>::Query(document.Get(), IID_IHTMLDocument2);
}

std::unique_ptr<PageDocument> MakeComDocument(ComRef<IHTMLDocument2> document)
{
    if (!document) return nullptr;
    return std::make_unique<ComPageDocument>(std::move(document));
}

// Only the first window of that class is returned; other browser windows are not looked at.
HWND FindTopBrowserFrame() { return FindWindowA("IEFrame", nullptr); }

ComRef<IHTMLDocument2> DocumentOfFrameWindow(HWND frame)
{
    if (frame == nullptr) return {};
    // The accessibility library is loaded only for this call and is held by library until the
    // function returns.
    fw::Unique<fw::ModulePolicy> library(LoadLibraryA("OLEACC.DLL"));
    if (!library) return {};
    using ObjectFromLresultFn = HRESULT(WINAPI*)(LRESULT, REFIID, WPARAM, void**);
    const auto objectFromLresult =
        reinterpret_cast<ObjectFromLresultFn>(reinterpret_cast<void*>(GetProcAddress(library.get(), "ObjectFromLresult")));
    HWND server = nullptr;
    EnumChildWindows(frame, FindServerWindow, reinterpret_cast<LPARAM>(&server));
    if (objectFromLresult == nullptr || server == nullptr) return {};
    // RegisterWindowMessageA gives the same message number in every process for the same string,
    // so the server window recognises the request.
    const UINT getObject = RegisterWindowMessageA("WM_HTML_GETOBJECT");
    DWORD_PTR result = 0;
    // A zero return means the call failed or timed out. A zero result means the window gave no
    // object.
    if (SendMessageTimeoutA(server, getObject, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) == 0 || result == 0) return {};
    ComRef<IHTMLDocument> document;
    // ObjectFromLresult gives an IHTMLDocument. The IHTMLDocument2 is reached through the
    // document's script window.
    if (FAILED(objectFromLresult(static_cast<LRESULT>(result), IID_IHTMLDocument, 0,
                                 reinterpret_cast<void**>(document.Put()))))
        return {};
    ComRef<IDispatch> script;
    if (!document || FAILED(document->get_Script(script.Put()))) return {};
    auto window = ComRef<IHTMLWindow2>::Query(script.Get(), IID_IHTMLWindow2);
    ComRef<IHTMLDocument2> page;
    if (!window || FAILED(window->get_document(page.Put()))) return {};
    return page;
}

// Both outputs are cleared first, so a false return leaves them empty. Once the address is read,
// the result is true even when no title is found.
bool PageAddressAndTitle(IHTMLDocument2* document, std::string& url, std::string& title)
{
    url.clear();
    title.clear();
    if (document == nullptr) return false;
    ComBstr address;
    if (FAILED(document->get_URL(address.Put()))) return false;
    url = address.Text();
    ComRef<IHTMLElementCollection> all;
    long length = 0;
    if (FAILED(document->get_all(all.Put())) || !all || FAILED(all->get_length(&length))) return true;
    // The whole all-collection is scanned for the first element that answers IHTMLTitleElement.
    // The scan stops there even when its text cannot be read.
    for (long i = 0; i < length; ++i) {
        ComRef<IDispatch> element;
        if (FAILED(all->item(IndexVariant(i), IndexVariant(0), element.Put()))) continue;
        if (auto titleElement = ComRef<IHTMLTitleElement>::Query(element.Get(), IID_IHTMLTitleElement)) {
            ComBstr text;
            if (SUCCEEDED(titleElement->get_text(text.Put()))) title = text.Text();
            break;
        }
    }
    return true;
}

bool GetTopBrowserPage(std::string& url, std::string& title)
{
    // When there is no browser window, the document is empty and PageAddressAndTitle returns false
    // with both strings cleared.
    const ComRef<IHTMLDocument2> document = DocumentOfFrameWindow(FindTopBrowserFrame());
    if (!PageAddressAndTitle(document.Get(), url, title)) return false;
    return true;
}

}  // namespace autologin
