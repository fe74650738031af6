// SignInTypist.exe: enters an account into the running container's sign-in dialog the way a
// user would, for the main job: types the id and the password, ticks "비밀번호 저장" and
// "자동 로그인" ("fill"), then presses 로그인 ("press"). A development aid, not a deliverable.
//   SignInTypist fill ID PASSWORD   |   SignInTypist press
// Exit status 0 when done, 1 when no sign-in dialog showed up within 60 s, 2 for a bad command line.
#include <windows.h>

#include <cstring>
#include <string>

#include "container/container_resource.h"

namespace {

// The visible sign-in dialog of any process: a dialog captioned "로그인" with a control 1003.
HWND FindSignInDialog()
{
    HWND found = nullptr;
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            char caption[32] = {};
            GetWindowTextA(window, caption, sizeof caption);
            if (IsWindowVisible(window) && std::strcmp(caption, "로그인") == 0 &&
                GetDlgItem(window, IDC_LOGIN_SIGNIN)) {
                *reinterpret_cast<HWND*>(param) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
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
    const bool fill = argc == 4 && std::strcmp(argv[1], "fill") == 0;
    const bool press = argc == 2 && std::strcmp(argv[1], "press") == 0;
    if (!fill && !press) return 2;
    HWND dialog = nullptr;
    for (int i = 0; i < 600 && !dialog; ++i) {
        dialog = FindSignInDialog();
        if (!dialog) Sleep(100);
    }
    if (!dialog) return 1;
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
