/*
 * Sends each diagnostic line to the test sink when one is set, else to syslog, which is opened
 * once and echoes to standard error.
 */
#include "system_log.h"

#include <QMutex>

#include <syslog.h>

namespace SystemLog {

namespace {
QMutex sinkLock;
std::function<void(const QString &)> &sink()
{
    static std::function<void(const QString &)> s;
    return s;
}
}  // namespace

void write(const QString &line)
{
    {
        QMutexLocker locker(&sinkLock);
        if (sink()) {
            sink()(line);
            return;
        }
    }
    // The static's initialization runs openlog once, even with concurrent callers.
    static const bool opened = [] {
        openlog("kalendra", LOG_PERROR, LOG_USER);
        return true;
    }();
    Q_UNUSED(opened);
    // The line goes in as a %s argument, so percent signs in it are printed, not read as format.
    syslog(LOG_NOTICE, "%s", line.toUtf8().constData());
}

void setSinkForTesting(std::function<void(const QString &)> newSink)
{
    QMutexLocker locker(&sinkLock);
    sink() = std::move(newSink);
}

}  // namespace SystemLog
