// The browser double's COM objects (see com_double.h). Written against the C form of the
// interfaces: each object fills only the slots the watcher uses, every other slot answers
// E_NOTIMPL, as an object of a browser that lacks a feature would.
#define CINTERFACE
#define COBJMACROS
#include "tests/autologin/browser_double/com_double.h"

#include <exdisp.h>
#include <exdispid.h>
#include <mshtml.h>
#include <oleacc.h>
#include <ocidl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <vector>

namespace browser_double {
namespace {

// The class of the in-process unmarshaller of the documents handed over by WM_HTML_GETOBJECT.
const CLSID kUnmarshalClass = {0x6b1f2c4e, 0x8d3a, 0x4f57, {0x9a, 0x1e, 0x2c, 0x74, 0x5b, 0x0d, 0x93, 0xa8}};

int g_liveBrowsers = 0;

std::wstring Wide(const std::string& text)
{
    const int n = MultiByteToWideChar(949, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(949, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string Narrow(const wchar_t* text, UINT length)
{
    const int n = WideCharToMultiByte(949, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(949, 0, text, static_cast<int>(length), narrow.data(), n, nullptr, nullptr);
    return narrow;
}

BSTR NewBstr(const std::string& text)
{
    const std::wstring wide = Wide(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// --- objects with several interface faces ---------------------------------------------------

struct Node;
struct Face {
    const void* vtbl;
    Node* node;
};

struct Node {
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    virtual ~Node() = default;
    // The face for an interface, or null.
    virtual Face* Find(REFIID iid) = 0;
    Face* Primary() { return &faces[0]; }
    void AddRef() { ++references; }
    void Release()
    {
        if (--references == 0) delete this;
    }
    template <class T>
    T* As(int face = 0) { return reinterpret_cast<T*>(&faces[face]); }

    Face faces[3] = {};
    LONG references = 1;
};

Node* NodeOf(void* face) { return static_cast<Face*>(face)->node; }

HRESULT STDMETHODCALLTYPE NotImplemented() { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE FaceQueryInterface(void* self, REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    Node* node = NodeOf(self);
    Face* face = IsEqualIID(iid, IID_IUnknown) ? node->Primary() : node->Find(iid);
    *object = face;
    if (face == nullptr) return E_NOINTERFACE;
    node->AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE FaceAddRef(void* self)
{
    NodeOf(self)->AddRef();
    return 2;
}

ULONG STDMETHODCALLTYPE FaceRelease(void* self)
{
    NodeOf(self)->Release();
    return 1;
}

HRESULT STDMETHODCALLTYPE NoTypeInfo(void*, UINT* count)
{
    if (count) *count = 0;
    return S_OK;
}

// A table of slots for a C vtable type: IUnknown's three, IDispatch's count when asked, the rest
// E_NOTIMPL until set by name.
template <class Vtbl>
struct Table {
    Table(bool dispatch)
    {
        void** slots = reinterpret_cast<void**>(&vtbl);
        for (std::size_t i = 0; i < sizeof(Vtbl) / sizeof(void*); ++i) slots[i] = reinterpret_cast<void*>(&NotImplemented);
        slots[0] = reinterpret_cast<void*>(&FaceQueryInterface);
        slots[1] = reinterpret_cast<void*>(&FaceAddRef);
        slots[2] = reinterpret_cast<void*>(&FaceRelease);
        if (dispatch) slots[3] = reinterpret_cast<void*>(&NoTypeInfo);
    }
    Vtbl vtbl;
};

template <class T>
Node* Self(T* face) { return NodeOf(face); }

// --- connection points ----------------------------------------------------------------------

struct PointNode : Node {
    explicit PointNode(const IID& events);
    Face* Find(REFIID iid) override { return IsEqualIID(iid, IID_IConnectionPoint) ? Primary() : nullptr; }
    ~PointNode() override
    {
        for (auto& [cookie, sink] : sinks) IDispatch_Release(sink);
    }
    // Calls every advised sink; a sink may unadvise itself (or others) during the call.
    void Raise(DISPID id, DISPPARAMS& params)
    {
        std::vector<DWORD> cookies;
        for (const auto& entry : sinks) cookies.push_back(entry.first);
        for (DWORD cookie : cookies) {
            const auto found = sinks.find(cookie);
            if (found == sinks.end()) continue;
            IDispatch* sink = found->second;
            IDispatch_AddRef(sink);
            IDispatch_Invoke(sink, id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
            IDispatch_Release(sink);
        }
    }
    IID events;
    std::map<DWORD, IDispatch*> sinks;
    DWORD nextCookie = 1;
};

HRESULT STDMETHODCALLTYPE PointAdvise(IConnectionPoint* self, IUnknown* sink, DWORD* cookie)
{
    auto* point = static_cast<PointNode*>(Self(self));
    IDispatch* dispatch = nullptr;
    if (sink == nullptr || cookie == nullptr || FAILED(IUnknown_QueryInterface(sink, IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
        return E_POINTER;
    *cookie = point->nextCookie++;
    point->sinks[*cookie] = dispatch;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE PointUnadvise(IConnectionPoint* self, DWORD cookie)
{
    auto* point = static_cast<PointNode*>(Self(self));
    const auto found = point->sinks.find(cookie);
    if (found == point->sinks.end()) return CONNECT_E_NOCONNECTION;
    IDispatch* sink = found->second;
    point->sinks.erase(found);
    IDispatch_Release(sink);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE PointInterface(IConnectionPoint* self, IID* iid)
{
    if (iid == nullptr) return E_POINTER;
    *iid = static_cast<PointNode*>(Self(self))->events;
    return S_OK;
}

const IConnectionPointVtbl* PointTable()
{
    static const Table<IConnectionPointVtbl> table = [] {
        Table<IConnectionPointVtbl> t(false);
        t.vtbl.Advise = &PointAdvise;
        t.vtbl.Unadvise = &PointUnadvise;
        t.vtbl.GetConnectionInterface = &PointInterface;
        return t;
    }();
    return &table.vtbl;
}

PointNode::PointNode(const IID& eventsIid) : events(eventsIid) { faces[0] = {PointTable(), this}; }

// The connection point container face of a node that has one point.
HRESULT STDMETHODCALLTYPE FindPoint(IConnectionPointContainer* self, REFIID iid, IConnectionPoint** point);

const IConnectionPointContainerVtbl* ContainerTable()
{
    static const Table<IConnectionPointContainerVtbl> table = [] {
        Table<IConnectionPointContainerVtbl> t(false);
        t.vtbl.FindConnectionPoint = &FindPoint;
        return t;
    }();
    return &table.vtbl;
}

struct EventSource {
    virtual ~EventSource() = default;
    virtual PointNode* Point() = 0;
};

// --- HTML elements --------------------------------------------------------------------------

struct ElementNode : Node {
    enum class Kind { kPlain, kBody, kTitle, kInput };
    ElementNode(std::shared_ptr<HtmlPage> page, Kind kind, std::string tag, std::size_t index = 0);
    Face* Find(REFIID iid) override
    {
        if (IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IHTMLElement)) return Primary();
        if (kind == Kind::kInput && IsEqualIID(iid, IID_IHTMLInputTextElement)) return &faces[1];
        if (kind == Kind::kTitle && IsEqualIID(iid, IID_IHTMLTitleElement)) return &faces[1];
        return nullptr;
    }
    std::shared_ptr<HtmlPage> page;
    Kind kind;
    std::string tag;
    std::size_t index;
};

ElementNode* ElementOf(void* face) { return static_cast<ElementNode*>(NodeOf(face)); }

HRESULT STDMETHODCALLTYPE ElementOuterHtml(IHTMLElement* self, BSTR* html)
{
    ElementNode* element = ElementOf(self);
    *html = NewBstr(element->kind == ElementNode::Kind::kBody ? element->page->body : "<" + element->tag + ">");
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ElementTagName(IHTMLElement* self, BSTR* tag)
{
    *tag = NewBstr(ElementOf(self)->tag);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE InputName(IHTMLInputTextElement* self, BSTR* name)
{
    ElementNode* element = ElementOf(self);
    *name = NewBstr(element->page->inputs[element->index].name);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE InputType(IHTMLInputTextElement* self, BSTR* type)
{
    ElementNode* element = ElementOf(self);
    *type = NewBstr(element->page->inputs[element->index].type);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE InputValue(IHTMLInputTextElement* self, BSTR* value)
{
    ElementNode* element = ElementOf(self);
    *value = NewBstr(element->page->inputs[element->index].value);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE InputPutValue(IHTMLInputTextElement* self, BSTR value)
{
    ElementNode* element = ElementOf(self);
    element->page->inputs[element->index].value = Narrow(value, SysStringLen(value));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TitleText(IHTMLTitleElement* self, BSTR* text)
{
    *text = NewBstr(ElementOf(self)->page->title);
    return S_OK;
}

ElementNode::ElementNode(std::shared_ptr<HtmlPage> p, Kind k, std::string t, std::size_t i)
    : page(std::move(p)), kind(k), tag(std::move(t)), index(i)
{
    static const Table<IHTMLElementVtbl> element = [] {
        Table<IHTMLElementVtbl> t(true);
        t.vtbl.get_outerHTML = &ElementOuterHtml;
        t.vtbl.get_tagName = &ElementTagName;
        return t;
    }();
    static const Table<IHTMLInputTextElementVtbl> input = [] {
        Table<IHTMLInputTextElementVtbl> t(true);
        t.vtbl.get_name = &InputName;
        t.vtbl.get_type = &InputType;
        t.vtbl.get_value = &InputValue;
        t.vtbl.put_value = &InputPutValue;
        return t;
    }();
    static const Table<IHTMLTitleElementVtbl> title = [] {
        Table<IHTMLTitleElementVtbl> t(true);
        t.vtbl.get_text = &TitleText;
        return t;
    }();
    faces[0] = {&element.vtbl, this};
    if (kind == Kind::kInput) faces[1] = {&input.vtbl, this};
    if (kind == Kind::kTitle) faces[1] = {&title.vtbl, this};
}

// --- collections ----------------------------------------------------------------------------

struct Tagged {
    std::string tag;  // upper case
    Node* node;       // its dispatch face is the primary one
};

struct CollectionNode : Node {
    explicit CollectionNode(std::vector<Tagged> items);
    ~CollectionNode() override
    {
        for (Tagged& item : items) item.node->Release();
    }
    Face* Find(REFIID iid) override
    {
        return IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IHTMLElementCollection) ? Primary() : nullptr;
    }
    std::vector<Tagged> items;
};

CollectionNode* CollectionOf(void* face) { return static_cast<CollectionNode*>(NodeOf(face)); }

HRESULT STDMETHODCALLTYPE CollectionLength(IHTMLElementCollection* self, LONG* length)
{
    *length = static_cast<LONG>(CollectionOf(self)->items.size());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CollectionItem(IHTMLElementCollection* self, VARIANT name, VARIANT, IDispatch** item)
{
    *item = nullptr;
    VARIANT index;
    VariantInit(&index);
    if (FAILED(VariantChangeType(&index, &name, 0, VT_I4))) return E_INVALIDARG;
    CollectionNode* collection = CollectionOf(self);
    if (index.lVal < 0 || static_cast<std::size_t>(index.lVal) >= collection->items.size()) return S_OK;
    Node* node = collection->items[static_cast<std::size_t>(index.lVal)].node;
    node->AddRef();
    *item = reinterpret_cast<IDispatch*>(node->Primary());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CollectionTags(IHTMLElementCollection* self, VARIANT tag, IDispatch** result)
{
    if (tag.vt != VT_BSTR) return E_INVALIDARG;
    std::string wanted = Narrow(tag.bstrVal, SysStringLen(tag.bstrVal));
    std::transform(wanted.begin(), wanted.end(), wanted.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::vector<Tagged> items;
    for (const Tagged& item : CollectionOf(self)->items)
        if (item.tag == wanted) {
            item.node->AddRef();
            items.push_back(item);
        }
    *result = reinterpret_cast<IDispatch*>((new CollectionNode(std::move(items)))->Primary());
    return S_OK;
}

CollectionNode::CollectionNode(std::vector<Tagged> list) : items(std::move(list))
{
    static const Table<IHTMLElementCollectionVtbl> table = [] {
        Table<IHTMLElementCollectionVtbl> t(true);
        t.vtbl.get_length = &CollectionLength;
        t.vtbl.item = &CollectionItem;
        t.vtbl.tags = &CollectionTags;
        return t;
    }();
    faces[0] = {&table.vtbl, this};
}

// --- documents, their script window, browsers -----------------------------------------------

struct BrowserNode;
BrowserNode* NewBrowser(PageSet& pages, std::shared_ptr<HtmlPage> page);

struct DocumentNode : Node {
    DocumentNode(PageSet& pages, std::shared_ptr<HtmlPage> page);
    ~DocumentNode() override
    {
        for (Tagged& item : all) item.node->Release();
    }
    Face* Find(REFIID iid) override
    {
        if (IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IHTMLDocument) || IsEqualIID(iid, IID_IHTMLDocument2))
            return Primary();
        if (IsEqualIID(iid, IID_IMarshal)) return &faces[1];
        return nullptr;
    }
    std::shared_ptr<HtmlPage> page;
    std::vector<Tagged> all;
    Node* body = nullptr;
};

DocumentNode* DocumentOf(void* face) { return static_cast<DocumentNode*>(NodeOf(face)); }

struct WindowNode : Node {
    explicit WindowNode(DocumentNode* document);
    ~WindowNode() override { document->Release(); }
    Face* Find(REFIID iid) override
    {
        return IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IHTMLWindow2) ? Primary() : nullptr;
    }
    DocumentNode* document;
};

HRESULT STDMETHODCALLTYPE WindowDocument(IHTMLWindow2* self, IHTMLDocument2** document)
{
    DocumentNode* node = static_cast<WindowNode*>(NodeOf(self))->document;
    node->AddRef();
    *document = node->As<IHTMLDocument2>();
    return S_OK;
}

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

HRESULT STDMETHODCALLTYPE DocumentAll(IHTMLDocument2* self, IHTMLElementCollection** all)
{
    std::vector<Tagged> items = DocumentOf(self)->all;
    for (Tagged& item : items) item.node->AddRef();
    *all = reinterpret_cast<IHTMLElementCollection*>((new CollectionNode(std::move(items)))->Primary());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DocumentBody(IHTMLDocument2* self, IHTMLElement** body)
{
    Node* node = DocumentOf(self)->body;
    *body = nullptr;
    if (node == nullptr) return S_OK;
    node->AddRef();
    *body = node->As<IHTMLElement>();
    return S_OK;
}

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

HRESULT STDMETHODCALLTYPE MarshalWrite(IMarshal* self, IStream* stream, REFIID iid, void*, DWORD, void*, DWORD)
{
    void* object = nullptr;
    if (FAILED(FaceQueryInterface(self, iid, &object))) return E_NOINTERFACE;
    return IStream_Write(stream, &object, sizeof object, nullptr);
}

HRESULT STDMETHODCALLTYPE MarshalRead(IMarshal*, IStream* stream, REFIID iid, void** object)
{
    void* marshalled = nullptr;
    if (FAILED(IStream_Read(stream, &marshalled, sizeof marshalled, nullptr)) || marshalled == nullptr) return E_FAIL;
    const HRESULT hr = FaceQueryInterface(marshalled, iid, object);
    FaceRelease(marshalled);
    return hr;
}

HRESULT STDMETHODCALLTYPE MarshalReleaseData(IMarshal*, IStream* stream)
{
    void* marshalled = nullptr;
    if (SUCCEEDED(IStream_Read(stream, &marshalled, sizeof marshalled, nullptr)) && marshalled) FaceRelease(marshalled);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE MarshalDisconnect(IMarshal*, DWORD) { return S_OK; }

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

struct UnmarshalNode : Node {
    UnmarshalNode() { faces[0] = {MarshalTable(), this}; }
    Face* Find(REFIID iid) override { return IsEqualIID(iid, IID_IMarshal) ? Primary() : nullptr; }
};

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
        body = new ElementNode(page, Kind::kBody, page->body.size() > 5 && (page->body[1] == 'f' || page->body[1] == 'F') ? "FRAMESET" : "BODY");
        all.push_back({static_cast<ElementNode*>(body)->tag, body});
    }
    for (std::size_t i = 0; i < page->inputs.size(); ++i)
        all.push_back({"INPUT", new ElementNode(page, Kind::kInput, "INPUT", i)});
    for (const auto& [sources, tag] : {std::pair{&page->frameSources, "FRAME"}, std::pair{&page->iframeSources, "IFRAME"}})
        for (const std::string& source : *sources)
            if (auto framePage = pages.Load(PageSet::Resolve(page->url, source)))
                all.push_back({tag, reinterpret_cast<Node*>(NewBrowser(pages, std::move(framePage)))});
}

struct BrowserNode : Node, EventSource {
    BrowserNode(PageSet& pages, std::shared_ptr<HtmlPage> page);
    ~BrowserNode() override
    {
        if (document) document->Release();
        events->Release();
        --g_liveBrowsers;
    }
    Face* Find(REFIID iid) override
    {
        if (IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IWebBrowser2) || IsEqualIID(iid, IID_IWebBrowserApp) ||
            IsEqualIID(iid, IID_IWebBrowser))
            return Primary();
        if (IsEqualIID(iid, IID_IConnectionPointContainer)) return &faces[1];
        return nullptr;
    }
    PointNode* Point() override { return events; }
    void Show(std::shared_ptr<HtmlPage> page)
    {
        if (document) document->Release();
        url = page->url;
        document = new DocumentNode(pages, std::move(page));
    }
    PageSet& pages;
    std::string url;
    DocumentNode* document = nullptr;
    PointNode* events = new PointNode(DIID_DWebBrowserEvents2);
};

BrowserNode* BrowserOf(void* face) { return static_cast<BrowserNode*>(NodeOf(face)); }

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

// --- the shell's window list ----------------------------------------------------------------

struct ShellNode : Node, EventSource {
    ShellNode();
    ~ShellNode() override
    {
        for (auto& [number, browser] : windows) browser->Release();
        events->Release();
    }
    Face* Find(REFIID iid) override
    {
        if (IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IShellWindows)) return Primary();
        if (IsEqualIID(iid, IID_IConnectionPointContainer)) return &faces[1];
        return nullptr;
    }
    PointNode* Point() override { return events; }
    std::map<int, BrowserNode*> windows;  // by window number, which is also its cookie
    PointNode* events = new PointNode(DIID_DShellWindowsEvents);
};

HRESULT STDMETHODCALLTYPE FindPoint(IConnectionPointContainer* self, REFIID iid, IConnectionPoint** point)
{
    *point = nullptr;
    auto* source = dynamic_cast<EventSource*>(NodeOf(self));
    if (source == nullptr || !IsEqualIID(iid, source->Point()->events)) return CONNECT_E_NOCONNECTION;
    source->Point()->AddRef();
    *point = source->Point()->As<IConnectionPoint>();
    return S_OK;
}

ShellNode* ShellOf(void* face) { return static_cast<ShellNode*>(NodeOf(face)); }

HRESULT STDMETHODCALLTYPE ShellCount(IShellWindows* self, LONG* count)
{
    *count = static_cast<LONG>(ShellOf(self)->windows.size());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ShellItem(IShellWindows* self, VARIANT index, IDispatch** item)
{
    *item = nullptr;
    VARIANT i;
    VariantInit(&i);
    if (FAILED(VariantChangeType(&i, &index, 0, VT_I4))) return E_INVALIDARG;
    ShellNode* shell = ShellOf(self);
    if (i.lVal < 0 || static_cast<std::size_t>(i.lVal) >= shell->windows.size()) return S_FALSE;
    BrowserNode* browser = std::next(shell->windows.begin(), i.lVal)->second;
    browser->AddRef();
    *item = reinterpret_cast<IDispatch*>(browser->Primary());
    return S_OK;
}

ShellNode::ShellNode()
{
    static const Table<IShellWindowsVtbl> table = [] {
        Table<IShellWindowsVtbl> t(true);
        t.vtbl.get_Count = &ShellCount;
        t.vtbl.Item = &ShellItem;
        return t;
    }();
    faces[0] = {&table.vtbl, this};
    faces[1] = {ContainerTable(), this};
}

// --- class factories ------------------------------------------------------------------------

struct FactoryNode : Node {
    explicit FactoryNode(Node* (*make)(void*), void* context);
    Face* Find(REFIID iid) override { return IsEqualIID(iid, IID_IClassFactory) ? Primary() : nullptr; }
    Node* (*make)(void*);
    void* context;
};

HRESULT STDMETHODCALLTYPE FactoryCreate(IClassFactory* self, IUnknown* outer, REFIID iid, void** object)
{
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    auto* factory = static_cast<FactoryNode*>(NodeOf(self));
    Node* node = factory->make(factory->context);
    const HRESULT hr = FaceQueryInterface(node->Primary(), iid, object);
    node->Release();
    return hr;
}

HRESULT STDMETHODCALLTYPE FactoryLock(IClassFactory*, BOOL) { return S_OK; }

FactoryNode::FactoryNode(Node* (*makeNode)(void*), void* makeContext) : make(makeNode), context(makeContext)
{
    static const Table<IClassFactoryVtbl> table = [] {
        Table<IClassFactoryVtbl> t(false);
        t.vtbl.CreateInstance = &FactoryCreate;
        t.vtbl.LockServer = &FactoryLock;
        return t;
    }();
    faces[0] = {&table.vtbl, this};
}

void RaiseWithArgs(PointNode* point, DISPID id, std::vector<VARIANT> args)
{
    DISPPARAMS params = {args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    point->Raise(id, params);
}

void RaiseCookie(ShellNode* shell, DISPID id, int cookie)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = cookie;
    RaiseWithArgs(shell->events, id, {v});
}

// DocumentComplete of one document: arguments last first (URL by reference, then pDisp).
void RaiseDocumentComplete(BrowserNode* top, BrowserNode* of)
{
    VARIANT url;
    VariantInit(&url);
    url.vt = VT_BSTR;
    url.bstrVal = NewBstr(of->url);
    VARIANT urlRef;
    VariantInit(&urlRef);
    urlRef.vt = VT_BYREF | VT_VARIANT;
    urlRef.pvarVal = &url;
    VARIANT browser;
    VariantInit(&browser);
    browser.vt = VT_DISPATCH;
    browser.pdispVal = reinterpret_cast<IDispatch*>(of->Primary());
    RaiseWithArgs(top->events, DISPID_DOCUMENTCOMPLETE, {urlRef, browser});
    VariantClear(&url);
}

void CompleteFrames(BrowserNode* top, BrowserNode* of)
{
    if (of->document == nullptr) return;
    for (const Tagged& item : of->document->all)
        if (item.tag == "FRAME" || item.tag == "IFRAME") {
            auto* frame = reinterpret_cast<BrowserNode*>(item.node);
            CompleteFrames(top, frame);
            RaiseDocumentComplete(top, frame);
        }
}

LRESULT CALLBACK ServerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const UINT getObject = RegisterWindowMessageA("WM_HTML_GETOBJECT");
    if (message == getObject) {
        auto* browser = reinterpret_cast<BrowserNode*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (browser == nullptr || browser->document == nullptr) return 0;
        return LresultFromObject(IID_IHTMLDocument, wParam, reinterpret_cast<IUnknown*>(browser->document->Primary()));
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

struct BrowserDouble::State {
    explicit State(PageSet& set) : pages(set) {}
    PageSet& pages;
    ShellNode* shell = new ShellNode;
    FactoryNode* shellFactory = nullptr;
    FactoryNode* unmarshalFactory = nullptr;
    DWORD shellRegistration = 0;
    DWORD unmarshalRegistration = 0;
    bool registered = false;
    int nextWindow = 1;
    std::vector<HWND> frameWindows;
};

BrowserDouble::BrowserDouble(PageSet& pages) : m_state(std::make_unique<State>(pages))
{
    State& s = *m_state;
    s.shellFactory = new FactoryNode(
        [](void* shell) -> Node* {
            static_cast<Node*>(shell)->AddRef();
            return static_cast<Node*>(shell);
        },
        s.shell);
    s.unmarshalFactory = new FactoryNode([](void*) -> Node* { return new UnmarshalNode; }, nullptr);
    s.registered =
        SUCCEEDED(CoRegisterClassObject(CLSID_ShellWindows, reinterpret_cast<IUnknown*>(s.shellFactory->Primary()),
                                        CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &s.shellRegistration)) &&
        SUCCEEDED(CoRegisterClassObject(kUnmarshalClass, reinterpret_cast<IUnknown*>(s.unmarshalFactory->Primary()),
                                        CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &s.unmarshalRegistration));
    WNDCLASSA server = {};
    server.lpfnWndProc = &ServerWindowProc;
    server.hInstance = GetModuleHandleA(nullptr);
    server.lpszClassName = "Internet Explorer_Server";
    RegisterClassA(&server);
    WNDCLASSA frame = {};
    frame.lpfnWndProc = &DefWindowProcA;
    frame.hInstance = GetModuleHandleA(nullptr);
    frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    frame.lpszClassName = "IEFrame";
    RegisterClassA(&frame);
}

BrowserDouble::~BrowserDouble()
{
    State& s = *m_state;
    for (HWND window : s.frameWindows) DestroyWindow(window);
    if (s.shellRegistration) CoRevokeClassObject(s.shellRegistration);
    if (s.unmarshalRegistration) CoRevokeClassObject(s.unmarshalRegistration);
    s.shell->Release();
    s.shellFactory->Release();
    s.unmarshalFactory->Release();
}

bool BrowserDouble::Registered() const { return m_state->registered; }

int BrowserDouble::OpenWindow(const std::string& url, bool announce)
{
    State& s = *m_state;
    auto page = s.pages.Load(url);
    if (!page) page = s.pages.Add(url, "");
    const int number = s.nextWindow++;
    s.shell->windows[number] = NewBrowser(s.pages, std::move(page));
    if (announce) RaiseCookie(s.shell, DISPID_WINDOWREGISTERED, number);
    return number;
}

void BrowserDouble::Navigate(int window, const std::string& url)
{
    State& s = *m_state;
    auto page = s.pages.Load(url);
    if (!page) page = s.pages.Add(url, "");
    s.shell->windows.at(window)->Show(std::move(page));
}

void BrowserDouble::CompleteDocument(int window)
{
    BrowserNode* top = m_state->shell->windows.at(window);
    top->AddRef();
    CompleteFrames(top, top);
    RaiseDocumentComplete(top, top);
    top->Release();
}

void BrowserDouble::CloseWindow(int window)
{
    State& s = *m_state;
    BrowserNode* browser = s.shell->windows.at(window);
    s.shell->windows.erase(window);
    RaiseWithArgs(browser->events, DISPID_ONQUIT, {});
    RaiseCookie(s.shell, DISPID_WINDOWREVOKED, window);
    browser->Release();
}

int BrowserDouble::LiveBrowsers() const { return g_liveBrowsers; }

int BrowserDouble::BrowserSinks(int window) const
{
    const auto found = m_state->shell->windows.find(window);
    return found == m_state->shell->windows.end() ? 0 : static_cast<int>(found->second->events->sinks.size());
}

int BrowserDouble::ShellSinks() const { return static_cast<int>(m_state->shell->events->sinks.size()); }

std::shared_ptr<HtmlPage> BrowserDouble::Page(int window) const
{
    const auto found = m_state->shell->windows.find(window);
    if (found == m_state->shell->windows.end() || found->second->document == nullptr) return nullptr;
    return found->second->document->page;
}

HWND BrowserDouble::ShowFrameWindow(int window)
{
    State& s = *m_state;
    BrowserNode* browser = s.shell->windows.at(window);
    HWND frame = CreateWindowExA(WS_EX_TOPMOST, "IEFrame", browser->url.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                                 480, 320, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    HWND bar = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 480, 24, frame, nullptr, nullptr, nullptr);
    HWND shell = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 24, 480, 296, frame, nullptr, nullptr, nullptr);
    HWND server = CreateWindowExA(0, "Internet Explorer_Server", "", WS_CHILD | WS_VISIBLE, 0, 0, 480, 296, shell, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    (void)bar;
    SetWindowLongPtrA(server, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(browser));
    s.frameWindows.push_back(frame);
    return frame;
}

}  // namespace browser_double
