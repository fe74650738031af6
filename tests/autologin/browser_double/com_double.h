// The browser side under Wine, which has no HTML engine: a shell window list and browsers made of
// the HTML fixtures, reached by the watcher through COM activation of the ShellWindows class,
// and a top-level "IEFrame" window whose "Internet Explorer_Server" child answers
// "WM_HTML_GETOBJECT". The watcher does not know it talks to this double.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "tests/autologin/browser_double/html_page.h"

namespace browser_double {

class BrowserDouble {
public:
    // Registers the shell window list as the ShellWindows class of this process (and the
    // unmarshaller that hands the documents over in-process) until destruction.
    explicit BrowserDouble(PageSet& pages);
    ~BrowserDouble();
    BrowserDouble(const BrowserDouble&) = delete;
    BrowserDouble& operator=(const BrowserDouble&) = delete;

    bool Registered() const;
    // A new browser window showing the page of url; announce raises WindowRegistered with the
    // returned window number as its cookie.
    int OpenWindow(const std::string& url, bool announce = true);
    // The window loads another page (no event).
    void Navigate(int window, const std::string& url);
    // DocumentComplete as the browser raises it: each frame's own (pDisp the frame), then the top's.
    void CompleteDocument(int window);
    // The browser quits, leaves the list, and WindowRevoked is raised.
    void CloseWindow(int window);

    // What the watcher holds on the browser side.
    int LiveBrowsers() const;   // browser objects (windows and frames) not yet released
    int BrowserSinks(int window) const;  // advised to that window's DWebBrowserEvents2
    int ShellSinks() const;     // advised to DShellWindowsEvents
    // The page a window shows (its values as the watcher left them), or null.
    std::shared_ptr<HtmlPage> Page(int window) const;

    // A visible top-level "IEFrame" window of that browser, with its "Internet Explorer_Server" child.
    HWND ShowFrameWindow(int window);

    struct State;

private:
    std::unique_ptr<State> m_state;
};

}  // namespace browser_double
