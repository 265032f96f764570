#include "desktop/desktop_choice.h"

#include <gtest/gtest.h>

namespace {

Environment env(std::initializer_list<std::pair<const char *, const char *>> values)
{
    Environment e;
    for (const auto &[k, v] : values)
        e.insert(QString::fromLatin1(k), QString::fromUtf8(v));
    return e;
}

TEST(DesktopChoice, SessionEnvironmentPicksTheBackendAndTheScreenSource)
{
    using K = DesktopKind;
    using S = ScreenSource;
    struct Case {
        Environment environment;
        DesktopKind kind;
        const char *name;
        ScreenSource screens;
    };
    const Case cases[] = {
        // Desktops by XDG_CURRENT_DESKTOP, the first known entry of its list winning.
        {env({{"XDG_CURRENT_DESKTOP", "GNOME"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}), K::gnome, "GNOME", S::qt},
        {env({{"XDG_CURRENT_DESKTOP", "GNOME"}, {"DISPLAY", ":0"}}), K::gnome, "GNOME", S::x11},
        {env({{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}, {"WAYLAND_DISPLAY", "wayland-0"}}), K::gnome, "GNOME", S::qt},
        {env({{"XDG_CURRENT_DESKTOP", "Budgie:GNOME"}, {"DISPLAY", ":0"}}), K::gnome, "GNOME", S::x11},
        {env({{"XDG_CURRENT_DESKTOP", "pop:GNOME"}, {"WAYLAND_DISPLAY", "wayland-0"}}), K::gnome, "GNOME", S::qt},
        {env({{"XDG_CURRENT_DESKTOP", "Unity"}, {"DISPLAY", ":0"}}), K::gnome, "GNOME", S::x11},
        {env({{"XDG_CURRENT_DESKTOP", "X-Cinnamon"}, {"DISPLAY", ":0"}}), K::cinnamon, "Cinnamon", S::x11},
        {env({{"XDG_CURRENT_DESKTOP", "MATE"}, {"DISPLAY", ":0"}}), K::mate, "MATE", S::x11},
        {env({{"XDG_CURRENT_DESKTOP", "XFCE"}, {"DISPLAY", ":0"}}), K::xfce, "XFCE", S::x11},
        {env({{"XDG_CURRENT_DESKTOP", "KDE"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":1"}}), K::plasma, "KDE Plasma", S::kscreen},
        {env({{"XDG_CURRENT_DESKTOP", "KDE"}, {"DISPLAY", ":0"}}), K::plasma, "KDE Plasma", S::x11},
        {env({{"XDG_CURRENT_DESKTOP", "sway"}, {"WAYLAND_DISPLAY", "wayland-1"}}), K::sway, "sway", S::sway},
        {env({{"XDG_CURRENT_DESKTOP", "Hyprland"}, {"WAYLAND_DISPLAY", "wayland-1"}}), K::wayland, "Hyprland", S::qt},
        {env({{"XDG_CURRENT_DESKTOP", "i3"}, {"DISPLAY", ":0"}}), K::x11, "i3", S::x11},
        // Case does not matter; unknown entries before a known one are passed over.
        {env({{"XDG_CURRENT_DESKTOP", "custom:xfce"}, {"DISPLAY", ":0"}}), K::xfce, "XFCE", S::x11},
        // Without XDG_CURRENT_DESKTOP: the session's name, then single-desktop variables.
        {env({{"XDG_SESSION_DESKTOP", "plasmawayland"}, {"WAYLAND_DISPLAY", "w"}}), K::plasma, "KDE Plasma", S::kscreen},
        {env({{"DESKTOP_SESSION", "/usr/share/xsessions/mate"}, {"DISPLAY", ":0"}}), K::mate, "MATE", S::x11},
        {env({{"DESKTOP_SESSION", "cinnamon"}, {"DISPLAY", ":0"}}), K::cinnamon, "Cinnamon", S::x11},
        {env({{"KDE_FULL_SESSION", "true"}, {"DISPLAY", ":0"}}), K::plasma, "KDE Plasma", S::x11},
        {env({{"SWAYSOCK", "/run/user/1000/sway-ipc.sock"}, {"WAYLAND_DISPLAY", "wayland-1"}}), K::sway, "sway", S::sway},
        {env({{"GNOME_DESKTOP_SESSION_ID", "this-is-deprecated"}, {"DISPLAY", ":0"}}), K::gnome, "GNOME", S::x11},
        // Nothing named: the kind of display decides.
        {env({{"WAYLAND_DISPLAY", "wayland-0"}}), K::wayland, "Wayland compositor", S::qt},
        {env({{"DISPLAY", ":0"}}), K::x11, "X11", S::x11},
        {env({{"XDG_CURRENT_DESKTOP", "spectrwm"}, {"DISPLAY", ":0"}}), K::x11, "spectrwm", S::x11},
        // Full desktops without a backend are named, not painted under.
        {env({{"XDG_CURRENT_DESKTOP", "LXQt"}, {"DISPLAY", ":0"}}), K::none, "LXQt", S::x11},
        {env({{"XDG_CURRENT_DESKTOP", "Deepin"}, {"DISPLAY", ":0"}}), K::none, "Deepin", S::x11},
        {env({{"XDG_CURRENT_DESKTOP", "Weird"}}), K::none, "Weird", S::qt},
        {env({}), K::none, "this session (no WAYLAND_DISPLAY or DISPLAY)", S::qt},
    };
    for (const Case &c : cases) {
        const DesktopChoice choice = chooseDesktop(c.environment);
        QStringList described;
        for (auto it = c.environment.begin(); it != c.environment.end(); ++it)
            described.append(it.key() + u'=' + it.value());
        const std::string where = described.join(u' ').toStdString();
        EXPECT_EQ(choice.kind, c.kind) << where;
        EXPECT_EQ(choice.name.toStdString(), c.name) << where;
        EXPECT_EQ(choice.screens, c.screens) << where;
    }
}

}  // namespace
