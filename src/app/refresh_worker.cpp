#include "refresh_worker.h"

#include "desktop/main_thread_call.h"

RefreshWorker::RefreshWorker(std::shared_ptr<Desktop> desktop, QObject *parent)
    : QObject(parent), m_desktop(std::move(desktop)), m_context(std::make_unique<QObject>())
{
    m_thread.setObjectName(QStringLiteral("refresh"));
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

RefreshWorker::~RefreshWorker()
{
    m_thread.quit();
    while (!m_thread.wait(20))
        MainThreadCall::runPending();
    m_context.reset();  // its thread has ended: nothing else can touch it
}

bool RefreshWorker::start(ScreenRefresh::FileSource fileFor, bool onlyIfNeeded, Done done)
{
    if (m_busy)
        return false;
    m_busy = true;
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, desktop = m_desktop, fileFor = std::move(fileFor), onlyIfNeeded, done = std::move(done)] {
            const ScreenRefresh::Result result = ScreenRefresh::run(*desktop, fileFor, onlyIfNeeded);
            // Queued to this object on the main thread: dropped if it is gone.
            QMetaObject::invokeMethod(
                this,
                [this, result, done] {
                    m_busy = false;
                    done(result);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}
