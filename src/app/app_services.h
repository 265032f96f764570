#pragma once

#include "day/day_info.h"
#include "desktop/desktop.h"

#include <QDateTime>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The services the app model works with, each behind a small interface so the
// model can run against in-memory stand-ins and a fake clock.

// A finished wallpaper file, or the message of the failure to make one.
struct WallpaperFile {
    std::optional<QString> path;
    QString error;
};

class WallpaperSource {
public:
    virtual ~WallpaperSource() = default;
    // The wallpaper of `day` for a screen of `pixelSize`, drawn when missing.
    virtual WallpaperFile wallpaperFile(const DayInfo &day, QSize pixelSize, bool showText, int topInset) = 0;
    // Removes wallpaper files older than `keepingDays` days.
    virtual void cleanUp(int keepingDays) = 0;
};

class ContentSyncer {
public:
    virtual ~ContentSyncer() = default;
    // Starts a synchronisation; `completion` runs once on the main thread with
    // true when content or paintings changed. A call while one runs is ignored.
    virtual void sync(const QString &calendar, std::function<void(bool changed)> completion) = 0;
    // Ends any running synchronisation before the program quits.
    virtual void shutDown() {}
};

class UpdateChecker {
public:
    virtual ~UpdateChecker() = default;
    // Returns at once; throttles itself.
    virtual void checkForUpdate() = 0;
};

struct AppServices {
    std::function<QDateTime()> now;
    // The day to show at an instant in a calendar ("us", "general" or a national calendar's id).
    std::function<DayInfo(const QDateTime &instant, const QString &calendar)> dayInfo;
    std::shared_ptr<Desktop> desktop;
    std::shared_ptr<WallpaperSource> wallpapers;
    std::shared_ptr<ContentSyncer> syncer;
    std::shared_ptr<UpdateChecker> updates;
    // Runs `work` on the main thread after `milliseconds`.
    std::function<void(int milliseconds, std::function<void()> work)> later;
    // The first-launch actions, run inside start().
    std::function<void()> firstLaunch;
};
