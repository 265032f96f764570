#pragma once

#include "desktop.h"

#include <QStringList>

#include <functional>
#include <optional>

// One pass over the desktop's screens: a wallpaper file for each, then the
// pictures set in one call. The tray's refresh and `--apply` both run it.
namespace ScreenRefresh {

// The file for a screen, or the message of why there is none.
struct ScreenFile {
    std::optional<QString> path;
    QString problem;
};
using FileSource = std::function<ScreenFile(const ScreenInfo &screen)>;

struct ScreenOutcome {
    ScreenInfo screen;
    std::optional<QString> file;     // the screen's wallpaper file, when there is one
    bool set = false;                // the desktop was asked to show it and did
    std::optional<QString> failure;  // why the screen does not show its file
};

struct Result {
    QList<ScreenOutcome> screens;     // in the desktop's order
    QStringList failures;             // every failure, in screen order
    std::optional<QString> problem;   // the last of them, as the menu shows it
};

// With onlyIfNeeded, a screen whose current picture is already its file is
// left alone. A screen the desktop gives no answer for has failed, and a
// desktop without screens is a failure of its own.
Result run(Desktop &desktop, const FileSource &fileFor, bool onlyIfNeeded);

// Whether two paths name the same file once made absolute and clean
// ("/a/./b.jpg" and "/a/b.jpg" do).
bool samePath(const QString &a, const QString &b);

}  // namespace ScreenRefresh
