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

// Connects to the running component, if one runs, before the first question: the browser starts
// the host with the browser session, so the component's check of who connects is done by the
// time the first login page asks. Without a component this does nothing; the questions then
// connect themselves.
void ConnectToRunningComponent();

}  // namespace browserhost
