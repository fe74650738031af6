// Opening a page of the service in the browser, through one seam so tests can see the request
// instead of starting a browser.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Starts "IEXPLORE.EXE" with the verb "open" and address as its parameter, in normal show state.
void OpenWebPage(HWND owner, const std::string& address);

// Until the end of its scope, every OpenWebPage goes to handler instead.
class ScopedWebPageHandler {
public:
    explicit ScopedWebPageHandler(std::function<void(const std::string&)> handler);
    ~ScopedWebPageHandler();
    ScopedWebPageHandler(const ScopedWebPageHandler&) = delete;
    ScopedWebPageHandler& operator=(const ScopedWebPageHandler&) = delete;

private:
    std::function<void(const std::string&)> m_previous;
};
