// CBrowserWatcher: the hidden window that follows the shell's browser windows (see
// browser_watcher.h).
#include "autologin/browser_watcher.h"

#include <exdispid.h>

#include <algorithm>

#include "autologin/browser_lookup.h"
#include "autologin/browser_page.h"
#include "framework/message_box.h"

using autologin::ComRef;

namespace {

// Passed as the HMENU argument of Create, which a child window takes as its control id.
constexpr int kWatcherControlId = 100;

class Lock {
public:
    // Entering in the constructor and leaving in the destructor keeps each locked section balanced
    // on every return path. Copying is deleted so one section is never left twice.
    explicit Lock(CRITICAL_SECTION& section) : m_section(section) { EnterCriticalSection(&m_section); }
    ~Lock() { LeaveCriticalSection(&m_section); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    CRITICAL_SECTION& m_section;
};

// Sends as "WebBrowserEvent" for the pages of a full scan.
class ScanSender : public CKSMPCommandHandler {
public:
    // Gives FullScan a handler to pass to BusDomainLookup; its OnExecute does nothing but return
    // 0.
    int OnExecute(CKSMPParser*) override { return 0; }
};

}  // namespace

CBrowserWatcher::CBrowserWatcher() { InitializeCriticalSection(&m_lock); }

CBrowserWatcher::~CBrowserWatcher()
{
    // Destroy comes first so that WM_DESTROY runs DisconnectAll while the window still exists. The
    // second DisconnectAll then finds everything already cleared. The critical section is deleted
    // last because DisconnectAll enters it.
    Destroy();
    DisconnectAll();
    DeleteCriticalSection(&m_lock);
}

bool CBrowserWatcher::CreateWatcher(HWND parent, Connect connect)
{
    // Set before Create because Create sends WM_CREATE, which reads this flag, before it returns.
    m_connectOnCreate = connect == Connect::kNow;
    return Create(0, "WebBrowserEvent", WS_CHILD, 0, 0, 0, 0, parent,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kWatcherControlId)));
}

LRESULT CBrowserWatcher::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        if (m_connectOnCreate) ConnectToShell();
        return 0;
    case WM_DESTROY:
        DisconnectAll();
        return 0;
    case kBrowserQuit:
        // A sink posts its own pointer in lParam; it is only looked up in the lists, never trusted
        // beyond a match.
        OnBrowserQuit(reinterpret_cast<CWebBrowserEventSink*>(lParam));
        return 0;
    default:
        return Default(message, wParam, lParam);
    }
}

void CBrowserWatcher::ConnectToShell()
{
    Lock lock(m_lock);
    // Once advised, a further call returns here and shows no box.
    if (m_shellCookie != 0) return;
    // The flag records a successful CoInitialize, so DisconnectAll makes exactly one matching
    // CoUninitialize.
    if (!m_comStarted) m_comStarted = SUCCEEDED(CoInitialize(nullptr));
    // A shell object kept from an earlier call whose advise failed is reused; only the connection
    // is tried again.
    if (!m_shell) {
        ComRef<IUnknown> shell;
        if (SUCCEEDED(CoCreateInstance(CLSID_ShellWindows, nullptr,
                                       CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                       reinterpret_cast<void**>(shell.Put()))) &&
            SUCCEEDED(OleRun(shell.Get())))
            m_shell = ComRef<IShellWindows>::Query(shell.Get(), IID_IShellWindows);
    }
    auto container = ComRef<IConnectionPointContainer>::Query(m_shell.Get(), IID_IConnectionPointContainer);
    DWORD cookie = 0;
    if (container && SUCCEEDED(container->FindConnectionPoint(DIID_DShellWindowsEvents, m_shellEvents.Put())) &&
        m_shellEvents && SUCCEEDED(m_shellEvents->Advise(static_cast<IDispatch*>(this), &cookie))) {
        m_shellCookie = cookie;
        return;
    }
    // A connection point found but not advised is dropped, so a later call starts from
    // FindConnectionPoint again. The box appears on each failed call.
    m_shellEvents.Reset();
    fw::ShowMessage(Hwnd(), "Shell Windows interface is not avilable", "Kelvara", MB_OK | MB_ICONERROR);
}

void CBrowserWatcher::DisconnectAll() noexcept
{
    Lock lock(m_lock);
    // Unadvise needs the connection point, so it runs before that reference is reset.
    if (m_shellEvents && m_shellCookie != 0) m_shellEvents->Unadvise(m_shellCookie);
    m_shellCookie = 0;
    m_shellEvents.Reset();
    for (auto& [key, list] : m_sinks) ReleaseList(list);
    m_sinks.clear();
    m_shell.Reset();
    if (m_comStarted) CoUninitialize();
    m_comStarted = false;
}

void CBrowserWatcher::ReleaseList(SinkList& list) noexcept
{
    for (CWebBrowserEventSink* sink : list) {
        // Disconnect comes before Release because Release may drop the sink's last reference,
        // after which the pointer must not be used.
        sink->Disconnect();
        sink->Release();
    }
    list.clear();
}

