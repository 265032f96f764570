#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The outside programs a desktop backend runs (gsettings, xfconf-query, swaymsg,
// swaybg). Always a program and its argument list, never a shell command line,
// so file names reach the program exactly as they are.
struct CommandResult {
    bool started = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    bool ok() const { return started && exitCode == 0; }
    // One line for a message: the program's own complaint, or why it did not run.
    QString problem(const QString &program) const;
};

class CommandRunner {
public:
    virtual ~CommandRunner() = default;

    // Runs the program to its end and returns what it printed.
    virtual CommandResult run(const QString &program, const QStringList &arguments) = 0;

    // Starts a program that outlives this process (swaybg); its process id, or 0.
    virtual qint64 startDetached(const QString &program, const QStringList &arguments) = 0;

    // Whether that process is still running that program (ids are reused).
    virtual bool isRunning(qint64 pid, const QString &program) = 0;

    // Ends a process that startDetached started earlier, if it is still that program.
    virtual void stopDetached(qint64 pid, const QString &program) = 0;
};

// The real one: QProcess, with a time limit so a hung tool cannot stall the caller.
class ProcessCommandRunner : public CommandRunner {
public:
    explicit ProcessCommandRunner(int timeoutMs = 15000) : m_timeoutMs(timeoutMs) {}
    CommandResult run(const QString &program, const QStringList &arguments) override;
    qint64 startDetached(const QString &program, const QStringList &arguments) override;
    bool isRunning(qint64 pid, const QString &program) override;
    void stopDetached(qint64 pid, const QString &program) override;

private:
    int m_timeoutMs;
};
