// The site-processing server ("spsvr"): registration of new members.
#pragma once

#include "service/request_handler.h"
#include "service/service_context.h"

namespace svc {

// Holds only a reference to the shared context, so the context must outlive the server;
// ServiceRuntime declares its context before its servers.
class SiteServer : public RequestHandler {
public:
    explicit SiteServer(const ServiceContext& context) : m_context(context) {}
    const char* ServerName() const override { return "spsvr"; }
    bool Handle(unsigned connection, const std::string& peer, const CKSMPParser& request,
                CKSMPParser& answer) override;

private:
    const ServiceContext& m_context;
};

}  // namespace svc
