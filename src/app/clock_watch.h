#pragma once

#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QSocketNotifier;
class SystemClock;

// Notices, without polling, when the wall clock is set or jumps (which the
// kernel also reports after a resume) and when the system time zone changes;
// a new zone is handed to the clock before timeZoneChanged is emitted.
class ClockWatch : public QObject {
    Q_OBJECT
public:
    // `clock` must outlive the watch.
    explicit ClockWatch(SystemClock &clock, QObject *parent = nullptr);
    ~ClockWatch() override;

Q_SIGNALS:
    void clockChanged(bool jumped);  // jumped: by a minute or more against the monotonic clock
    void timeZoneChanged();

private:
    void armClockTimer();
    void clockTimerReady();
    void etcChanged();

    SystemClock &m_clock;
    int m_timerFd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QFileSystemWatcher *m_etc = nullptr;
    qint64 m_offsetMs = 0;  // wall minus monotonic, at the last arming
};
