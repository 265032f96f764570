#pragma once

#include <QHash>
#include <QString>

// Which desktop backend serves the session, decided from its environment alone.
enum class DesktopKind { gnome, cinnamon, mate, xfce, plasma, sway, wayland, x11, none };

// Where the list of screens comes from.
enum class ScreenSource {
    sway,    // swaymsg: real modes and the bar's strip
    x11,     // RandR monitors of the X server: real pixels and output names
    kscreen, // KDE Plasma on Wayland: kscreen-doctor, then Qt's screens
    qt,      // Qt's screens (Wayland desktops without a better source)
};

struct DesktopChoice {
    DesktopKind kind = DesktopKind::none;
    QString name;          // as users know it; for `none`, what the session calls itself
    ScreenSource screens = ScreenSource::qt;
    bool operator==(const DesktopChoice &) const = default;
};

using Environment = QHash<QString, QString>;

// Pure: XDG_CURRENT_DESKTOP (a ":"-separated list) first, then XDG_SESSION_DESKTOP
// and DESKTOP_SESSION, then the variables single desktops set (KDE_FULL_SESSION,
// SWAYSOCK, …), then the kind of display (WAYLAND_DISPLAY, DISPLAY).
DesktopChoice chooseDesktop(const Environment &environment);

// The process's own environment, as chooseDesktop takes it.
Environment sessionEnvironment();
