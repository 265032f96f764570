#include "picture_record.h"

#include "system/data_paths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

PictureRecord::PictureRecord(const QString &backend)
    : m_path(DataPaths::desktopFolder() + u'/' + backend + QStringLiteral(".json"))
{
    QFile in(m_path);
    if (in.open(QIODevice::ReadOnly))
        m_root = QJsonDocument::fromJson(in.readAll()).object();
}

std::optional<QString> PictureRecord::file(const QString &screenName) const
{
    const QJsonValue v = m_root.value(QStringLiteral("screens")).toObject().value(screenName);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

void PictureRecord::setFile(const QString &screenName, const QString &file)
{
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

bool PictureRecord::save() const
{
    QDir().mkpath(DataPaths::desktopFolder());
    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(QJsonDocument(m_root).toJson());
    return out.commit();
}
