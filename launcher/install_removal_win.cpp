// Removal of a damaged installation.
#include "launcher/install_removal.h"

#include <windows.h>

#include "framework/cp949.h"
#include "launcher/check_rules.h"
#include "util/utility_lib.h"

namespace launcher {

namespace {

// The absolute form of a folder path, for comparing; empty when it has none.
std::string AbsoluteFolderKey(const std::string& path)
{
    char full[MAX_PATH] = {};
    const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    // 0 means the call failed, and a length of MAX_PATH or more is the size the call would need.
    // Either way the key is empty.
    if (length == 0 || length >= MAX_PATH) return {};
    return FolderKey(full);
}

}  // namespace

bool RemoveDamagedInstallation(const std::string& installFolder)
{
    const std::string key = fw::Format("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{%s}", kProductGuid);
    char logFile[MAX_PATH] = {};
    if (!CUtilityLib::ReadRegistry(HKEY_LOCAL_MACHINE, key.c_str(), "LogFile", logFile, sizeof logFile)) return false;
    const std::string log = logFile;
    // The folder is the log path up to its last backslash. A log value with no backslash removes
    // nothing.
    const std::size_t slash = log.rfind('\\');
    if (slash == std::string::npos) return false;
    const std::string folder = log.substr(0, slash);
    const std::string ours = AbsoluteFolderKey(installFolder);
    // Both sides go through FolderKey, so case, '/' against '\' and doubled separators don't
    // matter. An empty key for this launcher's folder refuses, so two unresolvable paths never
    // match.
    if (ours.empty() || AbsoluteFolderKey(folder) != ours) return false;
    // The uninstall key is deleted only after the folder is gone. A failed folder deletion leaves
    // the key and returns false.
    if (!CUtilityLib::SHDeleteDirectory(folder)) return false;
    return CUtilityLib::DeleteRegistryKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                                          fw::Format("{%s}", kProductGuid).c_str()) != 0;
}

}  // namespace launcher
