// The browser double (see com_double.h): the shell window list registered as the ShellWindows
// class, its events, and the browser frame window answering "WM_HTML_GETOBJECT".
// The C form of the interfaces comes first, before anything includes them in the C++ form.
#include "tests/autologin/browser_double/com_nodes.h"

#include "tests/autologin/browser_double/com_double.h"

#include <exdispid.h>
#include <oleacc.h>

namespace browser_double {
namespace com {

// Every face stores its owning node beside the vtable, so a face pointer from any slot leads back
// to the ShellNode.
ShellNode* ShellOf(void* face) { return static_cast<ShellNode*>(NodeOf(face)); }

HRESULT STDMETHODCALLTYPE ShellCount(IShellWindows* self, LONG* count)
{
    *count = static_cast<LONG>(ShellOf(self)->windows.size());
    return S_OK;
}

// The index is coerced to VT_I4, so a numeric string such as "0" works as well as an integer. It
// counts positions in window-number order, not window numbers: with windows 1 and 3 open, index 1
// yields window 3. An out-of-range index returns S_FALSE and leaves *item null. The returned face
// gets one reference for the caller.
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
    // The table is built once and shared by every ShellNode; only Count and Item are filled.
    static const Table<IShellWindowsVtbl> table = [] {
        Table<IShellWindowsVtbl> t(true);
        t.vtbl.get_Count = &ShellCount;
        t.vtbl.Item = &ShellItem;
        return t;
    }();
    faces[0] = {&table.vtbl, this};
    // Face 1 is the connection point container that Find returns for
    // IID_IConnectionPointContainer.
    faces[1] = {ContainerTable(), this};
}

// --- class factories ------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE FactoryCreate(IClassFactory* self, IUnknown* outer, REFIID iid, void** object)
{
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // make returns a node holding one reference. QueryInterface adds the caller's, and the Release
    // below drops make's. For the shared shell, 1 → 2 → 3 → 2. A fresh node whose QueryInterface
    // fails is deleted here.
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
    // params points into args, which lives until Raise returns. There are no named arguments.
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
    // The URL BSTR is owned here and freed after the raise. pDisp is lent without a reference, so
    // a sink that keeps it must AddRef it.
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

// Depth-first, each frame's inner frames complete before the frame itself. For a top with frame A
// holding iframe B, the order is B, A, and then the caller raises top. Every event goes through
// the top browser's connection point.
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
    // The message number is registered once, on first use.
    static const UINT getObject = RegisterWindowMessageA("WM_HTML_GETOBJECT");
    if (message == getObject) {
        // The browser pointer is set by ShowFrameWindow and is held without a reference. Until it
        // is set, the message returns 0.
        auto* browser = reinterpret_cast<BrowserNode*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (browser == nullptr || browser->document == nullptr) return 0;
        // LresultFromObject marshals the document. Per com_nodes.h, its IMarshal face puts the
        // pointer with one reference in the stream, and the unmarshaller registered in the
        // constructor reads it back in-process.
        return LresultFromObject(IID_IHTMLDocument, wParam, reinterpret_cast<IUnknown*>(browser->document->Primary()));
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace com

using namespace com;

struct BrowserDouble::State {
    explicit State(PageSet& set) : pages(set) {}
    PageSet& pages;
    // The State owns this initial reference and releases it in ~BrowserDouble.
    ShellNode* shell = new ShellNode;
    FactoryNode* shellFactory = nullptr;
    FactoryNode* unmarshalFactory = nullptr;
    DWORD shellRegistration = 0;
    DWORD unmarshalRegistration = 0;
    bool registered = false;
    // Window numbers start at 1 and are never reused; they double as WindowRegistered and
    // WindowRevoked cookies.
    int nextWindow = 1;
    std::vector<HWND> frameWindows;
};

BrowserDouble::BrowserDouble(PageSet& pages) : m_state(std::make_unique<State>(pages))
{
    State& s = *m_state;
    s.shellFactory = new FactoryNode(
        [](void* shell) -> Node* {
            // Every activation gets the same ShellNode with one more reference, so all clients see
            // one window list.
            static_cast<Node*>(shell)->AddRef();
            return static_cast<Node*>(shell);
        },
        s.shell);
    s.unmarshalFactory = new FactoryNode([](void*) -> Node* { return new UnmarshalNode; }, nullptr);
    // && short-circuits, so the unmarshaller is registered only if the ShellWindows registration
    // succeeded. registered is true only when both did.
    s.registered =
        SUCCEEDED(CoRegisterClassObject(CLSID_ShellWindows, reinterpret_cast<IUnknown*>(s.shellFactory->Primary()),
                                        CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &s.shellRegistration)) &&
        SUCCEEDED(CoRegisterClassObject(kUnmarshalClass, reinterpret_cast<IUnknown*>(s.unmarshalFactory->Primary()),
                                        CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &s.unmarshalRegistration));
    WNDCLASSA server = {};
    server.lpfnWndProc = &ServerWindowProc;
    server.hInstance = GetModuleHandleA(nullptr);
    server.lpszClassName = "Internet Explorer_Server";
    // The result is ignored. Only this class has a window procedure that answers
    // WM_HTML_GETOBJECT.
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
    // The frame windows go first, so no WM_HTML_GETOBJECT can reach a browser after its references
    // are dropped below.
    for (HWND window : s.frameWindows) DestroyWindow(window);
    // Zero means that registration never happened, so there is nothing to revoke.
    if (s.shellRegistration) CoRevokeClassObject(s.shellRegistration);
    if (s.unmarshalRegistration) CoRevokeClassObject(s.unmarshalRegistration);
    // Releasing the shell also releases the browsers still in its list.
    s.shell->Release();
    s.shellFactory->Release();
    s.unmarshalFactory->Release();
}

bool BrowserDouble::Registered() const { return m_state->registered; }

int BrowserDouble::OpenWindow(const std::string& url, bool announce)
{
    State& s = *m_state;
    auto page = s.pages.Load(url);
    // An unknown URL gets an empty page, so any URL can be opened.
    if (!page) page = s.pages.Add(url, "");
    const int number = s.nextWindow++;
    // The browser's initial reference belongs to the shell's map.
    s.shell->windows[number] = NewBrowser(s.pages, std::move(page));
    if (announce) RaiseCookie(s.shell, DISPID_WINDOWREGISTERED, number);
    return number;
}

void BrowserDouble::Navigate(int window, const std::string& url)
{
    State& s = *m_state;
    auto page = s.pages.Load(url);
    if (!page) page = s.pages.Add(url, "");
    // at() throws std::out_of_range for a window number not in the list.
    s.shell->windows.at(window)->Show(std::move(page));
}

void BrowserDouble::CompleteDocument(int window)
{
    BrowserNode* top = m_state->shell->windows.at(window);
    // The extra reference keeps the top browser alive through the raises, even if sinks drop
    // theirs meanwhile.
    top->AddRef();
    CompleteFrames(top, top);
    RaiseDocumentComplete(top, top);
    top->Release();
}

void BrowserDouble::CloseWindow(int window)
{
    State& s = *m_state;
    BrowserNode* browser = s.shell->windows.at(window);
    // The browser leaves the list before the events, so a sink enumerating the list during OnQuit
    // or WindowRevoked no longer finds it.
    s.shell->windows.erase(window);
    RaiseWithArgs(browser->events, DISPID_ONQUIT, {});
    RaiseCookie(s.shell, DISPID_WINDOWREVOKED, window);
    // This drops the map's reference; the browser survives only while the watcher still holds one.
    browser->Release();
}

// The counter is process-wide, so it includes frames and browsers of every BrowserDouble.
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
    // The bar is the frame's first child, so the server window sits one level deeper, under the
    // second static child.
    HWND bar = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 480, 24, frame, nullptr, nullptr, nullptr);
    HWND shell = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 24, 480, 296, frame, nullptr, nullptr, nullptr);
    HWND server = CreateWindowExA(0, "Internet Explorer_Server", "", WS_CHILD | WS_VISIBLE, 0, 0, 480, 296, shell, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    (void)bar;
    SetWindowLongPtrA(server, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(browser));
    // The frame is kept so the destructor can destroy it.
    s.frameWindows.push_back(frame);
    return frame;
}

}  // namespace browser_double
