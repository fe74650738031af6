// The demo member's data.
#include "service/demo_setup.h"

#include "common/data_encoding.h"
#include "service/answer_codes.h"
#include "service/login_password.h"

namespace svc {
namespace {

Change Group(int seq, const char* name)
{
    Change c;
    c.kind = Change::AddGroup;
    c.seq = seq;
    c.name = name;
    return c;
}

// The entry's seq equals the change's seq. Its password is encoded as the client encodes it, its
// domain is derived from the URL, and its security flag is 0.
Change Login(int seq, int gSeq, const char* url, const char* userid, const char* password, const char* desc)
{
    Change c;
    c.kind = Change::AddEntry;
    c.seq = seq;
    c.entry = {seq, gSeq, url, userid, EncodeLoginPassword(password), desc, 0, kcommon::DomainName(url)};
    return c;
}

}  // namespace

int SetUpDemo(Store& store, const std::string& uid, const std::string& password)
{
    const int added = store.AddMember({uid, password, "데모", uid, ""});
    // An existing member counts as success and its data is left untouched, so running the set-up
    // again adds nothing twice.
    if (added == code::kIdRegistered) return code::kOk;  // set up before, perhaps changed since
    if (added != code::kOk) return added;
    // Groups 2 and 3 come before the logins that name them as their group. The last login uses
    // group 1 and an empty password.
    return store.ApplyChanges(uid, {
                                       Group(2, "포털"),
                                       Group(3, "쇼핑"),
                                       Login(4, 2, "http://www.naver.com", "demo_user", "naver-pass", "네이버"),
                                       Login(5, 2, "http://www.daum.net", "demo_user", "daum-pass", "다음"),
                                       Login(6, 3, "http://www.gmarket.co.kr", "shopper", "shop-pass", "G마켓"),
                                       Login(7, 1, "http://example.com/login", "demo", "", "Example"),
                                   });
}

}  // namespace svc
