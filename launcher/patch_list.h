// The patch list a patch server keeps beside its files ("KelvaraPatchList.inf"): a version line,
// a count line and one "remote name TAB target" line per file, read entry by entry so that the
// files before a bad entry are installed as the list goes.
#pragma once

#include <string>
#include <string_view>

namespace launcher {

class PatchListReader {
public:
    // Every space of the file is removed (tabs stay) and one CR LF is added at the end.
    explicit PatchListReader(std::string_view fileText);

    // The version and count lines: 0, or the list error (306, 307).
    int ReadHeader();
    const std::string& Version() const { return m_version; }
    // Entries that follow; none when the count is 0 or negative.
    int Count() const { return m_count; }

    // The next entry: 0, or the entry error (308 for the remote name, 309 for the target). The
    // remote name is a plain name in the server's folder; the target lies in the installation
    // folder, with every "@INSTALL_PATH@" replaced by installFolder.
    int NextEntry(const std::string& installFolder, std::string& remoteName, std::string& target);

private:
    std::string m_text;
    std::size_t m_cursor = 0;
    std::string m_version;
    int m_count = 0;
};

// A file name that stays in the folder it is put into: not empty, no "\", "/" or ":", no "..",
// no control characters.
bool IsPlainFileName(std::string_view name);

// A target as the list writes it, before the installation folder is put in: it must start
// with "@INSTALL_PATH@\" and hold no "..".
bool IsInstallTarget(std::string_view target);

// Text that can go into an FTP command as it is: no control characters, which would end the
// command line and start another one.
bool IsFtpCommandText(std::string_view text);

// The patch list's path on the server for the folder a "220" answer names.
std::string RemoteListPath(std::string_view folder);

// The local name of the file a "210" answer names: the part after the last "/".
std::string_view DownloadName(std::string_view remotePath);

// True when the lower-cased path holds "setup.exe": the download is the full client's installer.
bool IsSetupDownload(std::string_view localPath);

// The longest version a stored "Version" value may hold.
constexpr std::size_t kMaxVersionBytes = 255;

}  // namespace launcher
