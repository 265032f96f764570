/*
 * Drives sway through swaymsg, run by a CommandRunner. screens() fetches outputs and workspaces as
 * JSON, and parseScreens turns them into ScreenInfo with real pixel sizes and a top inset.
 * setPictures sends one bg command per assignment, first passing each file through plainPath so
 * its name survives sway's parser. It records what it set in a PictureRecord named "sway", which
 * currentPicture reads back, and saves that record once after all assignments.
 */
#include "sway_desktop.h"

#include "desktop/picture_record.h"
#include "system/data_paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

const QString swaymsg = QStringLiteral("swaymsg");
const QString recordName = QStringLiteral("sway");

QRect rectOf(const QJsonObject &o)
{
    const QJsonObject r = o.value(QStringLiteral("rect")).toObject();
    // Missing fields read as 0, so an object without rect gives an empty rectangle at 0,0.
    return {r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
            r.value(QStringLiteral("width")).toInt(), r.value(QStringLiteral("height")).toInt()};
}

// The first error in swaymsg's JSON reply, when there is one.
std::optional<QString> replyError(const QByteArray &out)
{
    // Output that cannot be parsed, or is not an array, gives no error. An entry without success
    // counts as successful.
    for (const QJsonValue &v : QJsonDocument::fromJson(out).array()) {
        const QJsonObject o = v.toObject();
        if (!o.value(QStringLiteral("success")).toBool(true))
            return o.value(QStringLiteral("error")).toString(QStringLiteral("the command failed"));
    }
    return std::nullopt;
}

}  // namespace

SwayDesktop::SwayDesktop(CommandRunner &runner) : m_runner(runner) {}

QList<ScreenInfo> SwayDesktop::parseScreens(const QByteArray &outputs, const QByteArray &workspaces)
{
    // A workspace's top minus its output's top gives the height of the strip above the workspace,
    // in layout units.
    QHash<QString, QRect> workspaceAreas;
    for (const QJsonValue &v : QJsonDocument::fromJson(workspaces).array())
        workspaceAreas.insert(v.toObject().value(QStringLiteral("name")).toString(), rectOf(v.toObject()));

    QList<ScreenInfo> screens;
    for (const QJsonValue &v : QJsonDocument::fromJson(outputs).array()) {
        const QJsonObject o = v.toObject();
        // Inactive outputs are skipped.
        if (!o.value(QStringLiteral("active")).toBool())
            continue;
        ScreenInfo s;
        s.name = o.value(QStringLiteral("name")).toString();
        s.geometry = rectOf(o);
        const double scale = o.value(QStringLiteral("scale")).toDouble(1.0);
        const QJsonObject mode = o.value(QStringLiteral("current_mode")).toObject();
        // The mode is in physical pixels before rotation. A transform ending in 90 or 270
        // (including flipped ones) swaps it, so 2560x1440 becomes 1440x2560.
        s.pixelSize = QSize(mode.value(QStringLiteral("width")).toInt(), mode.value(QStringLiteral("height")).toInt());
        if (o.value(QStringLiteral("transform")).toString().endsWith(QStringLiteral("90"))
            || o.value(QStringLiteral("transform")).toString().endsWith(QStringLiteral("270")))
            s.pixelSize.transpose();
        // Without a current mode, the pixels come from layout size times scale, so 1280x720 at
        // scale 2 gives 2560x1440.
        if (s.pixelSize.isEmpty())
            s.pixelSize = QSize(int(std::lround(s.geometry.width() * scale)), int(std::lround(s.geometry.height() * scale)));
        const QString workspace = o.value(QStringLiteral("current_workspace")).toString();
        if (workspaceAreas.contains(workspace)) {
            // For example, a workspace 30 units below the output's top at scale 1.5 gives a
            // 45-pixel inset, clamped to the screen's height. An unknown workspace leaves the
            // inset as it is.
            const int top = workspaceAreas.value(workspace).top() - s.geometry.top();
            s.topInset = std::clamp(int(std::lround(top * scale)), 0, s.pixelSize.height());
        }
        screens.append(s);
    }
    return screens;
}

