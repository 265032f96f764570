#include "clock.h"

#include <QMutexLocker>

SystemClock::SystemClock() : m_zone(systemZone())
{
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc().toTimeZone(timeZone());
}

QTimeZone SystemClock::timeZone() const
{
    const QMutexLocker lock(&m_mutex);
    return m_zone;
}

bool SystemClock::reloadTimeZone()
{
    const QTimeZone zone = systemZone();
    const QMutexLocker lock(&m_mutex);
    if (zone == m_zone)
        return false;
    m_zone = zone;
    return true;
}

QTimeZone SystemClock::systemZone()
{
    // Qt reads the zone's name from TZ or /etc/localtime itself, and notices a
    // replaced /etc/localtime, without going through the C library's state.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (zone.isValid())
        return zone;
    const QDateTime here = QDateTime::currentDateTime();
    return QTimeZone(here.offsetFromUtc());
}
