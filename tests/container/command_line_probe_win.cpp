// Writes the argument text it was started with to the file named by KELVARA_PROBE_OUT.
#include <windows.h>

#include <fstream>

#include "framework/command_line.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char path[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("KELVARA_PROBE_OUT", path, MAX_PATH)) return 1;
    std::ofstream(path, std::ios::binary) << fw::ArgumentText(GetCommandLineA());
    return 0;
}
