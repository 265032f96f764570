/*
 * Starts real display servers and a session bus for the desktop tests. Each server object writes
 * its config and output files into its own temporary folder and launches the program through a
 * Child, which ends it on destruction. It then polls with waitFor until the program has produced
 * what the tests need: a display number, a bus address or sockets. missing checks programs and
 * files before any start, so a test can report why it cannot run instead of timing out. run and
 * capture drive short-lived tools, while ScopedEnvironment and withoutDesktop shape the
 * environment that processes see.
 */
#include "session_servers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

namespace SessionServers {

std::optional<QString> missing(const QStringList &programs, const QStringList &files)
{
    // Programs are looked up on PATH and files by exact path. Every absent name is collected so
    // that one message lists them all, and nothing is returned when all are present.
    QStringList absent;
    for (const QString &program : programs)
        if (QStandardPaths::findExecutable(program).isEmpty())
            absent.append(program);
    for (const QString &file : files)
        if (!QFile::exists(file))
            absent.append(file);
    if (absent.isEmpty())
        return std::nullopt;
    return QStringLiteral("not installed: ") + absent.join(QStringLiteral(", ")) + QStringLiteral(" (scripts/install-deps.sh installs them)");
}

bool waitFor(const std::function<bool()> &ready, int ms)
{
    QElapsedTimer timer;
    timer.start();
    // ready is checked before any sleep, so a condition that already holds returns at once. The
    // time limit is tested only after a failed check, so even with ms of 0 ready is tried once,
    // and the last wait can overrun by up to 100 ms.
    while (!ready()) {
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(100);
    }
    return true;
}

std::optional<QByteArray> run(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess p;
    p.start(program, arguments);
    // A timeout, a crash and a non-zero exit all give nothing. The process is killed and waited
    // for so it is not left running after the call.
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        return std::nullopt;
    }
    return p.readAllStandardOutput();
}

QImage capture(const QString &program, const QStringList &arguments, const QString &pngPath)
{
    // Removing the old PNG first means that a program exiting cleanly without writing yields a
    // null image rather than a stale picture from an earlier capture.
    QFile::remove(pngPath);
    if (!run(program, arguments))
        return {};
    return QImage(pngPath);
}

// Entries are matched on the text before the first '=': DISPLAY=:0 is dropped while DISPLAY_X=1 is
// kept. extra is appended after filtering, so it can bring back a dropped name with a new value.
QStringList withoutDesktop(const QStringList &environment, const QStringList &extra)
{
    static const QStringList dropped{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                                     QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("XDG_SESSION_DESKTOP"),
                                     QStringLiteral("DESKTOP_SESSION"), QStringLiteral("SWAYSOCK"), QStringLiteral("KDE_FULL_SESSION"),
                                     QStringLiteral("XDG_RUNTIME_DIR")};
    QStringList kept;
    for (const QString &entry : environment)
        if (!dropped.contains(entry.section(u'=', 0, 0)))
            kept.append(entry);
    return kept + extra;
}

ScopedEnvironment::~ScopedEnvironment()
{
    // Each saved name returns to its first-seen state: a value that existed is put back, and a
    // name that was unset is unset again.
    for (const auto &[name, value] : m_saved) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

void ScopedEnvironment::set(const char *name, const QString &value)
{
    // Only the first set of a name records the old state, so setting the same name several times
    // still restores what was there before the object.
    if (!m_saved.count(name))
        m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
    qputenv(name, value.toUtf8());
}

Child::~Child()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The process gets up to 5 s to stop after terminate. Only if it has not finished is it
    // killed, with another 5 s wait.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool Child::start(const QString &program, const QStringList &arguments, const QString &logFile, const QStringList &environment)
{
    // An empty list keeps the inherited environment, so a caller must pass a list such as
    // withoutDesktop's result to change what the child sees.
    if (!environment.isEmpty())
        m_process.setEnvironment(environment);
    // A chatty server must never block on a full pipe nobody reads.
    if (!logFile.isEmpty()) {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(logFile);
    }
    m_process.start(program, arguments);
    // This only reports whether the program launched, not whether it is ready; callers poll for
    // readiness afterwards.
    return m_process.waitForStarted();
}

namespace {

// Dummy driver config with one device and one screen at depth 24. The Virtual line sets the
// largest combined screen size that the outputs switched on by addMonitor can span.
const char xorgConfig[] = R"(Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 4096 2160
  EndSubSection
EndSection
)";

}  // namespace

