#include "login_item.h"

#include "system/app_bundle.h"
#include "system/system_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace LoginItem {

namespace {

QString &executableOverride()
{
    static QString path;
    return path;
}

QString installedExecutable()
{
    if (!executableOverride().isEmpty())
        return executableOverride();
    // The program's entry beside the running part, symlinks resolved: that
    // path stays valid after a self-update, which swaps the application folder
    // in place.
    return AppBundle::programFile();
}

void logFailure(const QString &error)
{
    SystemLog::write(QStringLiteral("Velicor: login item change failed: ") + error);
}

void writeEntry()
{
    const QString path = entryPath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        logFailure(QStringLiteral("cannot create the folder ") + folder);
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        logFailure(file.errorString());
        return;
    }
    file.write(entryText(installedExecutable()));
    if (!file.commit())
        logFailure(file.errorString());
}

void removeEntry()
{
    QFile file(entryPath());
    if (!file.exists() && !QFileInfo(file).isSymLink())
        return;
    if (!file.remove())
        logFailure(file.errorString());
}

}  // namespace

QString entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/autostart/kalendra.desktop");
}

void set(bool on)
{
    if (on)
        writeEntry();
    else
        removeEntry();
}

bool isOn()
{
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return entryEnabled(file.readAll());
}

QString execValue(const QString &executable)
{
    // Inside the quotes, ", `, $ and \ take a backslash; the value as a whole
    // then doubles every backslash and every "%" (field codes).
    QString quoted;
    for (const QChar c : executable) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));
    return quoted;
}

QByteArray entryText(const QString &executable)
{
    const QString text = QStringLiteral(
                             "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Kalendra\n"
                             "Comment=Keeps the desktop picture in step with the liturgical calendar\n"
                             "Exec=%1\n"
                             "Terminal=false\n"
                             "X-GNOME-Autostart-enabled=true\n")
                             .arg(execValue(executable));
    return text.toUtf8();
}

bool entryEnabled(const QByteArray &text)
{
    bool inMainGroup = false;
    bool hasMainGroup = false;
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            hasMainGroup = hasMainGroup || inMainGroup;
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if (key == "Hidden" && value == "true")
            return false;
        if (key == "X-GNOME-Autostart-enabled" && value == "false")
            return false;
    }
    return hasMainGroup;
}

void setExecutableForTesting(const QString &executable)
{
    executableOverride() = executable;
}

}  // namespace LoginItem
