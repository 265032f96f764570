#pragma once

#include "desktop/desktop.h"

#include <QRect>

#include <optional>

// The X server of $DISPLAY, asked afresh on each call (screens come and go).
namespace X11Screens {

// RandR monitors with their output names and real pixels; the top inset from
// the window manager's _NET_WORKAREA. Empty when there is no X server.
QList<ScreenInfo> list();

// The window manager's current workspace (_NET_CURRENT_DESKTOP), when it says.
std::optional<int> currentWorkspace();

// Pure: the strip at the top of `monitor` that the work area leaves out.
int topInset(const QRect &monitor, const QRect &workArea);

}  // namespace X11Screens