bool XorgDummy::start(QString *problem)
{
    // The dummy driver module is checked by its file path, alongside the two programs.
    if (auto why = missing({QStringLiteral("Xorg"), QStringLiteral("xrandr")}, {QStringLiteral("/usr/lib/xorg/modules/drivers/dummy_drv.so")})) {
        *problem = *why;
        return false;
    }
    const QString config = m_dir.filePath(QStringLiteral("dummy.conf"));
    QFile out(config);
    if (!out.open(QIODevice::WriteOnly) || out.write(xorgConfig) < 0) {
        *problem = QStringLiteral("cannot write ") + config;
        return false;
    }
    out.close();
    // The server picks a free display itself and prints its number (-displayfd),
    // so tests running side by side never race for one.
    const QString log = m_dir.filePath(QStringLiteral("xorg.log"));
    const QString numberFile = m_dir.filePath(QStringLiteral("display"));
    // Output and error go to separate files, so the number file holds only what -displayfd 1
    // prints. Child::start then gets an empty logFile so it does not redirect them again.
    m_server.process().setStandardOutputFile(numberFile);
    m_server.process().setStandardErrorFile(m_dir.filePath(QStringLiteral("xorg.out")));
    if (!m_server.start(QStringLiteral("Xorg"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-config"), config,
                                                 QStringLiteral("-noreset"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                 QStringLiteral("-logfile"), log},
                        QString())) {
        *problem = QStringLiteral("Xorg did not start");
        return false;
    }
    QFile number(numberFile);
    // Ready only while the server still runs and the number file ends in a newline with an integer
    // before it. Waiting for the newline keeps a half-written "12" from being read as 1.
    const bool up = waitFor([&] {
        if (m_server.process().state() != QProcess::Running || !number.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = number.readAll();
        number.close();
        bool ok = false;
        m_number = text.trimmed().toInt(&ok);
        return text.endsWith('\n') && ok;
    });
    if (!up) {
        // The last 600 bytes of the Xorg log go into the problem, which is usually where the
        // reason the server stopped appears.
        QFile l(log);
        l.open(QIODevice::ReadOnly);
        *problem = QStringLiteral("Xorg with the dummy driver did not come up: ") + QString::fromUtf8(l.readAll().right(600));
        return false;
    }
    // The socket appears before the server has finished setting up its outputs.
    return waitFor([&] { return run(QStringLiteral("xrandr"), {QStringLiteral("-display"), display(), QStringLiteral("--listmonitors")}).has_value(); });
}

bool XorgDummy::addMonitor(const QString &output, const QString &mode, const QString &rightOf)
{
    const QStringList display{QStringLiteral("-display"), this->display()};
    // Both xrandr calls must succeed. && skips switching the output on when its mode could not be
    // added.
    return run(QStringLiteral("xrandr"), display + QStringList{QStringLiteral("--addmode"), output, mode})
           && run(QStringLiteral("xrandr"), display + QStringList{QStringLiteral("--output"), output, QStringLiteral("--mode"), mode,
                                                                  QStringLiteral("--right-of"), rightOf});
}

bool DBusSession::start(QString *problem)
{
    if (auto why = missing({QStringLiteral("dbus-daemon")})) {
        *problem = *why;
        return false;
    }
    // The bus listens on a socket inside the temporary folder, so its path is unique to this
    // object.
    const QString path = m_dir.filePath(QStringLiteral("bus"));
    const QString addressFile = m_dir.filePath(QStringLiteral("address"));
    // Both channels go to files: the services the bus starts inherit them, and
    // a pipe nobody drains would stall the whole bus once it fills.
    m_daemon.process().setStandardOutputFile(addressFile);
    m_daemon.process().setStandardErrorFile(m_dir.filePath(QStringLiteral("bus.log")));
    if (!m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                                                        QStringLiteral("--address=unix:path=") + path},
                          QString())) {
        *problem = QStringLiteral("dbus-daemon did not start");
        return false;
    }
    QFile address(addressFile);
    // The address may not be written yet, so the first line is reread until it is non-empty or
    // waitFor gives up.
    if (!waitFor([&] {
            if (!address.open(QIODevice::ReadOnly))
                return false;
            m_address = QString::fromUtf8(address.readLine()).trimmed();
            address.close();
            return !m_address.isEmpty();
        })) {
        *problem = QStringLiteral("dbus-daemon printed no address");
        return false;
    }
    return true;
}

