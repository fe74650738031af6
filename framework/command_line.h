// Splitting a program's command line into arguments, by the rules Windows programs use
// (quotes group, backslashes escape a quote only when they precede one). Byte-wise parsing
// is safe for CP949: no trail byte is a quote or a backslash.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fw {

// Every argument of a full command line, the program name first.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// The command line without the program name and the blanks after it (the part a program
// gets as its argument text).
std::string_view ArgumentText(std::string_view commandLine);

}  // namespace fw
