// The one way the programs show a message box, so tests can answer it: by default the real
// MessageBoxA; inside a ScopedMessageHandler, the handler instead.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace fw {

struct MessageRequest {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT flags = 0;
};

// Returns what MessageBoxA would: IDOK, IDYES, IDNO, IDCANCEL, ...
using MessageHandler = std::function<int(const MessageRequest&)>;

int ShowMessage(HWND owner, std::string_view text, std::string_view caption, UINT flags = MB_OK);

// Installs a handler for every thread of the process until the end of the scope, then puts
// the previous one back. Scopes nest; end them in reverse order.
class ScopedMessageHandler {
public:
    explicit ScopedMessageHandler(MessageHandler handler);
    ~ScopedMessageHandler();
    ScopedMessageHandler(const ScopedMessageHandler&) = delete;
    ScopedMessageHandler& operator=(const ScopedMessageHandler&) = delete;

private:
    MessageHandler m_previous;
};

}  // namespace fw
