// The login server ("lnsvr"): where the client-processing server and the synchronisation
// manager are, the site's own sign-in, and the launcher's version check.
#pragma once

#include "service/request_handler.h"
#include "service/service_context.h"

namespace svc {

class LoginServer : public RequestHandler {
public:
    explicit LoginServer(const ServiceContext& context) : m_context(context) {}
    const char* ServerName() const override { return "lnsvr"; }
    bool Handle(unsigned connection, const std::string& peer, const CKSMPParser& request,
                CKSMPParser& answer) override;

private:
    void ServerInfo(const CKSMPParser& request, CKSMPParser& answer);
    void SiteSignIn(const CKSMPParser& request, CKSMPParser& answer);
    void ClientCheck(const CKSMPParser& request, CKSMPParser& answer);

    const ServiceContext& m_context;
};

}  // namespace svc
