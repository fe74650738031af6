// The launcher self-update and the restart.
#include "container/after_dialog.h"

#include <windows.h>
#include <shellapi.h>

#include "container/start_line.h"
#include "util/utility_lib.h"

// GetModuleFileNameA returns the buffer size when the path does not fit, so the buffer doubles
// from MAX_PATH and retries. The result is empty on failure or once the buffer has grown past
// 32768.
std::string OwnModulePath()
{
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        if (path.size() > 32768) return {};
        path.resize(path.size() * 2);
    }
}

void MoveLauncherUpdate(const std::string& modulePath)
{
    const std::size_t slash = modulePath.rfind('\\');
    if (slash == std::string::npos) return;
    const std::string folder = modulePath.substr(0, slash);
    const std::string update = folder + "\\Download\\Kelvara.exe";
    // When no update file exists, nothing is moved.
    if (GetFileAttributesA(update.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    CUtilityLib::HMoveFile(update.c_str(), (folder + "\\Kelvara.exe").c_str());
}

bool StartRestartedInstance(const std::string& modulePath, const std::string& message)
{
    const std::string line = RestartLine(message);
    const HINSTANCE result = ShellExecuteA(nullptr, "open", modulePath.c_str(), line.c_str(), "", SW_SHOWNORMAL);
    // ShellExecuteA returns a value above 32 on success; 32 or less is an error code.
    return reinterpret_cast<INT_PTR>(result) > 32;
}
