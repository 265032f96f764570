#include "command_runner.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <sys/types.h>

QString CommandResult::problem(const QString &program) const
{
    if (!started)
        return program + QStringLiteral(" could not be run (is it installed?)");
    const QString text = QString::fromUtf8(err.isEmpty() ? out : err).trimmed();
    const QString firstLine = text.section(u'\n', 0, 0).trimmed();
    if (firstLine.isEmpty())
        return program + QStringLiteral(" failed with status ") + QString::number(exitCode);
    return program + QStringLiteral(": ") + firstLine;
}

CommandResult ProcessCommandRunner::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    CommandResult result;
    if (!process.waitForStarted())
        return result;
    result.started = true;
    process.closeWriteChannel();
    if (!process.waitForFinished(m_timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.err = "timed out";
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

qint64 ProcessCommandRunner::startDetached(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    return process.startDetached(&pid) ? pid : 0;
}

bool ProcessCommandRunner::isRunning(qint64 pid, const QString &program)
{
    if (pid <= 0)
        return false;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return false;
    return QString::fromUtf8(comm.readAll()).trimmed() == QFileInfo(program).fileName();
}

void ProcessCommandRunner::stopDetached(qint64 pid, const QString &program)
{
    // The id may have been reused since: only end it while it is still the same program.
    if (isRunning(pid, program))
        ::kill(static_cast<pid_t>(pid), SIGTERM);
}
