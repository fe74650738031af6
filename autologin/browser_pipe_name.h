// Where the browser host finds the running component: a named pipe of the current user in the
// current log-on session, so that two users of one machine (or one user's two sessions) each
// reach their own component. Windows only.
#pragma once

#include <string>

namespace autologin {

// The current user's security identifier as text ("S-1-5-21-..."); empty when it cannot be read.
std::string CurrentUserSid();

// "\\.\pipe\Kelvara.BrowserFill.<user's SID>.<session id>"; empty without a SID.
std::string BrowserPipeName();

}  // namespace autologin
