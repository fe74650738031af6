// The demo member with a few groups and logins, for trying the client against the service.
#pragma once

#include <string>

#include "service/store.h"

namespace svc {

// Creates the member with groups and logins when the member does not exist yet. kOk when the
// member exists afterwards, else a store failure.
int SetUpDemo(Store& store, const std::string& uid, const std::string& password);

}  // namespace svc
