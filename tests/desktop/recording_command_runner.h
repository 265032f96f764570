#pragma once

#include "desktop/command_runner.h"

#include <QList>
#include <QSet>

#include <functional>

// Records every command a backend runs and answers from a function the test
// gives (by default: success, no output). Detached processes get made-up ids.
class RecordingCommandRunner : public CommandRunner {
public:
    struct Call {
        QString program;
        QStringList arguments;
    };
    using Answer = std::function<CommandResult(const QString &program, const QStringList &arguments)>;

    QList<Call> calls;
    QList<Call> detached;
    QList<qint64> stopped;
    QSet<qint64> running;
    Answer answer = [](const QString &, const QStringList &) { return ok(); };

    static CommandResult ok(const QByteArray &out = {})
    {
        CommandResult r;
        r.started = true;
        r.exitCode = 0;
        r.out = out;
        return r;
    }
    static CommandResult failed(const QByteArray &err, int status = 1)
    {
        CommandResult r;
        r.started = true;
        r.exitCode = status;
        r.err = err;
        return r;
    }

    CommandResult run(const QString &program, const QStringList &arguments) override
    {
        calls.append({program, arguments});
        return answer(program, arguments);
    }
    qint64 startDetached(const QString &program, const QStringList &arguments) override
    {
        detached.append({program, arguments});
        const qint64 pid = 1000 + detached.size();
        running.insert(pid);
        return pid;
    }
    bool isRunning(qint64 pid, const QString &) override { return running.contains(pid); }
    void stopDetached(qint64 pid, const QString &) override
    {
        stopped.append(pid);
        running.remove(pid);
    }

    // The argument lists of the calls to one program whose first argument is `verb`.
    QList<QStringList> argumentsOf(const QString &program, const QString &verb = {}) const
    {
        QList<QStringList> found;
        for (const Call &c : calls)
            if (c.program == program && (verb.isEmpty() || c.arguments.value(0) == verb))
                found.append(c.arguments);
        return found;
    }
};
