// The host program's work for one browser session: each request of the extension is answered in
// order with what the running component says about the asking frame's origin. Portable: the
// component is reached through the function given, stdin and stdout through the other two.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "autologin/browser_pipe_message.h"
#include "browserhost/native_messaging.h"

namespace browserhost {

// The component's answer for an origin; kNotSignedIn when no component answers.
using AskComponent = std::function<autologin::BrowserLogin(const std::string& origin)>;
// Writes all bytes; false when the browser is gone.
using WriteAll = std::function<bool(std::string_view bytes)>;

// The answer to one request {"id": <number>, "origin": "<http or https origin>"}:
//   {"id":..,"status":"found","userid":"..","passwd":".."}, {"id":..,"status":"none"},
//   {"id":..,"status":"not signed in"} or, for a request that is none of ours, {"status":"bad request"}
// (with the id when it had one). The component is asked only for an http or https origin.
std::string AnswerRequest(std::string_view request, const AskComponent& ask);

// Reads requests until the browser closes the connection and answers each. The exit status of
// the program: 0 at the browser's close, 1 when the input broke or a message was over its limit.
int ServeBrowser(const ReadExactly& read, const WriteAll& write, const AskComponent& ask);

}  // namespace browserhost
