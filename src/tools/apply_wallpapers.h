#pragma once

#include "desktop/desktop.h"

#include <QStringList>

#include <functional>
#include <optional>

// One run of `--apply`: a wallpaper file for every screen, all set in one
// call, one line per screen that now shows its file.
namespace ApplyWallpapers {

// The file for a screen, or the message of why there is none.
struct ScreenFile {
    std::optional<QString> path;
    QString problem;
};
using FileSource = std::function<ScreenFile(const ScreenInfo &screen)>;

struct Report {
    QStringList lines;                  // "NAME WIDTHxHEIGHT FILE" per screen set
    std::optional<QString> problem;     // the last screen's failure, as the menu would show it
    QStringList failures;               // every failure, for the log
};

Report run(Desktop &desktop, const FileSource &fileFor);

}  // namespace ApplyWallpapers
