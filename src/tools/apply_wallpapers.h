#pragma once

#include "desktop/screen_refresh.h"

#include <QStringList>

// What `--apply` prints of a refresh: one line per screen that now shows its file.
namespace ApplyWallpapers {

// "NAME WIDTHxHEIGHT FILE" for each screen set, in screen order.
QStringList lines(const ScreenRefresh::Result &result);

}  // namespace ApplyWallpapers
