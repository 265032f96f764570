#pragma once

#include <QDate>
#include <QObject>
#include <QTimer>

class Clock;

// Announces each new calendar day: a single-shot timer to the next midnight in
// the clock's time zone. Timers run on the monotonic clock, which stops during
// sleep and ignores clock and time-zone changes, so the owner re-arms it after
// those.
class MidnightTimer : public QObject {
    Q_OBJECT
public:
    // `clock` must outlive the timer.
    explicit MidnightTimer(const Clock &clock, QObject *parent = nullptr);

    void arm();
    // Re-arms, and announces a new day if the date moved since the last arming
    // (a wake or clock change past midnight).
    void rearm();

    // The wait armed last; the timer fires once it has passed.
    std::chrono::milliseconds armedWait() const { return m_timer.intervalAsDuration(); }
    bool isArmed() const { return m_timer.isActive(); }

Q_SIGNALS:
    void newDay();

private:
    void fired();

    const Clock &m_clock;
    QTimer m_timer;
    QDate m_armedOn;
};
