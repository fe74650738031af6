// The client-processing server ("cpsvr"): the member's password and time of use at sign-in, and
// the member's groups and logins, loaded whole and changed one request (or one upload) at a time.
#pragma once

#include "service/request_handler.h"
#include "service/service_context.h"
#include "service/store.h"

namespace svc {

class ClientServer : public RequestHandler {
public:
    explicit ClientServer(const ServiceContext& context) : m_context(context) {}
    const char* ServerName() const override { return "cpsvr"; }
    bool Handle(unsigned connection, const std::string& peer, const CKSMPParser& request,
                CKSMPParser& answer) override;

private:
    int SignIn(const CKSMPParser& request);
    int Expiry(const CKSMPParser& request);
    int LoadLogins(const CKSMPParser& request, const std::string& peer, CKSMPParser& answer);
    int SingleChange(const CKSMPParser& request, const std::string& peer);
    int Upload(const CKSMPParser& request, const std::string& peer);
    // The member's data is served only to the address of its synchronisation session.
    bool Serves(const std::string& uid, const std::string& peer) const;

    const ServiceContext& m_context;
};

// The change a request of the client's data manager asks for ("add_group" ... "delete_autologin"),
// with the member it is for. 0 when the request is well formed, else the code to answer.
int ReadChange(const CKSMPParser& request, std::string& uid, Change& change);

}  // namespace svc
