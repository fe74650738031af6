// The host's way to the running component: one connection of the component's pipe, kept for the
// browser session.
// Windows only.
#pragma once

#include <string>

#include "autologin/browser_pipe_message.h"

namespace browserhost {

// The component's answer about an origin; "not signed in" when no component of this user and
// session runs, or it does not answer as it should.
autologin::BrowserLogin AskRunningComponent(const std::string& origin);

}  // namespace browserhost
