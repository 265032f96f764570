#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;
namespace X11 {
class Connection;
}

// Calls back when the window manager switches workspaces (_NET_CURRENT_DESKTOP
// on the root window changes). Needs a running Qt event loop; main thread only.
class X11WorkspaceWatcher : public QObject {
    Q_OBJECT
public:
    explicit X11WorkspaceWatcher(std::function<void()> changed);
    ~X11WorkspaceWatcher() override;

    bool watching() const { return m_notifier != nullptr; }

private:
    void readEvents();

    std::function<void()> m_changed;
    std::unique_ptr<X11::Connection> m_x;
    uint32_t m_atom = 0;
    QSocketNotifier *m_notifier = nullptr;
};
