#include "content_sync.h"

#include "saint_data.h"
#include "sync_rules.h"
#include "sync_run.h"

#include "system/clock.h"
#include "system/site.h"

#include <QThread>

#include <memory>

#include <type_traits>

namespace {

// Runs `function` on the thread of `context` (the main thread) and waits for it.
template <typename Function>
auto onThreadOf(QObject *context, Function function)
{
    using Result = std::invoke_result_t<Function>;
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(context, std::move(function), Qt::BlockingQueuedConnection);
    } else {
        Result result{};
        QMetaObject::invokeMethod(context, std::move(function), Qt::BlockingQueuedConnection, &result);
        return result;
    }
}

}  // namespace

ContentSync &ContentSync::shared()
{
    // Kept until the process ends, like the run it may have going.
    static ContentSync *instance = new ContentSync(SaintData::shared(), website());
    return *instance;
}

QUrl ContentSync::website()
{
    static const QUrl base = [] {
        const auto root = Site::root();
        return root ? SyncRules::contentBase(root->toString()) : QUrl();
    }();
    return base;
}

const QStringList &ContentSync::dataFiles()
{
    return SaintData::dataFiles();
}

ContentSync::ContentSync(SaintData &store, const QUrl &website, QObject *parent)
    : QObject(parent), m_store(store), m_website(website), m_clock(std::make_shared<SystemClock>())
{
}

void ContentSync::setClock(std::shared_ptr<const Clock> clock)
{
    if (clock)
        m_clock = std::move(clock);
}

void ContentSync::sync(const QString &calendar, std::function<void(bool)> completion)
{
    if (m_running)
        return;
    if (m_website.isEmpty()) {
        // No site: nothing can change; the answer still comes later, as always.
        QMetaObject::invokeMethod(this, [completion = std::move(completion)] { completion(false); }, Qt::QueuedConnection);
        return;
    }
    m_running = true;

    // Folders are read here, on the main thread, like every other store value.
    const SyncRun::Folders folders{SaintData::contentFolder(), SaintData::pictureFolder()};
    SyncRun::Store store{
        [this] { onThreadOf(this, [this] { m_store.reload(); }); },
        [this, calendar, clock = m_clock] {
            return onThreadOf(this, [this, calendar, clock] {
                return m_store.upcomingPictureFiles(SyncRules::upcomingDays, calendar, *clock);
            });
        },
        [this] { return onThreadOf(this, [this] { return m_store.allPictureFiles(); }); },
        [this] { return onThreadOf(this, [this] { return m_store.calendarNames(); }); },
        [this, calendar] { return onThreadOf(this, [this, calendar] { return m_store.nationalFileName(calendar); }); },
    };

    auto changed = std::make_shared<bool>(false);
    QThread *thread = QThread::create([this, folders, store = std::move(store), changed, deadlines = m_deadlines,
                                       clock = m_clock] {
        // The network client is made in this thread, which alone uses it.
        SyncRun run(m_website, folders, store, *clock, deadlines);
        *changed = run.run();
    });
    // The completion comes once the thread has ended, so a caller that quits
    // at once never leaves it behind half torn down.
    connect(thread, &QThread::finished, this, [this, thread, changed, completion = std::move(completion)] {
        thread->wait();
        delete thread;
        m_running = false;
        completion(*changed);
    }, Qt::QueuedConnection);
    thread->setObjectName(QStringLiteral("content sync"));
    thread->start(QThread::LowPriority);
}
