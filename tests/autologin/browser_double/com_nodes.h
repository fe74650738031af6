// The browser double's COM objects, shared by its files: objects with several interface faces,
// written against the C form of the interfaces. Each object fills only the slots the watcher
// uses; every other slot answers E_NOTIMPL, as an object of a browser lacking a feature would.
#pragma once

#define CINTERFACE
#define COBJMACROS
#include <windows.h>
#include <exdisp.h>
#include <mshtml.h>
#include <ocidl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/autologin/browser_double/html_page.h"

namespace browser_double::com {

// The class of the in-process unmarshaller of the documents handed over by WM_HTML_GETOBJECT.
extern const CLSID kUnmarshalClass;
// Browser objects (windows and frames) alive.
extern int g_liveBrowsers;

// Conversions of its own, so that a fault in the watcher's cannot cancel out in a round trip.
std::string Narrow(const wchar_t* text, UINT length);
BSTR NewBstr(const std::string& text);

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

inline Node* NodeOf(void* face) { return static_cast<Face*>(face)->node; }

HRESULT STDMETHODCALLTYPE NotImplemented();
HRESULT STDMETHODCALLTYPE FaceQueryInterface(void* self, REFIID iid, void** object);
ULONG STDMETHODCALLTYPE FaceAddRef(void* self);
ULONG STDMETHODCALLTYPE FaceRelease(void* self);
HRESULT STDMETHODCALLTYPE NoTypeInfo(void*, UINT* count);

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

// The connection point container face of an event source.
const IConnectionPointContainerVtbl* ContainerTable();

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

inline CollectionNode* CollectionOf(void* face) { return static_cast<CollectionNode*>(NodeOf(face)); }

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

inline DocumentNode* DocumentOf(void* face) { return static_cast<DocumentNode*>(NodeOf(face)); }

struct WindowNode : Node {
    explicit WindowNode(DocumentNode* document);
    ~WindowNode() override { document->Release(); }
    Face* Find(REFIID iid) override
    {
        return IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IHTMLWindow2) ? Primary() : nullptr;
    }
    DocumentNode* document;
};

// In-process marshalling: the stream carries the object pointer with one reference.
const IMarshalVtbl* MarshalTable();

struct UnmarshalNode : Node {
    UnmarshalNode() { faces[0] = {MarshalTable(), this}; }
    Face* Find(REFIID iid) override { return IsEqualIID(iid, IID_IMarshal) ? Primary() : nullptr; }
};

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

struct FactoryNode : Node {
    explicit FactoryNode(Node* (*make)(void*), void* context);
    Face* Find(REFIID iid) override { return IsEqualIID(iid, IID_IClassFactory) ? Primary() : nullptr; }
    Node* (*make)(void*);
    void* context;
};

}  // namespace browser_double::com
