// The browser start of the service's pages.
#include "container/web_page.h"

#include <shellapi.h>

#include <utility>

namespace {

std::function<void(const std::string&)>& Handler()
{
    // A function-local static is built on first use; while it is empty, OpenWebPage starts the
    // real browser.
    static std::function<void(const std::string&)> handler;
    return handler;
}

}  // namespace

void OpenWebPage(HWND owner, const std::string& address)
{
    if (Handler()) {
        Handler()(address);
        return;
    }
    // The page opens in IEXPLORE.EXE whatever the default browser is; the result of ShellExecuteA
    // is not checked.
    ShellExecuteA(owner, "open", "IEXPLORE.EXE", address.c_str(), nullptr, SW_SHOWNORMAL);
}

// The handler in place before is kept and restored by the destructor, so nested scopes unwind to
// the previous handler in reverse order.
ScopedWebPageHandler::ScopedWebPageHandler(std::function<void(const std::string&)> handler)
    : m_previous(std::exchange(Handler(), std::move(handler)))
{
}

ScopedWebPageHandler::~ScopedWebPageHandler() { Handler() = std::move(m_previous); }
