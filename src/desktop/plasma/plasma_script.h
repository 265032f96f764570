#pragma once

#include "desktop/desktop.h"

#include <QList>
#include <QMap>
#include <QRect>
#include <QString>

// The scripts KDE Plasma's shell runs for us (org.kde.PlasmaShell.evaluateScript)
// and the reading of its answers. Pure, so the text and the matching are
// tested without a running Plasma.
namespace PlasmaScript {

// One desktop containment on a screen, as the shell reports it.
struct PlasmaScreen {
    int id = -1;         // the shell's screen number
    QRect geometry;      // in the shell's coordinates
    QString image;       // the wallpaper's file, when the image plugin shows one
    bool operator==(const PlasmaScreen &) const = default;
};

// A script printing one JSON array describing every desktop on a screen.
QString listing();

// A script giving the desktops of each screen id its picture (a file URL).
QString setting(const QMap<int, QString> &fileUrlByScreen);

// The listing script's answer; nothing when it is not one.
std::optional<QList<PlasmaScreen>> parseListing(const QString &answer);

// Which of the shell's screens is ours: the same rectangle, or failing that
// the same top-left corner (the shell may count in scaled units), or failing
// that the only screen there is.
std::optional<int> match(const ScreenInfo &screen, const QList<PlasmaScreen> &shellScreens);

// The one-line message for an error the shell returned.
QString problem(const QString &dbusError);

}  // namespace PlasmaScript
