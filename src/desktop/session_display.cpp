/*
 * Picks the display server the session can reach now, preferring Wayland when its socket file
 * exists and then X11 when a connection to DISPLAY succeeds.
 */
#include "session_display.h"

#include "desktop/x11/x11_connection.h"

#include <QFileInfo>
#include <QString>

SessionDisplay openableSessionDisplay()
{
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    // For example, WAYLAND_DISPLAY "wayland-0" with XDG_RUNTIME_DIR "/run/user/1000" gives
    // "/run/user/1000/wayland-0".
    const QString socket = wayland.startsWith(u'/') ? wayland : qEnvironmentVariable("XDG_RUNTIME_DIR") + u'/' + wayland;
    if (!wayland.isEmpty() && QFileInfo(socket).exists())
        return SessionDisplay::wayland;
    if (!qEnvironmentVariableIsEmpty("DISPLAY") && X11::Connection().ok())
        return SessionDisplay::x11;
    return SessionDisplay::none;
}
