// Code page 949 <-> UTF-8 for the administration command, whose terminal speaks UTF-8 while the
// store keeps what the programs send.
#pragma once

#include <string>
#include <string_view>

namespace svc {

// False when the text is not valid in its encoding.
bool Utf8ToCp949(std::string_view utf8, std::string& out);
bool Cp949ToUtf8(std::string_view cp949, std::string& out);

}  // namespace svc
