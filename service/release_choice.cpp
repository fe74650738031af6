// The launcher's answer from the published versions.
#include "service/release_choice.h"

namespace svc {

ReleaseChoice ChooseRelease(const std::vector<Release>& releases, const std::string& installed)
{
    if (releases.empty()) return {};
    const Release& newest = releases.back();
    if (!installed.empty()) {
        if (installed == newest.version) return {};
        if (!newest.patchPath.empty()) return {kAnswerPatch, newest.patchPath};
    }
    for (auto it = releases.rbegin(); it != releases.rend(); ++it)
        if (!it->setupPath.empty()) return {kAnswerSetup, it->setupPath};
    // Nothing to fetch: a valid client starts as it is, and a launcher without one says that no
    // installation file can be found.
    return {};
}

}  // namespace svc
