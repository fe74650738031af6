// A login's password in the form the client sends and stores it ("passwd"/"pwd"): the client's
// own byte transform, then Base64. The administration command and the demo set-up write logins
// the client can read back.
#pragma once

#include <string>
#include <string_view>

namespace svc {

std::string EncodeLoginPassword(std::string_view plain);

}  // namespace svc
