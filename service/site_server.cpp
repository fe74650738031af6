// Registration requests.
#include "service/site_server.h"

#include <algorithm>

#include "service/answer.h"
#include "service/answer_codes.h"
#include "service/request_fields.h"

namespace svc {
namespace {

// True only for exactly count ASCII digits; signs, spaces and any other characters fail.
bool AllDigits(const std::string& s, std::size_t count)
{
    return s.size() == count && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Any command other than req_member is answered "fail" under its own name. A member request needs
// the client key and readable fields, then 6 and 7 digits that join into the 13 digits AddMember
// digests. kStoreFailed becomes kSiteServerFailure; other store results, such as kIdRegistered, go
// to the client unchanged.
bool SiteServer::Handle(unsigned, const std::string&, const CKSMPParser& request, CKSMPParser& answer)
{
    const std::string& command = request.GetCommand();
    const bool member = command == "req_member";
    StartAnswer(answer, ServerName(), request, member ? "RES_MEMBER" : command.c_str());
    // The registration dialog shows "fail" as an invalid packet.
    if (!member) {
        answer.SetReturnString("fail");
        return true;
    }
    if (!HasClientKey(request)) {
        answer.SetReturnInt(code::kWrongClientKey);
        return true;
    }
    RequestFields fields(request);
    Member m;
    const std::string jumin1 = fields.Text("jumin1", 6);
    const std::string jumin2 = fields.Text("jumin2", 7);
    m.uid = fields.Text("uid", limit::kUid);
    m.name = fields.Text("name", limit::kName);
    m.email = fields.Text("email", limit::kEmail, false);
    m.password = fields.Text("password", limit::kAccountPassword);
    if (!fields.Ok() || !AllDigits(jumin1, 6) || !AllDigits(jumin2, 7)) {
        answer.SetReturnString("fail");
        return true;
    }
    m.jumin = jumin1 + jumin2;
    const int result = m_context.store->AddMember(m);
    answer.SetReturnInt(result == kStoreFailed ? code::kSiteServerFailure : result);
    return true;
}

}  // namespace svc
