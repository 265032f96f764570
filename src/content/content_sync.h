#pragma once

#include "sync_rules.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class Clock;
class SaintData;

// Keeps the content fresh: fetches the content files from the web site with
// conditional requests, reloads the store when one changed, downloads the
// paintings of the coming days and removes paintings no credit names.
// One run at a time, in one background thread; called on the main thread.
class ContentSync : public QObject {
    Q_OBJECT
public:
    static ContentSync &shared();

    // The content folder of the web site: its root (Site::root()) followed by
    // "velicor/content/"; empty when no site is set.
    static QUrl website();
    static const QStringList &dataFiles();

    // A sync of its own for another store and site (tests, tools).
    ContentSync(SaintData &store, const QUrl &website, QObject *parent = nullptr);

    // Starts a run for the calendar ("us", "general" or a national calendar's id,
    // whose file is then fetched too) and returns at once.
    // While a run is going on the call does nothing and its completion is never
    // called; otherwise the completion is called once, on the main thread, with
    // whether the run replaced a content file or saved a painting. Without a
    // website the completion comes, queued, with false.
    void sync(const QString &calendar, std::function<void(bool)> completion);
    bool running() const { return m_running; }

    // How long requests and runs may take; applies to runs started afterwards.
    void setDeadlines(const SyncRules::Deadlines &deadlines) { m_deadlines = deadlines; }
    // The clock that says which days are coming (the system's by default);
    // applies to runs started afterwards. Runs read it from their own thread.
    void setClock(std::shared_ptr<const Clock> clock);

private:
    SaintData &m_store;
    const QUrl m_website;
    SyncRules::Deadlines m_deadlines;
    std::shared_ptr<const Clock> m_clock;
    bool m_running = false;  // read and written on the main thread only
};
