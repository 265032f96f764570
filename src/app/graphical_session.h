#pragma once

#include <QString>

#include <optional>

// Whether the tray program can start: Qt ends the process with an abort when
// its platform has no display to open, so the session is checked first.
namespace GraphicalSession {

struct Environment {
    QString display;         // DISPLAY
    QString waylandDisplay;  // WAYLAND_DISPLAY
    QString qtPlatform;      // QT_QPA_PLATFORM, a ";"-separated list of choices
};

// Whether Qt's platform choice needs a display server: the default and the
// xcb and Wayland platforms do; offscreen, minimal, vnc and the like do not.
bool needsDisplayServer(const QString &qtPlatform);

// The line to print instead of starting, or nothing when the program can start.
std::optional<QString> problem(const Environment &environment);

Environment current();

}  // namespace GraphicalSession
