/*
 * Keeps one backend's JSON record in the desktop data folder. The constructor loads the whole
 * file, and the accessors edit it in memory: per-screen files live under "screens" and backend
 * extras at the top level. save writes everything back.
 */
#include "picture_record.h"

#include "system/data_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

PictureRecord::PictureRecord(const QString &backend)
    : m_path(DataPaths::desktopFolder() + u'/' + backend + QStringLiteral(".json"))
{
    QFile in(m_path);
    // A missing or unreadable file, or text that is not a JSON object, leaves an empty record.
    if (in.open(QIODevice::ReadOnly))
        m_root = QJsonDocument::fromJson(in.readAll()).object();
}

std::optional<QString> PictureRecord::file(const QString &screenName) const
{
    const QJsonValue v = m_root.value(QStringLiteral("screens")).toObject().value(screenName);
    // An entry that is not a string counts as absent.
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

void PictureRecord::setFile(const QString &screenName, const QString &file)
{
    // QJsonObject::value returns a copy, so the nested object is edited and then stored back.
    QJsonObject screens = m_root.value(QStringLiteral("screens")).toObject();
    screens.insert(screenName, file);
    m_root.insert(QStringLiteral("screens"), screens);
}

QJsonValue PictureRecord::extra(const QString &key) const
{
    return m_root.value(key);
}

void PictureRecord::setExtra(const QString &key, const QJsonValue &value)
{
    m_root.insert(key, value);
}

std::optional<QString> PictureRecord::save() const
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("could not save %1: cannot make the folder %2").arg(m_path, folder);
    QSaveFile out(m_path);
    const QByteArray text = QJsonDocument(m_root).toJson();
    // QSaveFile replaces the file only on commit, so a failed write leaves the old record intact.
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
        return QStringLiteral("could not save %1: %2").arg(m_path, out.errorString());
    return std::nullopt;
}

void PictureRecord::markUnsaved(QList<std::optional<QString>> &results, const QString &problem)
{
    // Results that already hold a failure keep their own message.
    for (std::optional<QString> &result : results)
        if (!result)
            result = problem;
}
