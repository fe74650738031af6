/* Keeps the Wine desktop in use for a whole test session. Wine starts the desktop process
 * (explorer.exe /desktop) for the first program that needs the desktop, with that program's
 * standard error, and ends it about a second after the desktop's last user: a test that
 * happened to start it would look unfinished to ctest until every other test using the
 * desktop had ended. tools/wine-env.sh starts this program first, with its output elsewhere,
 * so that the desktop process starts once, for it, and lives until the session ends.
 * It shows nothing; once the desktop is there it creates the file named by its argument (a
 * Windows path), then only answers the messages its thread gets until it is ended. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show)
{
    MSG msg;
    HANDLE ready;
    (void)instance, (void)previous, (void)show;
    if (!GetDesktopWindow()) return 1;
    ready = CreateFileA(line, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (ready == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(ready);
    while (GetMessageA(&msg, NULL, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
}
