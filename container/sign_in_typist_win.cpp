// SignInTypist.exe: enters an account into the running container's sign-in dialog the way a
// user would, for the main job: types the id and the password, ticks "비밀번호 저장" and
// "자동 로그인" ("fill"), then presses 로그인 ("press"); on the way it may open the registration
// dialog for a look ("regist") and close it again ("close-regist"), and it answers a notice or
// question the program shows in a message box captioned "Kelvara" ("notice": OK, or "No"). A development aid, not a
// deliverable.
//   SignInTypist fill ID PASSWORD | press | regist | close-regist | notice
// Exit status 0 when done, 1 when the dialog did not show up within 60 s, 2 for a bad command line.
#include <windows.h>

#include <cstring>
#include <string>

#include "container/container_resource.h"

namespace {

struct Search {
    const char* caption;
    int control;  // a control the dialog must have
    HWND found;
};

// The visible dialog of any process with the caption and the control.
HWND FindDialog(const char* caption, int control)
{
    Search search{caption, control, nullptr};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            char text[64] = {};
            GetWindowTextA(window, text, sizeof text);
            if (IsWindowVisible(window) && std::strcmp(text, s->caption) == 0 && GetDlgItem(window, s->control)) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitDialog(const char* caption, int control)
{
    HWND dialog = nullptr;
    for (int i = 0; i < 600 && !dialog; ++i) {
        dialog = FindDialog(caption, control);
        if (!dialog) Sleep(100);
    }
    return dialog;
}

void Tick(HWND dialog, int id)
{
    if (SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) != BST_CHECKED)
        SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const int argc = __argc;
    char** argv = __argv;
    const std::string action = argc >= 2 ? argv[1] : "";
    const bool fill = argc == 4 && action == "fill";
    if (!fill && (argc != 2 || (action != "press" && action != "regist" && action != "close-regist" && action != "notice")))
        return 2;
    if (action == "notice") {
        // A message box of the program (its text control has the id 0xFFFF), read and closed.
        HWND box = WaitDialog("Kelvara", 0xFFFF);
        if (!box) return 1;
        // A question is answered "No": nothing is started that the user did not ask for.
        PostMessageA(box, WM_COMMAND, GetDlgItem(box, IDNO) ? IDNO : IDOK, 0);
        return 0;
    }
    if (action == "close-regist") {
        HWND regist = WaitDialog("처음 사용자 등록하기", IDC_REGIST_ID);
        if (!regist) return 1;
        PostMessageA(regist, WM_COMMAND, IDCANCEL, 0);
        return 0;
    }
    HWND dialog = WaitDialog("로그인", IDC_LOGIN_SIGNIN);
    if (!dialog) return 1;
    if (action == "regist") {
        // Posted: the registration runs modally inside the container until it is closed.
        PostMessageA(GetDlgItem(dialog, IDC_LOGIN_REGIST), BM_CLICK, 0, 0);
        return WaitDialog("처음 사용자 등록하기", IDC_REGIST_ID) ? 0 : 1;
    }
    if (fill) {
        SendMessageA(GetDlgItem(dialog, IDC_LOGIN_ID), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[2]));
        SendMessageA(GetDlgItem(dialog, IDC_LOGIN_PASSWORD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[3]));
        Tick(dialog, IDC_LOGIN_KEEP_PASSWORD);
        Tick(dialog, IDC_LOGIN_AUTO);
    } else {
        SendMessageA(GetDlgItem(dialog, IDC_LOGIN_SIGNIN), BM_CLICK, 0, 0);
    }
    return 0;
}
