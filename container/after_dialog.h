// What the container does after its main dialog has ended: put a launcher update in place
// and, after a log-off, start a fresh instance of itself.
#pragma once

#include <string>

// The full path of this program's module.
std::string OwnModulePath();
// Moves "<folder of module>\Download\Kelvara.exe" over "<folder>\Kelvara.exe" when it exists.
// Skipped when the path holds no "\"; a failed move is not reported.
void MoveLauncherUpdate(const std::string& modulePath);
// Starts modulePath with the shell's "open" and the restart command line; false if it did not start.
bool StartRestartedInstance(const std::string& modulePath, const std::string& message);
