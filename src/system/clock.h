#pragma once

#include <QDateTime>
#include <QMutex>
#include <QTimeZone>

// Where the program reads the time. Local calendar days are always counted in
// an explicit zone: the process environment (TZ, glibc's cached zone) is never
// consulted or changed after start-up, so threads can read the time freely.
class Clock {
public:
    virtual ~Clock() = default;
    // The current instant, expressed in timeZone().
    virtual QDateTime now() const = 0;
    // The zone whose calendar days count as "today", "tomorrow" and so on.
    virtual QTimeZone timeZone() const = 0;
};

// The machine's clock and time zone. Any thread may read it; the zone changes
// only through reloadTimeZone().
class SystemClock final : public Clock {
public:
    SystemClock();

    QDateTime now() const override;
    QTimeZone timeZone() const override;

    // Reads the system's zone again (after /etc/localtime changed); true when
    // it is a different zone from before.
    bool reloadTimeZone();

    // The system's zone as it is now; a fixed offset when its name is unknown.
    static QTimeZone systemZone();

private:
    mutable QMutex m_mutex;
    QTimeZone m_zone;
};
