// CWebBrowserEventSink: one browser's DWebBrowserEvents2 listener (see browser_watcher.h).
#include "autologin/browser_watcher.h"

#include <exdispid.h>

#include "autologin/browser_lookup.h"
#include "autologin/browser_page.h"

using autologin::ComRef;

namespace {

ComRef<IConnectionPoint> BrowserEvents(IWebBrowser2* browser)
{
    auto container = ComRef<IConnectionPointContainer>::Query(browser, IID_IConnectionPointContainer);
    ComRef<IConnectionPoint> point;
    if (!container || FAILED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, point.Put()))) return {};
    return point;
}

// A VARIANT argument that may come by reference (DocumentComplete's URL does).
const VARIANT& Deref(const VARIANT& v) { return (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal) ? *v.pvarVal : v; }

}  // namespace

bool CWebBrowserEventSink::Connect(IWebBrowser2* browser, HWND watcher)
{
    Disconnect();
    m_watcher = watcher;
    m_browser = ComRef<IWebBrowser2>::Share(browser);
    const ComRef<IConnectionPoint> point = BrowserEvents(browser);
    DWORD cookie = 0;
    if (!point || FAILED(point->Advise(static_cast<IDispatch*>(this), &cookie))) return false;
    m_cookie = cookie;
    return true;
}

void CWebBrowserEventSink::Disconnect() noexcept
{
    if (m_cookie != 0 && m_browser)
        if (const ComRef<IConnectionPoint> point = BrowserEvents(m_browser.Get())) point->Unadvise(m_cookie);
    m_cookie = 0;
    m_browser.Reset();
}

STDMETHODIMP CWebBrowserEventSink::QueryInterface(REFIID iid, void** object) noexcept
{
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, DIID_DWebBrowserEvents2)) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CWebBrowserEventSink::AddRef() noexcept { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }

STDMETHODIMP_(ULONG) CWebBrowserEventSink::Release() noexcept
{
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

STDMETHODIMP CWebBrowserEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) noexcept
{
    // The watcher may let go of this sink while it handles an event.
    const ComRef<CWebBrowserEventSink> self = ComRef<CWebBrowserEventSink>::Share(this);
    try {
        if (id == DISPID_DOCUMENTCOMPLETE && params && params->cArgs >= 2) {
            // Arguments come last first: (pDisp, URL).
            const VARIANT& browser = Deref(params->rgvarg[1]);
            const VARIANT& url = Deref(params->rgvarg[0]);
            if (browser.vt == VT_DISPATCH && url.vt == VT_BSTR) {
                autologin::ComBstr text;
                *text.Put() = SysAllocStringLen(url.bstrVal, SysStringLen(url.bstrVal));
                OnDocumentComplete(browser.pdispVal, text.Text());
            }
        } else if (id == DISPID_ONQUIT) {
            // A closed browser is let go of at once, so it is not kept alive by its sinks.
            Disconnect();
            if (m_watcher) SendMessageA(m_watcher, CBrowserWatcher::kBrowserQuit, 0, reinterpret_cast<LPARAM>(this));
        }
    } catch (...) {
        // A page that cannot be filled is left as it is.
    }
    return S_OK;
}

void CWebBrowserEventSink::OnDocumentComplete(IDispatch* browser, const std::string& url)
{
    if (!autologin::IsWebAddress(url)) return;
    const std::unique_ptr<autologin::PageDocument> document =
        autologin::MakeComDocument(autologin::DocumentOfBrowser(browser));
    autologin::FillFinishedPage(document.get(), url, autologin::BusDomainLookup(*this), m_login);
}
