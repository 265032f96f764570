#include "midnight_timer.h"

#include "app/clock_rules.h"
#include "system/clock.h"

MidnightTimer::MidnightTimer(const Clock &clock, QObject *parent) : QObject(parent), m_clock(clock)
{
    m_timer.setSingleShot(true);
    // A coarse timer may fire minutes late over many hours.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &MidnightTimer::fired);
}

void MidnightTimer::arm()
{
    const QDateTime now = m_clock.now();
    m_armedOn = now.date();
    m_timer.start(std::chrono::milliseconds(ClockRules::msUntilNextMidnight(now)));
}

void MidnightTimer::rearm()
{
    const QDate before = m_armedOn;
    arm();
    if (before.isValid() && m_armedOn != before)
        Q_EMIT newDay();
}

void MidnightTimer::fired()
{
    // Fired early (the clock was set back): only wait again.
    rearm();
}
