#include "data_paths.h"

#include <QDir>
#include <QStandardPaths>

namespace DataPaths {

namespace {
QString dataHome()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base;
}
}  // namespace

// Read on every call rather than cached: tests and tools change XDG_DATA_HOME.
QString contentFolder()
{
    return dataHome() + QStringLiteral("/Velicor/Content");
}

QString pictureFolder()
{
    return contentFolder() + QStringLiteral("/img");
}

QString wallpaperFolder()
{
    return dataHome() + QStringLiteral("/Velicor/Wallpapers");
}

QString desktopFolder()
{
    return dataHome() + QStringLiteral("/Velicor/Desktop");
}

QString settingsFile()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Velicor/settings.ini");
}

}  // namespace DataPaths
