// The watcher's login lookup on the bus (see browser_lookup.h).
#include "autologin/browser_lookup.h"

#include "autologin/autologin_store.h"

namespace autologin {

DomainLookup BusDomainLookup(CKSMPCommandHandler& sender)
{
    // sender is captured by reference, so the returned function must not outlive it. Each call
    // builds a new request. login is written only when the answer is alcode::kDone; otherwise the
    // function returns false without touching it.
    return [&sender](const std::string& domain, StoredLogin& login) {
        CKSMPParser request("WebBrowserEvent", "atln_data_mgr", "get_info_by_domain");
        request.SetString("domain", domain.c_str());
        sender.Execute(&request);
        if (request.GetReturnInt() != alcode::kDone) return false;
        login.userid = request.GetString("userid");
        login.passwd = request.GetString("passwd");
        return true;
    };
}

}  // namespace autologin
