#pragma once

#include "app/app_model.h"
#include "support/event_loop.h"
#include "support/recording_desktop.h"

#include <QDir>

#include <gtest/gtest.h>

// Everything the app model is given, held in memory: a fake clock, the
// recording desktop, wallpaper files named after their request, and records of
// synchronisations, update checks, delayed work and first-launch runs.
class FakeWallpapers : public WallpaperSource {
public:
    QString folder = QStringLiteral("/wallpapers");
    QList<QSize> failingSizes;
    struct Request {
        QString dateKey;
        QSize size;
        bool showText;
        int topInset;
    };
    QList<Request> requests;
    QList<int> cleanUps;

    static QString fileName(const QString &dateKey, QSize size, bool showText)
    {
        return QStringLiteral("%1_%2x%3_%4.jpg").arg(dateKey).arg(size.width()).arg(size.height()).arg(showText ? u't' : u'n');
    }
    WallpaperFile wallpaperFile(const DayInfo &day, QSize size, bool showText, int topInset) override
    {
        requests.append({day.dateKey, size, showText, topInset});
        if (failingSizes.contains(size))
            return {std::nullopt, QStringLiteral("Could not draw the wallpaper")};
        return {folder + u'/' + fileName(day.dateKey, size, showText), {}};
    }
    void cleanUp(int keepingDays) override { cleanUps.append(keepingDays); }
};

class FakeSyncer : public ContentSyncer {
public:
    QStringList calendars;
    QList<std::function<void(bool)>> completions;
    void sync(const QString &calendar, std::function<void(bool)> completion) override
    {
        calendars.append(calendar);
        completions.append(std::move(completion));
    }
};

class CountingUpdates : public UpdateChecker {
public:
    int checks = 0;
    void checkForUpdate() override { ++checks; }
};

struct ModelHarness {
    QDateTime now{QDate(2024, 12, 15), QTime(9, 0)};
    QStringList dayRequests;  // "date calendar" per resolution
    std::shared_ptr<RecordingDesktop> desktop;
    std::shared_ptr<FakeWallpapers> wallpapers = std::make_shared<FakeWallpapers>();
    std::shared_ptr<FakeSyncer> syncer = std::make_shared<FakeSyncer>();
    std::shared_ptr<CountingUpdates> updates = std::make_shared<CountingUpdates>();
    QList<std::pair<int, std::function<void()>>> delayed;
    int firstLaunchRuns = 0;
    AppModel model;

    explicit ModelHarness(std::shared_ptr<RecordingDesktop> recording = std::make_shared<RecordingDesktop>())
        : desktop(std::move(recording)), model(services())
    {
    }

    AppServices services()
    {
        AppServices s;
        s.now = [this] { return now; };
        s.dayInfo = [this](const QDateTime &instant, const QString &calendar) {
            dayRequests << instant.date().toString(Qt::ISODate) + u' ' + calendar;
            DayInfo day;
            day.dateKey = instant.date().toString(Qt::ISODate);
            day.date = instant;
            day.fullName = calendar;
            day.headline = QStringLiteral("Headline ") + day.dateKey;
            return day;
        };
        s.desktop = desktop;
        s.wallpapers = wallpapers;
        s.syncer = syncer;
        s.updates = updates;
        s.later = [this](int ms, std::function<void()> work) { delayed.append({ms, std::move(work)}); };
        s.firstLaunch = [this] { ++firstLaunchRuns; };
        return s;
    }

    // Lets the refreshes asked for so far finish: they run on the model's
    // worker and come back through the event loop.
    void settle()
    {
        EXPECT_TRUE(spinUntil([this] { return !model.refreshing(); }, 10000)) << "a refresh never finished";
    }

    QString fileFor(QSize size, bool showText = true) const
    {
        return wallpapers->folder + u'/' + FakeWallpapers::fileName(now.date().toString(Qt::ISODate), size, showText);
    }
    // Makes every screen already show today's file.
    void showRightFiles()
    {
        for (const ScreenInfo &s : desktop->screenList)
            desktop->pictures.insert(s.name, fileFor(s.pixelSize));
    }
};
