#pragma once

#include <QString>

// Starts the application again after an update: a detached process in a
// session of its own waits until this process has ended, then runs
// `executable` with no arguments. No shell is involved, and no descriptor
// beyond standard input, output and error reaches the new program.
namespace Relaunch {

inline constexpr int waitLimitSeconds = 120;

// False when the process could not be started. If this process is still
// running after waitLimitSeconds, nothing is started.
bool afterExit(const QString &executable);

}  // namespace Relaunch
