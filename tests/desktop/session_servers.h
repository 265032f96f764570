#pragma once

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <optional>

// Real display servers and session services for the desktop tests, each
// started in a temporary folder and ended when the object goes.
namespace SessionServers {

// Why a server cannot run here (a missing program or driver), or nothing.
std::optional<QString> missing(const QStringList &programs, const QStringList &files = {});

// Waits up to `ms` for `ready` to hold, checking every 100 ms.
bool waitFor(const std::function<bool()> &ready, int ms = 10000);

// Runs a program to its end; its standard output, or nothing when it failed.
std::optional<QByteArray> run(const QString &program, const QStringList &arguments, int timeoutMs = 20000);

// Runs a program that writes a PNG and loads it.
QImage capture(const QString &program, const QStringList &arguments, const QString &pngPath);

// An environment ("NAME=value" list) without any display, desktop or Qt
// platform of the machine running the tests, plus `extra`.
QStringList withoutDesktop(const QStringList &environment, const QStringList &extra);

// Sets environment variables for the lifetime of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;
    void set(const char *name, const QString &value);

private:
    std::map<QByteArray, std::optional<QByteArray>> m_saved;
};

// A background process, ended (SIGTERM, then SIGKILL) when the object goes.
class Child {
public:
    Child() = default;
    ~Child();
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    // Output goes to `logFile` (merged), or is kept for reading when that is empty.
    bool start(const QString &program, const QStringList &arguments, const QString &logFile,
               const QStringList &environment = {});
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};

// Xorg with the dummy video driver: DUMMY0 at 1024x768, more outputs on request.
class XorgDummy {
public:
    bool start(QString *problem);
    QString display() const { return QStringLiteral(":") + QString::number(m_number); }
    // Switches on another dummy output with one of its modes, right of the last.
    bool addMonitor(const QString &output, const QString &mode, const QString &rightOf);

private:
    QTemporaryDir m_dir;
    Child m_server;
    int m_number = 0;
};

// A private session bus.
class DBusSession {
public:
    bool start(QString *problem);
    QString address() const { return m_address; }
    QString log() const { return m_dir.filePath(QStringLiteral("bus.log")); }

private:
    QTemporaryDir m_dir;
    Child m_daemon;
    QString m_address;
};

// sway in headless mode, run as the unprivileged user "nobody" (sway refuses root).
class SwayHeadless {
public:
    bool start(int outputs, QString *problem);
    QString runtimeDir() const { return m_dir.path(); }
    QString socket() const { return m_socket; }
    QString waylandDisplay() const { return m_wayland; }
    QString log() const;

private:
    QTemporaryDir m_dir;
    Child m_sway;
    QString m_socket;
    QString m_wayland;
};

}  // namespace SessionServers
