// What the patcher does with the login server's answer and with a closed connection, what it
// tells the server about the installed client, and the arithmetic of its progress bar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace launcher {

enum class AnswerAction {
    kNothing,         // "fail"
    kStartContainer,  // "100" for a valid client
    kNoInstallFile,   // "100" for a client that is not valid: nothing to start
    kDownloadClient,  // "210"
    kPatchClient,     // "220"
    kNetworkFailure,  // any other answer
};

AnswerAction ChooseAnswerAction(std::string_view code, bool installed);

// The status text for a closed connection, or nothing when the text stays as it is.
std::optional<std::string> CloseStatusText(int closeType, int closeError);

// A stored "Version" value the server can be told about: present and not empty. An empty value
// would send an empty "mver", which the server refuses, and the user would never be offered
// the full client.
bool IsUsableVersion(const std::optional<std::string>& stored);

// The width of the progress bar for done of total bytes: 0 to fullWidth, for any sizes.
int ProgressWidth(std::uint64_t done, std::uint64_t total, int fullWidth);

// A folder path in a form where two spellings of one folder compare equal: "/" as "\",
// runs of "\" as one (a leading "\\" of a network path kept), no trailing "\", ASCII letters
// lowered (double-byte characters kept). The caller makes the path absolute first.
std::string FolderKey(std::string_view path);

}  // namespace launcher