bool SwayHeadless::start(int outputs, QString *problem)
{
    // runuser is needed because sway is launched through it as nobody, and grim and swaymsg are
    // what the tests use to talk to the running sway.
    if (auto why = missing({QStringLiteral("sway"), QStringLiteral("swaymsg"), QStringLiteral("grim"), QStringLiteral("runuser")})) {
        *problem = *why;
        return false;
    }
    // sway runs as "nobody": it must be able to enter its runtime folder.
    QFile::setPermissions(m_dir.path(), QFileDevice::Permissions(0x7777));
    const QString config = m_dir.filePath(QStringLiteral("config"));
    QFile out(config);
    if (!out.open(QIODevice::WriteOnly) || out.write("# nothing: no bar, no background\n") < 0) {
        *problem = QStringLiteral("cannot write ") + config;
        return false;
    }
    out.close();
    // Readable by others so that sway, running as nobody, can load it.
    QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    // env -i clears the environment before the listed variables, so nothing of the caller's
    // session reaches sway. HOME and XDG_RUNTIME_DIR point at the temporary folder where sway
    // creates its sockets.
    const QStringList arguments{
        QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), QStringLiteral("env"), QStringLiteral("-i"),
        QStringLiteral("PATH=/usr/bin:/bin"), QStringLiteral("HOME=") + m_dir.path(), QStringLiteral("XDG_RUNTIME_DIR=") + m_dir.path(),
        QStringLiteral("WLR_BACKENDS=headless"), QStringLiteral("WLR_RENDERER=pixman"), QStringLiteral("WLR_LIBINPUT_NO_DEVICES=1"),
        QStringLiteral("WLR_HEADLESS_OUTPUTS=") + QString::number(outputs), QStringLiteral("sway"), QStringLiteral("-c"), config};
    if (!m_sway.start(QStringLiteral("runuser"), arguments, m_dir.filePath(QStringLiteral("sway.log")))) {
        *problem = QStringLiteral("runuser did not start sway");
        return false;
    }
    QDir dir(m_dir.path());
    // Ready once both an IPC socket and a Wayland display socket exist. Names ending in .lock are
    // skipped, and if several display names match, the last one listed wins.
    const bool up = waitFor([&] {
        const QStringList sockets = dir.entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
        const QStringList displays = dir.entryList({QStringLiteral("wayland-*")}, QDir::System);
        for (const QString &d : displays)
            if (!d.endsWith(QStringLiteral(".lock")))
                m_wayland = d;
        if (sockets.isEmpty() || m_wayland.isEmpty())
            return false;
        m_socket = dir.filePath(sockets.front());
        return true;
    });
    if (!up) {
        *problem = QStringLiteral("headless sway did not come up: ") + log();
        return false;
    }
    return true;
}

QString SwayHeadless::log() const
{
    // Returns the tail of the log (the last 800 bytes); an unreadable file gives an empty string.
    QFile in(m_dir.filePath(QStringLiteral("sway.log")));
    in.open(QIODevice::ReadOnly);
    return QString::fromUtf8(in.readAll().right(800));
}

}  // namespace SessionServers
