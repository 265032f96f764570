#pragma once

#include "day/day_info.h"

#include <QByteArray>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class Clock;
namespace PortraitLayout {
class PaintingReading;
}

// What went wrong when a wallpaper file could not be had: the drawing error
// ("Velicor", 1, "Could not draw the wallpaper") or the file system's own.
struct WallpaperError {
    QString domain;
    int code = 0;
    QString message;  // shown to the user after "Problem: "

    static WallpaperError couldNotDraw();
    static WallpaperError fileError(const QString &message);
};

// The path of a finished wallpaper file, or the error that prevented it.
struct WallpaperFileResult {
    std::optional<QString> path;
    std::optional<WallpaperError> error;

    explicit operator bool() const { return path.has_value(); }
};

// How a wallpaper is drawn besides its day and size: the user's choices and
// the screen's panel. The callers read the settings; the renderer reads none.
struct WallpaperOptions {
    bool showText = true;
    bool paintingOnRight = true;  // the side the painting stands on
    double topInset = 0;          // height of the panel strip at the top, in pixels
};

// Draws a day's wallpaper for a screen and keeps the drawn files, one per day,
// size, option set and content version. One shared instance; main thread only.
class WallpaperRenderer {
public:
    static WallpaperRenderer &shared();

    // Part of every file name, so that a new drawing design never reuses old files.
    static constexpr int designVersion = 7;

    // $XDG_DATA_HOME/Velicor/Wallpapers (read on each use: tests move it).
    static QString folder();

    // The largest canvas drawn: beyond it a size is refused rather than risking
    // an allocation the machine cannot make.
    static constexpr int maxSide = 16384;
    static constexpr qint64 maxPixels = qint64(1) << 28;

    // The canvas size for a requested pixel size: truncated, at least 64 a
    // side; nothing when the size is not finite or the canvas would be too large.
    static std::optional<QSize> canvasSize(QSizeF pixelSize);

    // Starts decoding the day's painting for the canvas of that size, on a
    // thread of its own: nothing when there is no painting or no such canvas.
    // Any thread.
    using StartedPainting = std::shared_ptr<PortraitLayout::PaintingReading>;
    static StartedPainting startPainting(const DayInfo &info, QSizeF pixelSize, const WallpaperOptions &options);

    // The wallpaper as JPEG (quality 90), or nothing when the canvas or the
    // encoding cannot be made. The top inset is kept free by the framed
    // composition only. `started` is the painting startPainting() began for
    // the same day, size and options, if it was.
    std::optional<QByteArray> render(const DayInfo &info, QSizeF pixelSize, const WallpaperOptions &options,
                                     StartedPainting started = nullptr) const;

    // The file for that day and screen, drawn and written atomically when it
    // does not exist yet. `stamp` is the version stamp of the content the day
    // came from; it is part of the name, as are the text flag and the side.
    WallpaperFileResult wallpaperFile(const DayInfo &info, QSizeF pixelSize, const WallpaperOptions &options,
                                      const QString &stamp) const;

    // The file name for that day and screen; the painting is present when its
    // file exists; `stamp` is the content's version stamp.
    static QString fileName(const DayInfo &info, QSizeF pixelSize, bool showText, bool paintingOnRight,
                            const QString &stamp, bool paintingPresent);

    // Removes wallpaper files last modified more than `keepingDays` days
    // before the clock's present.
    void cleanUp(const Clock &clock, int keepingDays = 3) const;

private:
    WallpaperRenderer();
};
