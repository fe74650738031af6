// Publishing a client version: its files go into the FTP root the patch server serves, and the
// version is recorded as the newest, so that the login server hands it to launchers.
#pragma once

#include <string>
#include <vector>

#include "service/store.h"

namespace svc {

struct PublishRequest {
    std::string version;
    std::string ftpRoot;
    std::string setupFile;                // a full setup program, or empty
    std::vector<std::string> patchFiles;  // "FILE" or "FILE=TARGET" (TARGET in code page 949)
    std::string patchList;                // a prepared KelvaraPatchList.inf, or empty
};

// kOk, or a refusal with its reason in message (nothing recorded, nothing left in the root).
int Publish(Store& store, const PublishRequest& request, std::string& message);

// The patch list for the files, in the launcher's format (CR LF lines).
std::string MakePatchList(const std::string& version, const std::vector<std::pair<std::string, std::string>>& files);

// Reads a patch list as the launcher does (spaces removed, one CR LF added): the version and the
// remote file names. False when the launcher would refuse it.
bool ReadPatchList(std::string text, std::string& version, std::vector<std::string>& names);

constexpr const char* kPatchListName = "KelvaraPatchList.inf";

}  // namespace svc
