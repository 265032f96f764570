#pragma once

#include "content_check.h"
#include "http_client.h"
#include "sync_rules.h"

#include <QDeadlineTimer>

#include <QSet>
#include <QStringList>
#include <QUrl>

#include <functional>

class Clock;

// The steps of one content synchronisation. It runs entirely in the background
// thread that made it; the content store is reached only through `Store`,
// whose functions run on the main thread and wait for it.
class SyncRun {
public:
    struct Store {
        std::function<void()> reload;
        std::function<QStringList()> upcomingPictureFiles;  // of the run's calendar
        std::function<QSet<QString>()> allPictureFiles;
        std::function<QStringList()> calendarNames;
        // The national calendar file of the run's calendar ("calendars/<id>.json.gz"),
        // empty when the calendar is not a national one; may be unset.
        std::function<QString()> nationalFile;
    };
    struct Folders {
        QString content;
        QString pictures;
    };

    // `clock` says which day is today; it must outlive the run.
    SyncRun(const QUrl &website, const Folders &folders, Store store, const Clock &clock,
            const SyncRules::Deadlines &deadlines = SyncRules::Deadlines{});

    // The whole run; true when it replaced a content file or saved a painting.
    // It ends by its deadline: requests that would start later are not made.
    bool run();

    // Whether the local copy of one content file (a path under the content
    // folder, such as "calendars/ireland.json.gz") was replaced.
    bool fetchDataFile(const QString &name);
    // Whether the file at `path` under the web site was saved to `destination`;
    // a download that cannot be written completely leaves nothing behind and
    // is logged.
    bool download(const QString &path, const QString &destination);

private:
    QUrl urlFor(const QString &path) const;
    // What is left of `perRequest` within the run's deadline; zero once it passed.
    std::chrono::milliseconds timeLeft(std::chrono::milliseconds perRequest) const;
    void removeStalePaintings(const QSet<QString> &before, const QSet<QString> &after, bool imagesReplaced) const;

    QUrl m_website;
    Folders m_folders;
    Store m_store;
    const Clock &m_clock;
    SyncRules::Deadlines m_deadlines;
    QDeadlineTimer m_runDeadline;
    ContentCheck::Expectations m_expected;
    HttpClient m_http;
};
