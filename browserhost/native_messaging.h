// The browser's native messaging as the host program sees it: each message is a 32-bit length in
// the machine's byte order followed by that many bytes of UTF-8 JSON; and the small part of JSON
// the host reads (one flat object) and writes (strings). Portable: no Windows in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace browserhost {

// A request is one small object; anything near this is no request of our extension.
constexpr std::uint32_t kMaxRequestBytes = 1024 * 1024;
// The browser refuses a message from a host longer than 1 MB.
constexpr std::uint32_t kMaxAnswerBytes = 1024 * 1024;

// Reads exactly size bytes into buffer; false at the end of the input or on an error.
using ReadExactly = std::function<bool(char* buffer, std::size_t size)>;

enum class ReadResult {
    kMessage,    // a whole message is in the out parameter
    kEnd,        // the input ended between messages: the browser closed the connection
    kTooLong,    // the length is over the limit; the stream cannot be trusted any further
    kTruncated,  // the input ended inside a message
};
ReadResult ReadMessage(const ReadExactly& read, std::string& message, std::uint32_t limit = kMaxRequestBytes);

// The framed bytes of one message; nothing when it is over the limit.
std::optional<std::string> FrameMessage(std::string_view json, std::uint32_t limit = kMaxAnswerBytes);

// A member's value: a string, decoded, or a number, true, false or null as its JSON text.
struct JsonValue {
    bool isString = false;
    std::string text;
    bool operator==(const JsonValue&) const = default;
};

// The members of a JSON object whose values are strings, numbers, true, false or null. Nothing
// when the text is no such object (nested values, bad escapes, text after it, or invalid UTF-8).
// A repeated name keeps its last value.
std::optional<std::map<std::string, JsonValue>> ParseFlatObject(std::string_view json);

// A JSON string literal of UTF-8 text, quotes included. Control characters are escaped; bytes that
// are no valid UTF-8 become U+FFFD, so the browser never meets JSON it refuses.
std::string JsonString(std::string_view utf8);

// True for a JSON number of at most 15 digits without sign, fraction or exponent (a request id).
bool IsRequestId(std::string_view text);

}  // namespace browserhost