QString SwayDesktop::backgroundCommand(const QString &output, const QString &path)
{
    QString quoted = path;
    // Inside single quotes, a quote is closed, escaped and reopened, so it's becomes it'\''s.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return QStringLiteral("output \"") + output + QStringLiteral("\" bg '") + quoted + QStringLiteral("' fill");
}

bool SwayDesktop::swayTakes(const QString &path)
{
    // Only letters, digits and these symbols pass. Anything else, such as a double quote or a
    // semicolon, sends the file through a link.
    static const QString plain = QStringLiteral("/._-+@%=~' ");
    for (const QChar c : path)
        if (!c.isLetterOrNumber() && !plain.contains(c))
            return false;
    return true;
}

QList<ScreenInfo> SwayDesktop::screens()
{
    const CommandResult outputs = m_runner.run(swaymsg, {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_outputs")});
    if (!outputs.ok())
        return {};
    const CommandResult workspaces = m_runner.run(swaymsg, {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_workspaces")});
    return parseScreens(outputs.out, workspaces.ok() ? workspaces.out : QByteArray());
}

std::optional<QString> SwayDesktop::currentPicture(const ScreenInfo &screen)
{
    return PictureRecord(recordName).file(screen.name);
}

std::optional<QString> SwayDesktop::plainPath(const QString &file, QString *problem)
{
    if (swayTakes(file))
        return file;
    // Links go under the data folder first, then under XDG_RUNTIME_DIR when it is set. A folder is
    // skipped if its own link path fails swayTakes or the folder cannot be created.
    QStringList folders{DataPaths::desktopFolder() + QStringLiteral("/sway-links")};
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        folders.append(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/kalendra-sway-links"));
    // The name is the first 16 hex digits of the path's SHA-256 plus the original suffix, so the
    // same file reuses the same link name and keeps its extension.
    const QString name = QString::fromLatin1(QCryptographicHash::hash(file.toUtf8(), QCryptographicHash::Sha256).toHex().left(16))
                         + u'.' + QFileInfo(file).suffix();
    for (const QString &folder : folders) {
        const QString link = folder + u'/' + name;
        if (!swayTakes(link) || !QDir().mkpath(folder))
            continue;
        // An old entry with that name is removed first, because QFile::link does not overwrite.
        QFile::remove(link);
        if (QFile::link(file, link))
            return link;
    }
    *problem = QStringLiteral("sway cannot take the file name ") + file;
    // Reached only when every folder has failed; problem is written only on this path.
    return std::nullopt;
}

QList<std::optional<QString>> SwayDesktop::setPictures(const QList<PictureAssignment> &assignments)
{
    PictureRecord record(recordName);
    QList<std::optional<QString>> results;
    for (const PictureAssignment &a : assignments) {
        QString problem;
        const auto path = plainPath(a.file, &problem);
        if (!path) {
            results.append(problem);
            continue;
        }
        const CommandResult done = m_runner.run(swaymsg, {backgroundCommand(a.screen.name, *path)});
        // A reply reporting success false takes precedence over the exit status. If swaymsg never
        // started, done.problem describes that instead.
        if (auto error = done.started ? replyError(done.out) : std::nullopt) {
            results.append(QStringLiteral("sway: ") + *error);
        } else if (!done.ok()) {
            results.append(QStringLiteral("sway: ") + done.problem(swaymsg));
        } else {
            // The record keeps the requested file, not the link, so currentPicture compares
            // against what the caller asked for.
            record.setFile(a.screen.name, a.file);
            results.append(std::nullopt);
        }
    }
    // A failed save goes to markUnsaved with the results, since the next currentPicture reads the
    // saved record.
    if (const auto problem = record.save())
        PictureRecord::markUnsaved(results, QStringLiteral("sway: ") + *problem);
    return results;
}
