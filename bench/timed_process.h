#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>

// Runs `program` under /usr/bin/time in `environment` and returns its standard
// output, trimmed; `maxRssKiB` receives the process's peak resident memory.
inline QByteArray runTimed(const QStringList &environment, const QString &program, const QStringList &arguments,
                           long &maxRssKiB)
{
    QProcess process;
    process.setEnvironment(environment);
    process.start(QStringLiteral("/usr/bin/time"), QStringList{QStringLiteral("-f"), QStringLiteral("%M"), program} + arguments);
    process.waitForFinished(120000);
    const QList<QByteArray> err = process.readAllStandardError().trimmed().split('\n');
    maxRssKiB = err.last().toLong();
    return process.readAllStandardOutput().trimmed();
}
