// A login's password on the wire to the client-processing server ("passwd" sent, "pwd" received):
// the common library's plain transform and Base64, in the component's fixed steps.
#pragma once

#include <string>
#include <string_view>

namespace autologin {

// Empty stays empty. Otherwise the password and its terminating zero are transformed in place,
// the result is read up to its first zero byte and encoded as Base64.
std::string EncodeWirePassword(std::string_view plain);
// Empty stays empty, and so does text that is no Base64. Otherwise the n decoded bytes get a zero
// byte after them (in room of their own), the first n - 1 are transformed back, and the password
// is read up to the first zero byte.
std::string DecodeWirePassword(std::string_view wire);

}  // namespace autologin
