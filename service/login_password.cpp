// The client's password encoding for logins: the component's own sending steps.
#include "service/login_password.h"

#include "autologin/wire_password.h"

namespace svc {

std::string EncodeLoginPassword(std::string_view plain) { return autologin::EncodeWirePassword(plain); }

}  // namespace svc
