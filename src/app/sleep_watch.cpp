#include "sleep_watch.h"

#include <QDBusConnection>

SleepWatch::SleepWatch(QObject *parent) : SleepWatch(QDBusConnection::systemBus(), parent)
{
}

SleepWatch::SleepWatch(const QDBusConnection &bus, QObject *parent) : QObject(parent)
{
    // A copy: connecting needs a non-const connection, which shares the one given.
    QDBusConnection connection = bus;
    m_listening = connection.connect(QStringLiteral("org.freedesktop.login1"),
                                     QStringLiteral("/org/freedesktop/login1"),
                                     QStringLiteral("org.freedesktop.login1.Manager"),
                                     QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
}

void SleepWatch::prepareForSleep(bool sleeping)
{
    if (sleeping)
        Q_EMIT goingToSleep();
    else
        Q_EMIT woke();
}
