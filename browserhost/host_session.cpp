// The host's answers to the extension (see host_session.h).
#include "browserhost/host_session.h"

namespace browserhost {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The browser gives a frame's origin as "scheme://host[:port]" in lower case; a path, user
// information or another scheme means the request did not come from our service worker.
bool IsWebOrigin(std::string_view origin)
{
    std::string_view rest;
    if (StartsWith(origin, "https://")) rest = origin.substr(8);
    else if (StartsWith(origin, "http://")) rest = origin.substr(7);
    else return false;
    if (rest.empty() || rest.size() > 255) return false;
    for (char c : rest) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':' ||
                        c == '[' || c == ']' || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string Answer(const std::string* id, std::string_view status, const autologin::BrowserLogin* login = nullptr)
{
    std::string json = "{";
    if (id) json += "\"id\":" + *id + ",";
    json += "\"status\":" + JsonString(status);
    if (login) json += ",\"userid\":" + JsonString(login->userid) + ",\"passwd\":" + JsonString(login->passwd);
    return json + "}";
}

}  // namespace

std::string AnswerRequest(std::string_view request, const AskComponent& ask)
{
    const auto members = ParseFlatObject(request);
    if (!members) return Answer(nullptr, "bad request");
    const auto idIt = members->find("id");
    const std::string* id =
        idIt != members->end() && !idIt->second.isString && IsRequestId(idIt->second.text) ? &idIt->second.text : nullptr;
    const auto originIt = members->find("origin");
    if (!id || originIt == members->end() || !originIt->second.isString || !IsWebOrigin(originIt->second.text))
        return Answer(id, "bad request");
    const autologin::BrowserLogin login = ask(originIt->second.text);
    switch (login.status) {
    case autologin::BrowserLogin::Status::kFound: return Answer(id, "found", &login);
    case autologin::BrowserLogin::Status::kNotSignedIn: return Answer(id, "not signed in");
    case autologin::BrowserLogin::Status::kNone: break;
    }
    return Answer(id, "none");
}

int ServeBrowser(const ReadExactly& read, const WriteAll& write, const AskComponent& ask)
{
    std::string request;
    for (;;) {
        switch (ReadMessage(read, request)) {
        case ReadResult::kEnd: return 0;
        case ReadResult::kTooLong:
        case ReadResult::kTruncated: return 1;
        case ReadResult::kMessage: break;
        }
        const std::string answer = AnswerRequest(request, ask);
        // A stored login never comes near the browser's limit; the component caps its answers far
        // below it, so an answer over it means something broke: say none rather than nothing.
        std::optional<std::string> framed = FrameMessage(answer);
        if (!framed) framed = FrameMessage(R"({"status":"none"})");
        if (!write(*framed)) return 1;
    }
}

}  // namespace browserhost
