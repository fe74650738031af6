// The data manager's stand-in on the bus (see store_on_bus.h).
#include "tests/autologin/browser_double/store_on_bus.h"

#include "common/data_encoding.h"

namespace browser_double {

void StoreOnBus::AddLogin(const std::string& url, const std::string& userid, const std::string& passwd)
{
    store.AddEntry("", url, {userid, passwd, url, 0}, kcommon::DomainName(url), 0);
}

}  // namespace browser_double
