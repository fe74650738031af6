// The message box seam.
#include "framework/message_box.h"

#include <mutex>

namespace fw {

namespace {

std::mutex g_lock;
MessageHandler g_handler;  // empty: the real message box

// Installs next and returns the handler it replaced, swapping under the lock so a concurrent
// ShowMessage sees either the old or the new handler.
MessageHandler Exchange(MessageHandler next)
{
    std::lock_guard lock(g_lock);
    std::swap(g_handler, next);
    return next;
}

}  // namespace

int ShowMessage(HWND owner, std::string_view text, std::string_view caption, UINT flags)
{
    MessageHandler handler;
    {
        std::lock_guard lock(g_lock);
        // The handler is copied under the lock and called outside it, so a handler that shows a
        // message or installs another handler cannot deadlock on the non-recursive mutex.
        handler = g_handler;
    }
    MessageRequest request{owner, std::string(text), std::string(caption), flags};
    if (handler) return handler(request);
    return MessageBoxA(owner, request.text.c_str(), request.caption.c_str(), flags);
}

ScopedMessageHandler::ScopedMessageHandler(MessageHandler handler) : m_previous(Exchange(std::move(handler))) {}

// Restores whatever was current at construction, so nested scopes unwind correctly only when
// destroyed in reverse order.
ScopedMessageHandler::~ScopedMessageHandler() { Exchange(std::move(m_previous)); }

}  // namespace fw
