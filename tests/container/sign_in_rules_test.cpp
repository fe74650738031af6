// The sign-in's reading of ids and passwords and the registration form's checks, in their order.
#include <gtest/gtest.h>

#include "container/container_resource.h"
#include "container/sign_in_rules.h"

namespace {

// A form that CheckRegistration accepts. Each case changes one field, so the first failing check
// is the one that field reaches.
signin::RegistrationForm Good()
{
    signin::RegistrationForm form;
    form.id = "user@kelvara.test";
    form.password = "secret1";
    form.confirmation = "secret1";
    form.name = "홍길동";
    form.jumin1 = "800101";
    form.jumin2 = "1234560";
    form.agreed = true;
    return form;
}

// The cases follow the order of the checks. "a@b." is 4 bytes and fails as missing. "  a@b.  "
// fails the same way, so spaces do not add to the length. The confirmation compare is
// case-sensitive ("Secret1" differs). Six Hangul syllables, labelled 12 bytes, go over the name
// limit. A first part of 5 digits or a second part of 6 is rejected. A wrong check digit is
// reported on the first part's control.
TEST(RegistrationChecks, FirstFailingCheckNamesItsTextAndControl)
{
    struct Case {
        const char* what;
        void (*change)(signin::RegistrationForm&);
        const char* text;
        int control;
    };
    const Case cases[] = {
        {"4-byte id", [](auto& f) { f.id = "a@b."; }, "아이디를 입력해 주십시오.", IDC_REGIST_ID},
        {"id of spaces", [](auto& f) { f.id = "  a@b.  "; }, "아이디를 입력해 주십시오.", IDC_REGIST_ID},
        {"no @", [](auto& f) { f.id = "user.kelvara"; }, "아이디는 이메일 형식이어야 합니다.", IDC_REGIST_ID},
        {"no dot", [](auto& f) { f.id = "user@kelvara"; }, "아이디는 이메일 형식이어야 합니다.", IDC_REGIST_ID},
        {"empty password", [](auto& f) { f.password = " "; }, "비밀번호를 입력해 주십시오.", IDC_REGIST_PASSWORD},
        {"5-byte password", [](auto& f) { f.password = f.confirmation = "12345"; },
         "비밀번호는 6자리 이상이 되어야 합니다.", IDC_REGIST_PASSWORD},
        {"confirmation differs", [](auto& f) { f.confirmation = "secret2"; }, "비밀번호가 일치하지 않습니다.",
         IDC_REGIST_CONFIRM},
        {"confirmation differs in case", [](auto& f) { f.confirmation = "Secret1"; }, "비밀번호가 일치하지 않습니다.",
         IDC_REGIST_CONFIRM},
        {"empty name", [](auto& f) { f.name = "   "; }, "이름을 입력해 주십시오.", IDC_REGIST_NAME},
        {"12-byte name", [](auto& f) { f.name = "홍길동홍길동"; }, "한글 5자, 영문 10자 이내의 이름을 입력해 주십시오.",
         IDC_REGIST_NAME},
        {"short first part", [](auto& f) { f.jumin1 = "80010"; }, "주민등록번호를 입력해 주십시오.", IDC_REGIST_JUMIN1},
        {"short second part", [](auto& f) { f.jumin2 = "123456"; }, "주민등록번호를 입력해 주십시오.",
         IDC_REGIST_JUMIN2},
        {"wrong check digit", [](auto& f) { f.jumin2 = "1234561"; }, "정확한 주민등록번호를 입력해 주십시오.",
         IDC_REGIST_JUMIN1},
        {"terms not agreed", [](auto& f) { f.agreed = false; }, "회원으로 등록하려면 약관에 동의해 주십시오.",
         IDC_REGIST_AGREE},
    };
    // Each case starts from a fresh Good(), so the changes never add up.
    for (const Case& c : cases) {
        signin::RegistrationForm form = Good();
        c.change(form);
        const signin::FormProblem problem = signin::CheckRegistration(form);
        EXPECT_EQ(problem.text, c.text) << c.what;
        EXPECT_EQ(problem.control, c.control) << c.what;
    }
}

// The smallest accepted id (5 bytes with @ and .), password (6) and the largest names. An empty
// text means no problem. "  abcdefghij " passes, so the name is trimmed before its length is
// counted.
TEST(RegistrationChecks, BoundariesPass)
{
    struct Case {
        const char* what;
        void (*change)(signin::RegistrationForm&);
    };
    const Case cases[] = {
        {"5-byte id with @ and .", [](auto& f) { f.id = "a@b.c"; }},
        {"6-byte password", [](auto& f) { f.password = f.confirmation = "123456"; }},
        {"5 Hangul syllables", [](auto& f) { f.name = "가나다라마"; }},
        {"10 Latin letters", [](auto& f) { f.name = "  abcdefghij "; }},
    };
    for (const Case& c : cases) {
        signin::RegistrationForm form = Good();
        c.change(form);
        EXPECT_EQ(signin::CheckRegistration(form).text, "") << c.what;
    }
}

// Sign-in removes every space from what is typed; registration must store the account the same
// way, or an account registered with an inner space could never sign in.
TEST(RegistrationChecks, AccountIsRegisteredAsSignInReadsIt)
{
    // CheckRegistration rewrites the form in place. Every space is removed from the id and the
    // password. The confirmation "pass1234 " still matches "pass 1234", because both lose their
    // spaces before comparison. The name loses its edge spaces.
    signin::RegistrationForm form = Good();
    form.id = " new user@kelvara.test ";
    form.password = "pass 1234";
    form.confirmation = "pass1234 ";
    form.name = " 홍길동 ";
    ASSERT_EQ(signin::CheckRegistration(form).text, "");
    EXPECT_EQ(form.id, signin::RemoveSpaces(" new user@kelvara.test "));
    EXPECT_EQ(form.id, "newuser@kelvara.test");
    EXPECT_EQ(form.password, "pass1234");
    EXPECT_EQ(form.name, "홍길동");

    // An id of four letters typed with spaces between them is those four letters.
    EXPECT_EQ(signin::RemoveSpaces(" a b c d "), "abcd");
}

// Each Answer kind has its own text for codes it does not list. "401" gives different texts for
// kServerInfo and kSyncServerInfo. The site and member texts are empty for an unknown code, while
// "FAIL" has a member text of its own.
TEST(SignInTexts, UnknownAnswersHaveTheirCatchAllText)
{
    EXPECT_EQ(signin::RefusalText(signin::Answer::kServerInfo, "401"), "Invalidate packet");
    EXPECT_EQ(signin::RefusalText(signin::Answer::kSignIn, "990"), "Invalidte packet");
    EXPECT_EQ(signin::RefusalText(signin::Answer::kExpiry, "300"), "Invalidate packet");
    EXPECT_EQ(signin::RefusalText(signin::Answer::kSyncServerInfo, "401"), "Unknown error!");
    EXPECT_EQ(signin::RefusalText(signin::Answer::kConnect, "200"), "Unknown error!");
    EXPECT_EQ(signin::SiteSignInRefusalText("999"), "");
    EXPECT_EQ(signin::MemberRefusalText("999"), "");
    EXPECT_EQ(signin::MemberRefusalText("FAIL"), "잘못된 패킷입니다.");
}

}  // namespace
