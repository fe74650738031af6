// The library's message boxes ("Invalid Command ...") go through the framework's message box
// seam inside ZoDraw.dll, which has its own copy of it: a program answers them with this
// scope, exactly as with fw::ScopedMessageHandler for its own boxes.
#pragma once

#include "draw/zodraw_api.h"
#include "framework/message_box.h"

class ZODRAW_API ScopedDrawMessageHandler {
public:
    explicit ScopedDrawMessageHandler(fw::MessageHandler handler);
    ~ScopedDrawMessageHandler();
    ScopedDrawMessageHandler(const ScopedDrawMessageHandler&) = delete;
    ScopedDrawMessageHandler& operator=(const ScopedDrawMessageHandler&) = delete;

private:
    fw::ScopedMessageHandler* m_scope;
};
