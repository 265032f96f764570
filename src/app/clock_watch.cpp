#include "clock_watch.h"

#include "app/clock_rules.h"
#include "system/clock.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace {

qint64 wallMinusMonotonicMs()
{
    timespec monotonic{};
    clock_gettime(CLOCK_MONOTONIC, &monotonic);
    return QDateTime::currentMSecsSinceEpoch() - (qint64(monotonic.tv_sec) * 1000 + monotonic.tv_nsec / 1000000);
}

}  // namespace

ClockWatch::ClockWatch(SystemClock &clock, QObject *parent) : QObject(parent), m_clock(clock)
{
    m_timerFd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_timerFd >= 0) {
        m_notifier = new QSocketNotifier(m_timerFd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &ClockWatch::clockTimerReady);
        armClockTimer();
    }
    // Setting the zone replaces the /etc/localtime link, which shows as a
    // change of the folder.
    m_etc = new QFileSystemWatcher({QStringLiteral("/etc")}, this);
    connect(m_etc, &QFileSystemWatcher::directoryChanged, this, &ClockWatch::etcChanged);
}

ClockWatch::~ClockWatch()
{
    if (m_timerFd >= 0)
        ::close(m_timerFd);
}

void ClockWatch::armClockTimer()
{
    // A timer far in the future that the kernel cancels whenever the wall
    // clock is set: it never expires, it only reports.
    itimerspec spec{};
    spec.it_value.tv_sec = std::time(nullptr) + 10LL * 365 * 24 * 3600;
    timerfd_settime(m_timerFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr);
    m_offsetMs = wallMinusMonotonicMs();
}

void ClockWatch::clockTimerReady()
{
    quint64 expirations = 0;
    const ssize_t got = ::read(m_timerFd, &expirations, sizeof expirations);
    if (got < 0 && errno != ECANCELED)
        return;
    const qint64 before = m_offsetMs;
    armClockTimer();
    Q_EMIT clockChanged(ClockRules::isJump(before, m_offsetMs));
}

void ClockWatch::etcChanged()
{
    // The zone lives in the clock, which every part that counts days reads;
    // the process environment is left alone, as other threads read it.
    if (m_clock.reloadTimeZone())
        Q_EMIT timeZoneChanged();
}
