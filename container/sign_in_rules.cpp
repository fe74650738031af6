// Texts and checks of the sign-in and registration dialogs.
#include "container/sign_in_rules.h"

#include "container/container_resource.h"
#include "framework/cp949.h"
#include "util/utility_text.h"

namespace signin {

namespace {

struct CodeText {
    const char* code;
    const char* text;
};

// Rows are compared in order and the first whose code equals the given one wins; if none matches,
// the fallback text is returned.
std::string Lookup(std::string_view code, std::initializer_list<CodeText> table, const char* other)
{
    for (const CodeText& row : table)
        if (code == row.code) return row.text;
    return other;
}

}  // namespace

// Each kind of answer has its own table and its own fallback for codes it does not know, so the
// same code, such as "200", reads differently per step.
std::string RefusalText(Answer answer, std::string_view code)
{
    switch (answer) {
    case Answer::kServerInfo:
        return Lookup(code,
                      {{"200", "연결된 클라이언처리 서버 없음"},
                       {"300", "연결된 동기화 관리 서버 없음"},
                       {"700", "로그인 서버 장애 발생"}},
                      "Invalidate packet");
    case Answer::kSignIn:
        return Lookup(code,
                      {{"200", "가입된 회원이 아닙니다."},
                       {"300", "비밀번호가 일치하지 않습니다."},
                       {"400", "사이트에 가입된 회원이 아닙니다."},
                       {"510", "사용 불가능한 회원 입니다."},
                       {"520", "사용 불가능한 회원 아이디 입니다."},
                       {"600", "인증 서버 서버 정보를 찾을 수 없음"},
                       {"700", "인증 서버 장애 발생"},
                       {"900", "클라이언트처리 서버 장애 발생"}},
                      "Invalidte packet");
    case Answer::kExpiry:
        return Lookup(code, {{"200", "사용자를 찾을 수 없습니다."}, {"900", "클라이언트처리 서버 장애 발생"}},
                      "Invalidate packet");
    case Answer::kSyncServerInfo:
        return Lookup(code, {{"200", "연결된 동기화 서버가 없습니다."}, {"600", "동기화 관리 서버 장애 발생"}},
                      "Unknown error!");
    case Answer::kConnect:
        return Lookup(code, {{"500", "동기화 서버 장애 발생"}}, "Unknown error!");
    }
    // Reached only for an Answer value outside the enumeration.
    return {};
}

// The empty fallback means an unknown code shows no message box; the caller still re-enables the
// inputs.
std::string SiteSignInRefusalText(std::string_view code)
{
    return Lookup(code,
                  {{"200", "등록된 SiteKey가 아닙니다."},
                   {"400", "사용 불가능한 SiteKey 입니다."},
                   {"500", "연결된 SiteProc 서버가 없습니다."},
                   {"700", "로그인 서버에 장애가 발생했습니다."},
                   {"fail", "잘못된 패킷입니다."}},
                  "");
}

// "fail" and "FAIL" are both listed because the comparison is case-sensitive.
std::string MemberRefusalText(std::string_view code)
{
    return Lookup(code,
                  {{"200", "이미 가입되어 있는 아이디입니다."},
                   {"210", "이미 가입되어 있는 주민등록번호입니다."},
                   {"800", "SiteProc 서버에 장애가 발생했습니다."},
                   {"fail", "잘못된 패킷입니다."},
                   {"FAIL", "잘못된 패킷입니다."}},
                  "");
}

// The checks run in a fixed order and the first failure is returned, so the user meets one problem
// at a time in the order of the fields.
FormProblem CheckRegistration(RegistrationForm& form)
{
    form.id = RemoveSpaces(form.id);
    form.password = RemoveSpaces(form.password);
    form.confirmation = RemoveSpaces(form.confirmation);
    form.name = std::string(fw::Trim(form.name));
    // At least 5 characters after the spaces are removed: "a@b." has 4 and is rejected as empty.
    if (form.id.size() <= 4) return {"아이디를 입력해 주십시오.", IDC_REGIST_ID};
    // Only the presence of both '@' and '.' anywhere in the id is required; their order is not
    // checked.
    if (form.id.find('@') == std::string::npos || form.id.find('.') == std::string::npos)
        return {"아이디는 이메일 형식이어야 합니다.", IDC_REGIST_ID};
    if (form.password.empty()) return {"비밀번호를 입력해 주십시오.", IDC_REGIST_PASSWORD};
    // Six characters or more: "12345" fails and "123456" passes.
    if (form.password.size() <= 5) return {"비밀번호는 6자리 이상이 되어야 합니다.", IDC_REGIST_PASSWORD};
    if (form.password != form.confirmation) return {"비밀번호가 일치하지 않습니다.", IDC_REGIST_CONFIRM};
    if (form.name.empty()) return {"이름을 입력해 주십시오.", IDC_REGIST_NAME};
    // The size counts bytes, so up to ten single-byte letters or five double-byte ones, as the
    // message states.
    if (form.name.size() >= 11) return {"한글 5자, 영문 10자 이내의 이름을 입력해 주십시오.", IDC_REGIST_NAME};
    // The two halves are not stripped of spaces and must have exactly 6 and 7 characters.
    if (form.jumin1.size() != 6) return {"주민등록번호를 입력해 주십시오.", IDC_REGIST_JUMIN1};
    if (form.jumin2.size() != 7) return {"주민등록번호를 입력해 주십시오.", IDC_REGIST_JUMIN2};
    // The halves are joined with a hyphen for the validator, such as "123456-1234567"; a failure
    // focuses the first half.
    if (!zoutil::IsValidJuminNo(form.jumin1 + "-" + form.jumin2))
        return {"정확한 주민등록번호를 입력해 주십시오.", IDC_REGIST_JUMIN1};
    if (!form.agreed) return {"회원으로 등록하려면 약관에 동의해 주십시오.", IDC_REGIST_AGREE};
    // An empty text with control 0 means every check passed.
    return {};
}

}  // namespace signin
