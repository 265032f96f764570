#pragma once

#include <QObject>

class QDBusConnection;

// Reports the end of a suspend through logind's PrepareForSleep(false) on the
// system bus. Without a system bus it stays silent.
class SleepWatch : public QObject {
    Q_OBJECT
public:
    explicit SleepWatch(QObject *parent = nullptr);
    // Listens on `bus` instead of the system bus.
    explicit SleepWatch(const QDBusConnection &bus, QObject *parent = nullptr);

    // Whether the bus accepted the subscription.
    bool listening() const { return m_listening; }

Q_SIGNALS:
    void goingToSleep();
    void woke();

private Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    bool m_listening = false;
};
