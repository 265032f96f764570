#pragma once

#include "system/clock.h"

#include <QMutex>
#include <QMutexLocker>

// A clock that stands still until a test sets or moves it. Safe to read from a
// sync thread while the test waits.
class FakeClock final : public Clock {
public:
    explicit FakeClock(const QDateTime &now, const QTimeZone &zone = QTimeZone::utc()) { set(now, zone); }

    QDateTime now() const override
    {
        const QMutexLocker lock(&m_mutex);
        return m_now;
    }
    QTimeZone timeZone() const override
    {
        const QMutexLocker lock(&m_mutex);
        return m_zone;
    }

    // `now` is kept as the instant it names, expressed in the clock's zone.
    void set(const QDateTime &now)
    {
        const QMutexLocker lock(&m_mutex);
        m_now = now.toTimeZone(m_zone);
    }
    void set(const QDateTime &now, const QTimeZone &zone)
    {
        const QMutexLocker lock(&m_mutex);
        m_zone = zone;
        m_now = now.toTimeZone(zone);
    }
    void advanceMs(qint64 ms) { set(now().addMSecs(ms)); }

private:
    mutable QMutex m_mutex;
    QDateTime m_now;
    QTimeZone m_zone;
};
