// What the sign-in and registration dialogs decide without a window: how typed ids and
// passwords are read, the texts shown for the servers' answers, and the order of the
// registration form's checks.
#pragma once

#include <string>
#include <string_view>

#include "framework/cp949.h"

namespace signin {

// The client key every request carries as "skey".
constexpr const char* kClientKey = "7C15A0D2-9F4B-4a1c-B36E-2D84F07C9E51";
// The password the registration signs in with as the client site ("spasswd").
constexpr const char* kSitePassword = "BWVDTRBN-2R7V-3z9s-O70A-4S26D13R4K74";
// Shown in the status line when it has nothing else to say, and opened by clicking it.
constexpr const char* kHomePage = "http://www.kelvara.co.kr";

// Ids and passwords are read with every space removed, in sign-in and registration alike, so
// an account registered with a typed inner space can sign in.
using fw::RemoveSpaces;

// The servers' answers that refuse a step, and the status texts for them.
enum class Answer { kServerInfo, kSignIn, kExpiry, kSyncServerInfo, kConnect };
std::string RefusalText(Answer answer, std::string_view code);

// Registration's answers: the message box text for a refusal; empty where no message is shown.
std::string SiteSignInRefusalText(std::string_view code);
std::string MemberRefusalText(std::string_view code);

// The registration form as typed.
struct RegistrationForm {
    std::string id;
    std::string password;
    std::string confirmation;
    std::string name;
    std::string jumin1;
    std::string jumin2;
    bool agreed = false;
};

// The first check that fails: its text and the control to focus (0 when none does).
struct FormProblem {
    std::string text;
    int control = 0;
};

// The local checks in their order. The form's id, password and confirmation come back with
// their spaces removed and the name trimmed, as they are sent.
FormProblem CheckRegistration(RegistrationForm& form);

}  // namespace signin
