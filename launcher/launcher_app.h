// The launcher program: one launcher at a time, none while the container runs, then the
// patcher dialog; the settings are the deployment's, or a test's.
#pragma once

#include <cstdint>
#include <string>

#include "framework/handle.h"

namespace launcher {

struct LauncherSettings {
    std::string loginHost;
    std::uint16_t loginPort = 7600;
};

// The launcher's own mutex, held until the container is started, and the container's when
// it was found.
class LauncherMutexes {
public:
    fw::UniqueHandle patcher;
    fw::UniqueHandle container;
    void Release() noexcept
    {
        container.reset();
        patcher.reset();
    }
};

// The whole program; its exit code.
int RunLauncher(const LauncherSettings& settings);

}  // namespace launcher
