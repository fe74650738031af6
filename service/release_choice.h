// What the launcher is told to fetch, from the published client versions: nothing when it has the
// newest, the patch to the newest when there is one and the launcher has a valid client, else the
// newest full setup.
#pragma once

#include <string>
#include <vector>

#include "service/store.h"

namespace svc {

constexpr int kAnswerSetup = 210;
constexpr int kAnswerPatch = 220;

struct ReleaseChoice {
    int code = 100;    // 100, kAnswerSetup or kAnswerPatch
    std::string path;  // the setup file or the patch folder on the FTP server
};

// releases oldest first; installed is empty when the launcher has no valid client. Patches are
// cumulative: the newest version's patch brings any older version up to it.
ReleaseChoice ChooseRelease(const std::vector<Release>& releases, const std::string& installed);

}  // namespace svc
