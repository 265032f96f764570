#pragma once

#include "desktop.h"

// Qt's view of the screens (needs a QGuiApplication): pixel size = geometry ×
// device-pixel ratio, top inset from the available geometry. The source for
// Wayland desktops that offer nothing better.
namespace QtScreens {
QList<ScreenInfo> list();
}
