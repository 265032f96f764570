#pragma once

#include "desktop/screen_refresh.h"

#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

// Runs refreshes of the desktop's screens on a thread of its own, one at a
// time, so a desktop that hangs (a command waiting for its time limit, a D-Bus
// call to a busy shell) never stops the main thread's event loop. The desktop
// is used from that one thread only. The file source runs on the worker too:
// it must hop to the main thread for anything that lives there.
class RefreshWorker : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(const ScreenRefresh::Result &result)>;

    explicit RefreshWorker(std::shared_ptr<Desktop> desktop, QObject *parent = nullptr);
    // Waits for a running refresh to end, serving its calls to the main thread.
    ~RefreshWorker() override;

    bool busy() const { return m_busy; }

    // Starts a refresh when none runs (false otherwise); `done` runs on the
    // main thread with its result, unless the worker is gone by then.
    bool start(ScreenRefresh::FileSource fileFor, bool onlyIfNeeded, Done done);

private:
    std::shared_ptr<Desktop> m_desktop;
    QThread m_thread;
    std::unique_ptr<QObject> m_context;  // lives on m_thread; runs the work there
    bool m_busy = false;  // main thread only
};