std::vector<ComRef<IWebBrowser2>> CBrowserWatcher::Browsers()
{
    std::vector<ComRef<IWebBrowser2>> browsers;
    long count = 0;
    // A missing shell or a failed count gives an empty list.
    if (!m_shell || FAILED(m_shell->get_Count(&count))) return browsers;
    for (long i = 0; i < count; ++i) {
        VARIANT index;
        VariantInit(&index);
        index.vt = VT_I4;
        index.lVal = i;
        ComRef<IDispatch> item;
        if (FAILED(m_shell->Item(index, item.Put()))) continue;
        // Items that fail or are not web browsers are skipped, so indexes in the result need not
        // match the shell's.
        if (auto browser = ComRef<IWebBrowser2>::Query(item.Get(), IID_IWebBrowser2)) browsers.push_back(std::move(browser));
    }
    return browsers;
}

void CBrowserWatcher::FullScan() noexcept
{
    // The lock is held through every fill, so shell events and quits wait until the scan ends.
    Lock lock(m_lock);
    try {
        // Creates the scan entry if absent. The previous scan's sinks are let go first, so
        // repeated scans do not stack sinks under this key.
        SinkList& list = m_sinks[kScanKey];
        ReleaseList(list);
        ScanSender sender;
        const std::vector<ComRef<IWebBrowser2>> browsers = Browsers();
        // With room reserved, push_back cannot throw, so a made sink always lands in the list and
        // is released with it. A throwing new is caught below.
        list.reserve(browsers.size());  // so that adding a made sink cannot fail
        for (const ComRef<IWebBrowser2>& browser : browsers) {
            auto* sink = new CWebBrowserEventSink;
            list.push_back(sink);
            // A sink whose Connect fails is still kept and later released with its list.
            sink->Connect(browser.Get(), Hwnd());
            autologin::ComBstr url;
            if (FAILED(browser->get_LocationURL(url.Put()))) continue;
            const std::string address = url.Text();
            // Folders show in the same windows; only web pages are filled.
            if (!autologin::IsWebAddress(address)) continue;
            const std::unique_ptr<autologin::PageDocument> document =
                autologin::MakeComDocument(autologin::DocumentOfBrowser(browser.Get()));
            autologin::FillScannedPage(document.get(), address, autologin::BusDomainLookup(sender));
        }
    } catch (...) {
        // Out of memory: the browsers not reached are filled by their next finished page.
    }
}

void CBrowserWatcher::OnWindowRegistered(std::int32_t cookie)
{
    Lock lock(m_lock);
    // A cookie already heard is ignored, so a repeated registration makes no second set of sinks.
    if (m_sinks.count(cookie) != 0) return;
    SinkList& list = m_sinks[cookie];
    // Sinks are made for every browser in the shell's list, not only the new window, all filed
    // under this cookie.
    const std::vector<ComRef<IWebBrowser2>> browsers = Browsers();
    list.reserve(browsers.size());  // so that adding a made sink cannot fail
    for (const ComRef<IWebBrowser2>& browser : browsers) {
        auto* sink = new CWebBrowserEventSink;
        list.push_back(sink);
        sink->Connect(browser.Get(), Hwnd());
    }
}

void CBrowserWatcher::OnWindowRevoked(std::int32_t cookie)
{
    Lock lock(m_lock);
    const auto found = m_sinks.find(cookie);
    if (found == m_sinks.end()) return;
    // The list is taken out and its entry erased before the sinks are released.
    SinkList list = std::move(found->second);
    m_sinks.erase(found);
    ReleaseList(list);
}

void CBrowserWatcher::OnBrowserQuit(CWebBrowserEventSink* sink)
{
    Lock lock(m_lock);
    // The first list holding the sink wins; the sink is removed from it, disconnected and released
    // once.
    for (auto& [key, list] : m_sinks) {
        const auto found = std::find(list.begin(), list.end(), sink);
        if (found == list.end()) continue;
        list.erase(found);
        sink->Disconnect();
        sink->Release();
        return;
    }
}

std::size_t CBrowserWatcher::SinkCount() const
{
    Lock lock(m_lock);
    std::size_t count = 0;
    for (const auto& [key, list] : m_sinks) count += list.size();
    return count;
}

STDMETHODIMP CBrowserWatcher::QueryInterface(REFIID iid, void** object) noexcept
{
    if (object == nullptr) return E_POINTER;
    // The shell's event interface is answered with the IDispatch, because its events arrive
    // through Invoke.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, DIID_DShellWindowsEvents)) {
        *object = static_cast<IDispatch*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP CBrowserWatcher::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) noexcept
{
    if (params == nullptr || params->cArgs < 1) return S_OK;
    VARIANT cookie;
    VariantInit(&cookie);
    // The first argument is converted to VT_I4 so the cookie can be read as lVal whatever integer
    // type it arrives in. A failed conversion is ignored.
    if (FAILED(VariantChangeType(&cookie, &params->rgvarg[0], 0, VT_I4))) return S_OK;
    try {
        if (id == DISPID_WINDOWREGISTERED) OnWindowRegistered(cookie.lVal);
        else if (id == DISPID_WINDOWREVOKED) OnWindowRevoked(cookie.lVal);
    } catch (...) {
        // Out of memory while making sinks: the windows are picked up by the next full scan.
    }
    // S_OK is returned for every call, including ids other than window registered and revoked,
    // which do nothing.
    return S_OK;
}
