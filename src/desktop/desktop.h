#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// One screen as the desktop knows it.
struct ScreenInfo {
    QString name;       // the output's name ("HDMI-1", "eDP-1"); stable while it is connected
    QRect geometry;     // position and size in the desktop's layout, in pixels
    QSize pixelSize;    // the screen's real pixel size: the wallpaper is drawn at this size
    int topInset = 0;   // pixels at the top covered by a panel; 0 when none or unknown
};

struct PictureAssignment {
    ScreenInfo screen;
    QString file;       // absolute path of the image
};

// The desktop the user's session runs: lists the screens, reads and sets each
// screen's picture. One implementation per desktop, chosen from the session's
// environment. Not safe for use from two threads at once: the tray uses its
// desktop from one refresh thread only (and calls watchWorkspace, which
// touches nothing else, on the main thread).
class Desktop {
public:
    virtual ~Desktop() = default;

    // The desktop's name as users know it ("GNOME", "KDE Plasma", "sway", …).
    virtual QString name() const = 0;

    virtual QList<ScreenInfo> screens() = 0;

    // Path of the picture the screen shows now, when the desktop can tell.
    virtual std::optional<QString> currentPicture(const ScreenInfo &screen) = 0;

    // Sets the pictures in one go (desktops without per-screen pictures compose
    // them). Returns, for each assignment in order, nothing on success or the
    // message of its failure.
    virtual QList<std::optional<QString>> setPictures(const QList<PictureAssignment> &assignments) = 0;

    // Called when the active workspace changes, where the desktop reports it.
    virtual void watchWorkspace(std::function<void()> changed) { (void)changed; }
};
