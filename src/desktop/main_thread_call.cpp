/*
 * Lets a worker thread run work on the main thread and block until it has run. run queues a shared
 * Call under the mutex, posts runPending to the application's event loop and waits for that Call's
 * done flag. runPending drains the queue on the main thread, marking each Call done and waking the
 * waiters.
 */
#include "main_thread_call.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace MainThreadCall {

namespace {

struct Call {
    std::function<void()> work;
    bool done = false;
};

std::mutex mutex;
std::condition_variable finished;
std::deque<std::shared_ptr<Call>> posted;

bool onMainThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    // With no application object, every thread counts as the main one, so work runs inline.
    return !application || application->thread() == QThread::currentThread();
}

}  // namespace

void run(const std::function<void()> &work)
{
    if (onMainThread()) {
        work();
        return;
    }
    // The shared pointer keeps the Call alive for both the waiting worker and runPending.
    const auto call = std::make_shared<Call>();
    call->work = work;
    {
        const std::lock_guard lock(mutex);
        posted.push_back(call);
    }
    // One posted runPending may drain several calls; the later posts then find the queue empty.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { runPending(); }, Qt::QueuedConnection);
    std::unique_lock lock(mutex);
    finished.wait(lock, [&] { return call->done; });
}

void runPending()
{
    for (;;) {
        std::shared_ptr<Call> call;
        {
            const std::lock_guard lock(mutex);
            if (posted.empty())
                return;
            call = posted.front();
            posted.pop_front();
        }
        call->work();
        {
            const std::lock_guard lock(mutex);
            // done is set under the mutex, so the waiter cannot miss it between testing its
            // predicate and sleeping.
            call->done = true;
        }
        finished.notify_all();
    }
}

}  // namespace MainThreadCall
