// Removal of a damaged installation before the full client is fetched again: the files of the
// folder the installer's log names, when that folder is this launcher's own.
#pragma once

#include <string>

namespace launcher {

// The installer's product code, as its uninstall key is named (without braces).
inline constexpr const char kProductGuid[] = "6F3B2C1E-8A47-4D95-B0C2-5E1F7A9D3C64";

// True when the uninstall key was deleted. The log may name any folder: a folder other than
// installFolder (another product, or an installation kept for another account) is left alone.
bool RemoveDamagedInstallation(const std::string& installFolder);

}  // namespace launcher
