// Requests of the login server.
#include "service/login_server.h"

#include "service/answer.h"
#include "service/answer_codes.h"
#include "service/release_choice.h"
#include "service/request_fields.h"

namespace svc {

// Each known command writes its own answer. Any other command is answered under its own name with
// 990, and true is always returned.
bool LoginServer::Handle(unsigned, const std::string&, const CKSMPParser& request, CKSMPParser& answer)
{
    const std::string& command = request.GetCommand();
    if (command == "req_svrinfo") ServerInfo(request, answer);
    else if (command == "req_lsin") SiteSignIn(request, answer);
    else if (command == "req_clchk") ClientCheck(request, answer);
    else {
        StartAnswer(answer, ServerName(), request, command.c_str());
        answer.SetReturnInt(code::kBadRequest);
    }
    return true;
}

void LoginServer::ServerInfo(const CKSMPParser& request, CKSMPParser& answer)
{
    StartAnswer(answer, ServerName(), request, "res_svrinfo");
    RequestFields fields(request);
    // The uid is read only so that a missing or too-long one fails Ok; its value is not used.
    fields.Text("uid", limit::kUid);
    // The key is checked first, so a wrong key gives 401 even when the fields are bad too.
    if (!HasClientKey(request)) return answer.SetReturnInt(code::kWrongClientKey);
    if (!fields.Ok()) return answer.SetReturnInt(code::kBadRequest);
    answer.SetReturnInt(code::kOk);
    answer.SetString("CPSVR_IP", m_context.clientServer.host.c_str());
    answer.SetInt("CPSVR_PORT", m_context.clientServer.port);
    answer.SetString("syncmgr_ip", m_context.syncManager.host.c_str());
    answer.SetInt("syncmgr_port", m_context.syncManager.port);
}

void LoginServer::SiteSignIn(const CKSMPParser& request, CKSMPParser& answer)
{
    StartAnswer(answer, ServerName(), request, "RES_LSIN");
    // Only a sender named "site" is served, and its key failure is 400 rather than 401.
    if (request.GetNameFrom() != "site") return answer.SetReturnInt(code::kBadRequest);
    if (!HasClientKey(request)) return answer.SetReturnInt(code::kSiteKeyNotUsable);
    int length = 0;
    const char* password = request.GetData("spasswd", length);
    // The password is compared byte for byte with kSitePassword, length included.
    if (std::string_view(password, static_cast<std::size_t>(length)) != kSitePassword)
        return answer.SetReturnInt(code::kSiteKeyUnknown);
    answer.SetReturnInt(code::kOk);
    answer.SetString("SPSVR_IP", m_context.siteServer.host.c_str());
    answer.SetInt("SPSVR_PORT", m_context.siteServer.port);
}

void LoginServer::ClientCheck(const CKSMPParser& request, CKSMPParser& answer)
{
    StartAnswer(answer, ServerName(), request, "RES_CLCHK");
    RequestFields fields(request);
    const std::string pver = fields.Text("pver", limit::kVersion);
    const std::string mver = fields.Text("mver", limit::kVersion);
    if (!HasClientKey(request)) return answer.SetReturnInt(code::kWrongClientKey);
    if (!fields.Ok()) return answer.SetReturnInt(code::kBadRequest);
    std::vector<Release> releases;
    // Any store result other than kOk becomes the login server's 700.
    if (m_context.store->ListReleases(releases) != code::kOk) return answer.SetReturnInt(code::kLoginServerFailure);
    // A launcher that finds no valid client sends the number 0 for both.
    const bool installed = pver != "0" && mver != "0";
    const ReleaseChoice choice = ChooseRelease(releases, installed ? mver : std::string());
    answer.SetReturnInt(choice.code);
    // kOk sends no patch fields. Any other code adds the patch server's address, its account, and
    // the chosen release's path.
    if (choice.code == code::kOk) return;
    answer.SetString("PHSVR_IP", m_context.patchServer.host.c_str());
    answer.SetInt("PHSVR_PORT", m_context.patchServer.port);
    answer.SetString("PHSVR_ID", m_context.patchUser.c_str());
    answer.SetString("PHSVR_PASSWD", m_context.patchPassword.c_str());
    answer.SetString("PH_PATH", choice.path.c_str());
}

}  // namespace svc
