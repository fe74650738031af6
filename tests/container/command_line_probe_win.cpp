// Writes the argument text it was started with to the file named by KELVARA_PROBE_OUT; the
// text goes to a file beside it first and is renamed, so the named file only ever appears whole.
#include <windows.h>

#include <fstream>
#include <string>

#include "framework/command_line.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char path[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("KELVARA_PROBE_OUT", path, MAX_PATH)) return 1;
    const std::string partial = std::string(path) + ".partial";
    {
        std::ofstream out(partial, std::ios::binary);
        out << fw::ArgumentText(GetCommandLineA());
        if (!out.flush()) return 1;
    }
    return MoveFileExA(partial.c_str(), path, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
