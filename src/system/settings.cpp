#include "settings.h"

#include "data_paths.h"

#include <QSettings>

namespace Settings {

namespace {

// Opened per use: the file may be changed by the settings window, the tools or
// another process, and QSettings reads it lazily and cheaply.
QSettings store()
{
    return QSettings(DataPaths::settingsFile(), QSettings::IniFormat);
}

std::optional<QString> text(const char *key)
{
    const QVariant value = store().value(QLatin1String(key));
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// A stored flag: INI files hold text, so only "true" and "false" count as flags.
std::optional<bool> flag(const char *key)
{
    const auto value = text(key);
    if (value == u"true")
        return true;
    if (value == u"false")
        return false;
    return std::nullopt;
}

void put(const char *key, const QVariant &value)
{
    QSettings s = store();
    s.setValue(QLatin1String(key), value);
    s.sync();
}

}  // namespace

QString calendar()
{
    return text(calendarKey).value_or(QStringLiteral("us"));
}

void setCalendar(const QString &value)
{
    put(calendarKey, value);
}

bool showText()
{
    return flag(showTextKey).value_or(true);
}

void setShowText(bool show)
{
    put(showTextKey, show ? QStringLiteral("true") : QStringLiteral("false"));
}

QString paintingSide()
{
    return text(paintingSideKey).value_or(QStringLiteral("right"));
}

void setPaintingSide(const QString &side)
{
    put(paintingSideKey, side);
}

bool paintingOnRight()
{
    return paintingSide() == u"right";
}

bool hasLaunchedBefore()
{
    return flag(hasLaunchedBeforeKey).value_or(false);
}

void setHasLaunchedBefore(bool launched)
{
    put(hasLaunchedBeforeKey, launched ? QStringLiteral("true") : QStringLiteral("false"));
}

std::optional<QString> site()
{
    return text(siteKey);
}

std::optional<QString> etag(const QString &fileName)
{
    return text((QByteArray(etagKeyPrefix) + fileName.toUtf8()).constData());
}

void setEtag(const QString &fileName, const std::optional<QString> &tag)
{
    const QByteArray key = QByteArray(etagKeyPrefix) + fileName.toUtf8();
    QSettings s = store();
    if (tag)
        s.setValue(QString::fromUtf8(key), *tag);
    else
        s.remove(QString::fromUtf8(key));
    s.sync();
}

}  // namespace Settings
