#pragma once

#include "desktop.h"

#include <functional>

// Where a backend gets the screens from (swaymsg, the X server, Qt); a seam
// so backends can be tested with screens of any layout.
using ScreenLister = std::function<QList<ScreenInfo>()>;

// The same message for every assignment: a desktop whose one setting failed.
inline QList<std::optional<QString>> everyAssignment(qsizetype count, const std::optional<QString> &message)
{
    return QList<std::optional<QString>>(count, message);
}
