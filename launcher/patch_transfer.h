// Downloading the full client ("210") or a patch ("220") from the patch server a version check
// names, over passive FTP, and installing it; what the patcher window shows meanwhile.
#pragma once

#include <cstdint>
#include <string>

namespace launcher {

// From the login server's answer.
struct PatchServer {
    std::string address;
    int port = 0;
    std::string user;
    std::string password;
    std::string path;  // "210": the setup file; "220": the folder of the list and its files
};

struct LauncherFolders {
    std::string install;   // the launcher's own folder, no trailing "\"
    std::string download;  // install + "\Download"
};

// The patcher window as a transfer sees it.
class TransferView {
public:
    virtual void SetStatus(const std::string& text) = 0;
    virtual void EnableButton(bool enable) = 0;
    // After every block: repaints the bar and lets the window handle one waiting message.
    virtual void ShowProgress(std::uint64_t done, std::uint64_t total) = 0;
    // Gives up the launcher's mutexes and starts the container with the launcher's command line.
    virtual void StartContainer() = 0;
    virtual void RunSetup(const std::string& path) = 0;

protected:
    ~TransferView() = default;
};

// 0 when done, else a code of patch_codes.h.
int DownloadClient(const PatchServer& server, const LauncherFolders& folders, TransferView& view);
int PatchClient(const PatchServer& server, const LauncherFolders& folders, TransferView& view);

// The registry value of the installed client's version, under the current user.
inline constexpr const char kVersionKey[] = "Software\\Kelvara\\Kelvara";
inline constexpr const char kVersionValue[] = "Version";

}  // namespace launcher
