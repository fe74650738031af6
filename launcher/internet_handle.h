// Owner of a WinInet handle (session, connection, find or file).
#pragma once

#include <windows.h>
#include <wininet.h>

#include "framework/unique.h"

namespace launcher {

struct InternetHandlePolicy {
    using pointer = HINTERNET;
    static pointer Invalid() noexcept { return nullptr; }
    static void Close(pointer h) noexcept { InternetCloseHandle(h); }
};

using UniqueInternet = fw::Unique<InternetHandlePolicy>;

}  // namespace launcher
