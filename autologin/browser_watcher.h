// CBrowserWatcher and CWebBrowserEventSink: the component's watch over the Internet Explorer
// windows. The watcher is a hidden child window that listens to the shell's list of open browser
// windows; each browser gets an event sink that fills the login of a finished page.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <exdisp.h>
#include <ocidl.h>

#include <cstdint>
#include <map>
#include <vector>

#include "autologin/browser_com.h"
#include "autologin/browser_fill.h"
#include "framework/window.h"
#include "protocol/ksmp_command_handler.h"

// One browser's listener for DWebBrowserEvents2: DocumentComplete fills the page's login, the
// quit event lets go of the browser. Sends "get_info_by_domain" as "WebBrowserEvent".
class CWebBrowserEventSink : public autologin::EventListener, public CKSMPCommandHandler {
public:
    CWebBrowserEventSink() = default;

    // Unadvises from the browser it had, if any, then keeps a reference to this one and advises
    // itself to its events. The watcher's window hears when the browser quits.
    bool Connect(IWebBrowser2* browser, HWND watcher);
    // Unadvises and releases the browser; safe to call more than once.
    void Disconnect() noexcept;
    bool IsConnected() const noexcept { return static_cast<bool>(m_browser); }
    IWebBrowser2* Browser() const noexcept { return m_browser.Get(); }
    const autologin::StoredLogin& Login() const noexcept { return m_login; }

    STDMETHODIMP QueryInterface(REFIID iid, void** object) noexcept override;
    STDMETHODIMP_(ULONG) AddRef() noexcept override;
    STDMETHODIMP_(ULONG) Release() noexcept override;
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) noexcept override;

    int OnExecute(CKSMPParser*) override { return 0; }

private:
    ~CWebBrowserEventSink() override { Disconnect(); }
    void OnDocumentComplete(IDispatch* browser, const std::string& url);

    LONG m_references = 1;
    DWORD m_cookie = 0;  // 0: not advised
    autologin::StoredLogin m_login;
    HWND m_watcher = nullptr;
    autologin::ComRef<IWebBrowser2> m_browser;
};

class CBrowserWatcher : public fw::Window, public autologin::EventListener {
public:
    // Sent by a sink whose browser quit, with the sink in lParam: the watcher lets go of it.
    static constexpr UINT kBrowserQuit = WM_APP + 71;
    // The key of the sinks made by the last full scan.
    static constexpr std::int32_t kScanKey = -1;

    CBrowserWatcher();
    ~CBrowserWatcher() override;

    // The hidden child window (control id 100) of the component window; connecting to the shell
    // happens as the window is created, or with ConnectToShell when connect is kLater. False when
    // the window cannot be created.
    enum class Connect { kNow, kLater };
    bool CreateWatcher(HWND parent, Connect connect = Connect::kNow);
    // Listens to the shell's list of browser windows; says so in a box when the list or its
    // events cannot be had. Once connected, a further call changes nothing.
    void ConnectToShell();
    // Attaches a sink to every open browser and fills the pages they show.
    void FullScan() noexcept;
    // Whether the shell's window events reach the watcher.
    bool HasShellEvents() const noexcept { return m_shellCookie != 0; }
    // How many sinks are held over all lists.
    std::size_t SinkCount() const;

    STDMETHODIMP QueryInterface(REFIID iid, void** object) noexcept override;
    STDMETHODIMP_(ULONG) AddRef() noexcept override { return 2; }  // lives as long as its window
    STDMETHODIMP_(ULONG) Release() noexcept override { return 1; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) noexcept override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    using SinkList = std::vector<CWebBrowserEventSink*>;

    void DisconnectAll() noexcept;
    void OnWindowRegistered(std::int32_t cookie);
    void OnWindowRevoked(std::int32_t cookie);
    void OnBrowserQuit(CWebBrowserEventSink* sink);
    // The browsers of the shell's list, in its order.
    std::vector<autologin::ComRef<IWebBrowser2>> Browsers();
    static void ReleaseList(SinkList& list) noexcept;

    mutable CRITICAL_SECTION m_lock;
    std::map<std::int32_t, SinkList> m_sinks;
    autologin::ComRef<IShellWindows> m_shell;
    autologin::ComRef<IConnectionPoint> m_shellEvents;
    DWORD m_shellCookie = 0;
    bool m_comStarted = false;
    bool m_connectOnCreate = true;
};
