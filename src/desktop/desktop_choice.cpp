#include "desktop_choice.h"

#include <QFileInfo>
#include <QProcessEnvironment>

#include <optional>

namespace {

struct Known {
    const char *word;   // lower case, as sessions spell it
    DesktopKind kind;
    const char *name;
};

// Desktops that take their picture from another's settings are listed under it:
// Budgie, Ubuntu's, Pop's, Unity and GNOME Flashback all read GNOME's keys.
constexpr Known known[] = {
    {"gnome", DesktopKind::gnome, "GNOME"},
    {"gnome-classic", DesktopKind::gnome, "GNOME"},
    {"gnome-flashback", DesktopKind::gnome, "GNOME"},
    {"ubuntu", DesktopKind::gnome, "GNOME"},
    {"pop", DesktopKind::gnome, "GNOME"},
    {"budgie", DesktopKind::gnome, "GNOME"},
    {"budgie-desktop", DesktopKind::gnome, "GNOME"},
    {"unity", DesktopKind::gnome, "GNOME"},
    {"x-cinnamon", DesktopKind::cinnamon, "Cinnamon"},
    {"cinnamon", DesktopKind::cinnamon, "Cinnamon"},
    {"mate", DesktopKind::mate, "MATE"},
    {"xfce", DesktopKind::xfce, "XFCE"},
    {"xubuntu", DesktopKind::xfce, "XFCE"},
    {"kde", DesktopKind::plasma, "KDE Plasma"},
    {"plasma", DesktopKind::plasma, "KDE Plasma"},
    {"plasmawayland", DesktopKind::plasma, "KDE Plasma"},
    {"plasmax11", DesktopKind::plasma, "KDE Plasma"},
    {"sway", DesktopKind::sway, "sway"},
    // Compositors with the layer-shell protocol that swaybg draws through.
    {"hyprland", DesktopKind::wayland, "Hyprland"},
    {"river", DesktopKind::wayland, "river"},
    {"wayfire", DesktopKind::wayland, "Wayfire"},
    {"labwc", DesktopKind::wayland, "labwc"},
    {"niri", DesktopKind::wayland, "niri"},
    {"dwl", DesktopKind::wayland, "dwl"},
    {"wlroots", DesktopKind::wayland, "wlroots"},
    // X11 window managers that leave the root window to the user.
    {"i3", DesktopKind::x11, "i3"},
    {"openbox", DesktopKind::x11, "Openbox"},
    {"bspwm", DesktopKind::x11, "bspwm"},
    {"awesome", DesktopKind::x11, "awesome"},
    {"dwm", DesktopKind::x11, "dwm"},
    {"herbstluftwm", DesktopKind::x11, "herbstluftwm"},
    {"fluxbox", DesktopKind::x11, "Fluxbox"},
    {"icewm", DesktopKind::x11, "IceWM"},
    {"xmonad", DesktopKind::x11, "xmonad"},
    {"qtile", DesktopKind::x11, "Qtile"},
    {"fvwm", DesktopKind::x11, "FVWM"},
    {"windowmaker", DesktopKind::x11, "Window Maker"},
};

// Full desktops that paint their own desktop window over the root window and
// have no backend here: naming them gives a clear error instead of a picture
// that nobody can see.
constexpr const char *withoutBackend[] = {
    "lxde", "lxqt", "deepin", "dde", "enlightenment", "pantheon", "cosmic", "trinity", "ukui",
};

std::optional<DesktopChoice> lookUp(const QString &word)
{
    const QString lower = word.trimmed().toLower();
    if (lower.isEmpty())
        return std::nullopt;
    for (const Known &k : known)
        if (lower == QLatin1String(k.word))
            return DesktopChoice{k.kind, QString::fromLatin1(k.name), ScreenSource::qt};
    for (const char *w : withoutBackend)
        if (lower == QLatin1String(w))
            return DesktopChoice{DesktopKind::none, word.trimmed(), ScreenSource::qt};
    return std::nullopt;
}

QString value(const Environment &env, const char *name)
{
    return env.value(QString::fromLatin1(name)).trimmed();
}

std::optional<DesktopChoice> named(const Environment &env)
{
    for (const QString &entry : value(env, "XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        if (auto choice = lookUp(entry))
            return choice;
    if (auto choice = lookUp(value(env, "XDG_SESSION_DESKTOP")))
        return choice;
    // Some display managers put the session file's path here.
    if (auto choice = lookUp(QFileInfo(value(env, "DESKTOP_SESSION")).baseName()))
        return choice;
    if (value(env, "KDE_FULL_SESSION") == QLatin1String("true"))
        return DesktopChoice{DesktopKind::plasma, QStringLiteral("KDE Plasma"), ScreenSource::qt};
    if (!value(env, "SWAYSOCK").isEmpty())
        return DesktopChoice{DesktopKind::sway, QStringLiteral("sway"), ScreenSource::qt};
    if (!value(env, "GNOME_DESKTOP_SESSION_ID").isEmpty())
        return DesktopChoice{DesktopKind::gnome, QStringLiteral("GNOME"), ScreenSource::qt};
    if (!value(env, "MATE_DESKTOP_SESSION_ID").isEmpty())
        return DesktopChoice{DesktopKind::mate, QStringLiteral("MATE"), ScreenSource::qt};
    return std::nullopt;
}

}  // namespace

DesktopChoice chooseDesktop(const Environment &env)
{
    const bool wayland = !value(env, "WAYLAND_DISPLAY").isEmpty();
    const bool x11 = !value(env, "DISPLAY").isEmpty();
    const QString current = value(env, "XDG_CURRENT_DESKTOP");

    DesktopChoice choice;
    if (auto found = named(env)) {
        choice = *found;
    } else if (wayland) {
        // An unnamed Wayland compositor: swaybg works wherever layer-shell does.
        choice = {DesktopKind::wayland, current.isEmpty() ? QStringLiteral("Wayland compositor") : current, {}};
    } else if (x11) {
        // An unnamed X11 session is a window manager on a bare root window.
        choice = {DesktopKind::x11, current.isEmpty() ? QStringLiteral("X11") : current, {}};
    } else {
        choice = {DesktopKind::none, current.isEmpty() ? QStringLiteral("this session (no WAYLAND_DISPLAY or DISPLAY)") : current, {}};
    }

    if (choice.kind == DesktopKind::sway)
        choice.screens = ScreenSource::sway;
    else if (!wayland && x11)
        choice.screens = ScreenSource::x11;
    else if (choice.kind == DesktopKind::plasma)
        choice.screens = ScreenSource::kscreen;
    else
        choice.screens = ScreenSource::qt;
    return choice;
}

Environment sessionEnvironment()
{
    Environment env;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString &key : system.keys())
        env.insert(key, system.value(key));
    return env;
}
