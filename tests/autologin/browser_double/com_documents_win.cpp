// The browser double's documents, their script windows and browsers (see com_nodes.h).
#include "tests/autologin/browser_double/com_nodes.h"

namespace browser_double::com {

// Returns the window's document with one added reference, which the caller then owns.
HRESULT STDMETHODCALLTYPE WindowDocument(IHTMLWindow2* self, IHTMLDocument2** document)
{
    DocumentNode* node = static_cast<WindowNode*>(NodeOf(self))->document;
    node->AddRef();
    *document = node->As<IHTMLDocument2>();
    return S_OK;
}

// The window takes a reference on its document. The vtable is built on first construction and
// shared by every window.
WindowNode::WindowNode(DocumentNode* doc) : document(doc)
{
    static const Table<IHTMLWindow2Vtbl> table = [] {
        Table<IHTMLWindow2Vtbl> t(true);
        t.vtbl.get_document = &WindowDocument;
        return t;
    }();
    document->AddRef();
    faces[0] = {&table.vtbl, this};
}

// Copies the document's list and adds a reference to each node, so the new collection holds its
// own references, separate from the document's.
HRESULT STDMETHODCALLTYPE DocumentAll(IHTMLDocument2* self, IHTMLElementCollection** all)
{
    std::vector<Tagged> items = DocumentOf(self)->all;
    for (Tagged& item : items) item.node->AddRef();
    *all = reinterpret_cast<IHTMLElementCollection*>((new CollectionNode(std::move(items)))->Primary());
    return S_OK;
}

// A document without a body answers S_OK with a null pointer, not an error.
HRESULT STDMETHODCALLTYPE DocumentBody(IHTMLDocument2* self, IHTMLElement** body)
{
    Node* node = DocumentOf(self)->body;
    *body = nullptr;
    if (node == nullptr) return S_OK;
    node->AddRef();
    *body = node->As<IHTMLElement>();
    return S_OK;
}

// A new string is made on each call, for the caller to free.
HRESULT STDMETHODCALLTYPE DocumentUrl(IHTMLDocument2* self, BSTR* url)
{
    *url = NewBstr(DocumentOf(self)->page->url);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DocumentTitle(IHTMLDocument2* self, BSTR* title)
{
    *title = NewBstr(DocumentOf(self)->page->title);
    return S_OK;
}

// Each call makes a new window node over this document.
HRESULT STDMETHODCALLTYPE DocumentScript(IHTMLDocument2* self, IDispatch** script)
{
    *script = reinterpret_cast<IDispatch*>((new WindowNode(DocumentOf(self)))->Primary());
    return S_OK;
}

// In-process marshalling: the stream carries the object pointer with one reference.
HRESULT STDMETHODCALLTYPE MarshalClass(IMarshal*, REFIID, void*, DWORD, void*, DWORD, CLSID* clsid)
{
    *clsid = kUnmarshalClass;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE MarshalSize(IMarshal*, REFIID, void*, DWORD, void*, DWORD, DWORD* size)
{
    *size = sizeof(void*);
    return S_OK;
}

// The QueryInterface call adds the one reference that the stream carries. The raw pointer is
// written as the stream's data.
HRESULT STDMETHODCALLTYPE MarshalWrite(IMarshal* self, IStream* stream, REFIID iid, void*, DWORD, void*, DWORD)
{
    void* object = nullptr;
    if (FAILED(FaceQueryInterface(self, iid, &object))) return E_NOINTERFACE;
    return IStream_Write(stream, &object, sizeof object, nullptr);
}

// Queries the carried object for the requested interface, then drops the stream's reference, so
// the reader ends up holding exactly one reference of its own.
HRESULT STDMETHODCALLTYPE MarshalRead(IMarshal*, IStream* stream, REFIID iid, void** object)
{
    void* marshalled = nullptr;
    if (FAILED(IStream_Read(stream, &marshalled, sizeof marshalled, nullptr)) || marshalled == nullptr) return E_FAIL;
    const HRESULT hr = FaceQueryInterface(marshalled, iid, object);
    FaceRelease(marshalled);
    return hr;
}

// Drops the carried reference when a stream is discarded without being read. It answers S_OK even
// if nothing could be read.
HRESULT STDMETHODCALLTYPE MarshalReleaseData(IMarshal*, IStream* stream)
{
    void* marshalled = nullptr;
    if (SUCCEEDED(IStream_Read(stream, &marshalled, sizeof marshalled, nullptr)) && marshalled) FaceRelease(marshalled);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE MarshalDisconnect(IMarshal*, DWORD) { return S_OK; }

// Built once and shared by every document's marshalling face.
const IMarshalVtbl* MarshalTable()
{
    static const Table<IMarshalVtbl> table = [] {
        Table<IMarshalVtbl> t(false);
        t.vtbl.GetUnmarshalClass = &MarshalClass;
        t.vtbl.GetMarshalSizeMax = &MarshalSize;
        t.vtbl.MarshalInterface = &MarshalWrite;
        t.vtbl.UnmarshalInterface = &MarshalRead;
        t.vtbl.ReleaseMarshalData = &MarshalReleaseData;
        t.vtbl.DisconnectObject = &MarshalDisconnect;
        return t;
    }();
    return &table.vtbl;
}

// Face 0 is the document interface and face 1 is IMarshal. The `all` list is built in the order
// HTML, HEAD, TITLE (only with a title), BODY or FRAMESET (only with a body), the INPUTs, then
// FRAMEs and IFRAMEs.
DocumentNode::DocumentNode(PageSet& pages, std::shared_ptr<HtmlPage> p) : page(std::move(p))
{
    static const Table<IHTMLDocument2Vtbl> table = [] {
        Table<IHTMLDocument2Vtbl> t(true);
        t.vtbl.get_all = &DocumentAll;
        t.vtbl.get_body = &DocumentBody;
        t.vtbl.get_URL = &DocumentUrl;
        t.vtbl.get_title = &DocumentTitle;
        t.vtbl.get_Script = &DocumentScript;
        return t;
    }();
    faces[0] = {&table.vtbl, this};
    faces[1] = {MarshalTable(), this};
    using Kind = ElementNode::Kind;
    all.push_back({"HTML", new ElementNode(page, Kind::kPlain, "HTML")});
    all.push_back({"HEAD", new ElementNode(page, Kind::kPlain, "HEAD")});
    if (!page->title.empty()) all.push_back({"TITLE", new ElementNode(page, Kind::kTitle, "TITLE")});
    if (page->hasBody) {
        // The second character of the body text picks the tag. For example, "<FRAMESET cols=...>"
        // gives FRAMESET, while "<body>" (six characters, 'b') gives BODY.
        body = new ElementNode(page, Kind::kBody, page->body.size() > 5 && (page->body[1] == 'f' || page->body[1] == 'F') ? "FRAMESET" : "BODY");
        all.push_back({static_cast<ElementNode*>(body)->tag, body});
    }
    for (std::size_t i = 0; i < page->inputs.size(); ++i)
        all.push_back({"INPUT", new ElementNode(page, Kind::kInput, "INPUT", i)});
    // Frame sources are resolved against the page url. A source that does not load is skipped, and
    // each loaded one becomes a browser node under its FRAME or IFRAME tag.
    for (const auto& [sources, tag] : {std::pair{&page->frameSources, "FRAME"}, std::pair{&page->iframeSources, "IFRAME"}})
        for (const std::string& source : *sources)
            if (auto framePage = pages.Load(PageSet::Resolve(page->url, source)))
                all.push_back({tag, reinterpret_cast<Node*>(NewBrowser(pages, std::move(framePage)))});
}

BrowserNode* BrowserOf(void* face) { return static_cast<BrowserNode*>(NodeOf(face)); }

// A browser without a document answers S_OK with a null pointer.
HRESULT STDMETHODCALLTYPE BrowserDocument(IWebBrowser2* self, IDispatch** document)
{
    DocumentNode* node = BrowserOf(self)->document;
    *document = nullptr;
    if (node == nullptr) return S_OK;
    node->AddRef();
    *document = reinterpret_cast<IDispatch*>(node->Primary());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE BrowserLocation(IWebBrowser2* self, BSTR* url)
{
    *url = NewBstr(BrowserOf(self)->url);
    return S_OK;
}

// The constructor counts the new browser in g_liveBrowsers before it shows its page.
BrowserNode::BrowserNode(PageSet& set, std::shared_ptr<HtmlPage> page) : pages(set)
{
    static const Table<IWebBrowser2Vtbl> table = [] {
        Table<IWebBrowser2Vtbl> t(true);
        t.vtbl.get_Document = &BrowserDocument;
        t.vtbl.get_LocationURL = &BrowserLocation;
        return t;
    }();
    faces[0] = {&table.vtbl, this};
    faces[1] = {ContainerTable(), this};
    ++g_liveBrowsers;
    Show(std::move(page));
}

BrowserNode* NewBrowser(PageSet& pages, std::shared_ptr<HtmlPage> page) { return new BrowserNode(pages, std::move(page)); }

}  // namespace browser_double::com
