// KelvaraComp.dll, the auto-login component. The data manager, its store and the favourites
// import are linked in whole from autologin_win; the component window that
// creates the manager joins them in this module.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
