// FrameworkDemo.exe: runs the demo dialog through fw::App.
//   FrameworkDemo.exe [--quit-after <ms>]
#include <windows.h>

#include <cstdlib>

#include "demo_dialog.h"
#include "framework/app.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    int quitAfterMs = 0;
    const auto args = fw::App::Arguments();
    // The bound i + 1 < size ignores a trailing "--quit-after" that has no value; atoi gives 0 for
    // non-numbers, meaning no timer, and the last occurrence wins.
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--quit-after") quitAfterMs = std::atoi(args[i + 1].c_str());

    fw::App app;
    demo::DemoDialog dialog(quitAfterMs);
    const int code = app.Run(dialog);
    // Any code other than IDOK or IDCANCEL from Run, such as -1, gives exit code 1.
    return code == IDOK || code == IDCANCEL ? 0 : 1;
}
