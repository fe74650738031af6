// Parsing a whole draw script: lines in order, each creating one object through the caller,
// stopping at the first rejected line.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "draw/object_settings.h"

namespace draw {

// What one line asks for.
enum class LineVerdict { Ignore, Create, Reject };

// A trimmed line without "=" is ignored (blank lines and comments); one whose keyword is one of
// the six creates an object of that kind; any other keyword rejects the line.
LineVerdict ClassifyLine(std::string_view line, Kind& kind);

// Creates an object of the kind from the (trimmed, writable) line; false rejects the line.
using CreateObject = std::function<bool(Kind kind, std::string& line)>;

// 1 when every line was accepted, 0 at the first rejected line (objects of earlier lines stay
// with the caller).
int ParseScript(std::string_view script, const CreateObject& create);

}  // namespace draw
