#pragma once

#include "desktop.h"

// Qt's view of the screens (needs a QGuiApplication): pixel size = geometry ×
// device-pixel ratio, top inset from the available geometry. The source for
// Wayland desktops that offer nothing better. Safe from any thread: the
// list is read on the main thread.
namespace QtScreens {
QList<ScreenInfo> list();
}
