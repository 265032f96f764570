#pragma once

#include "desktop/command_runner.h"
#include "desktop/desktop.h"

// KDE Plasma's own view of the outputs (`kscreen-doctor --json`): the current
// mode's real pixels and the layout in the shell's scaled units, which Qt's
// screens get wrong under fractional scaling.
namespace KScreenScreens {

// Pure: the enabled outputs of kscreen-doctor's JSON; empty when unreadable.
QList<ScreenInfo> parse(const QByteArray &json);

// Asks kscreen-doctor; empty when it is missing or fails.
QList<ScreenInfo> list(CommandRunner &runner);

}  // namespace KScreenScreens
