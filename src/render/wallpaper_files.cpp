#include "wallpaper_renderer.h"

#include "system/clock.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

WallpaperError WallpaperError::couldNotDraw()
{
    return {QStringLiteral("Velicor"), 1, QStringLiteral("Could not draw the wallpaper")};
}

WallpaperError WallpaperError::fileError(const QString &message)
{
    return {QStringLiteral("File"), 0, message};
}

namespace {

// The celebration id comes from downloaded content: nothing in it may leave
// the folder or make an invalid or hidden name.
QString safeNamePart(const QString &id)
{
    QString part = id.left(60);
    for (QChar &c : part)
        if (c == u'/' || c == u'\\' || c == QChar(0))
            c = u'_';
    if (part.startsWith(u'.'))
        part[0] = u'_';
    return part;
}

QString pixels(double value)
{
    // Truncated to an integer as the renderer does; sizes are finite here.
    return QString::number(static_cast<qint64>(std::trunc(value)));
}

}  // namespace

QString WallpaperRenderer::fileName(const DayInfo &info, QSizeF pixelSize, bool showText, bool paintingOnRight,
                                    const QString &stamp, bool paintingPresent)
{
    return info.dateKey + u'_' + pixels(pixelSize.width()) + u'x' + pixels(pixelSize.height()) + u'_' +
           (showText ? u't' : u'n') + (paintingOnRight ? u'r' : u'l') + QStringLiteral("_v") +
           QString::number(designVersion) + u'_' + stamp + (paintingPresent ? QString() : QStringLiteral("_np")) +
           u'_' + safeNamePart(info.celebration.id) + QStringLiteral(".jpg");
}

WallpaperFileResult WallpaperRenderer::wallpaperFile(const DayInfo &info, QSizeF pixelSize,
                                                     const WallpaperOptions &options, const QString &stamp) const
{
    if (!canvasSize(pixelSize))
        return {std::nullopt, WallpaperError::couldNotDraw()};
    const bool paintingPresent = info.imageURL && QFileInfo::exists(*info.imageURL);
    const QString path = folder() + u'/' +
                         fileName(info, pixelSize, options.showText, options.paintingOnRight, stamp, paintingPresent);
    if (QFileInfo::exists(path))
        return {path, std::nullopt};

    const auto jpeg = render(info, pixelSize, options);
    if (!jpeg)
        return {std::nullopt, WallpaperError::couldNotDraw()};
    QDir().mkpath(folder());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*jpeg) != jpeg->size() || !file.commit())
        return {std::nullopt, WallpaperError::fileError(file.errorString())};
    return {path, std::nullopt};
}

void WallpaperRenderer::cleanUp(const Clock &clock, int keepingDays) const
{
    QDir dir(folder());
    if (!dir.exists())
        return;
    const QDateTime now = clock.now();
    const QDateTime cutoff = now.addSecs(-qint64(keepingDays) * 24 * 3600);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        QDateTime modified = entry.lastModified();
        if (!modified.isValid())
            modified = now;
        if (modified >= cutoff)
            continue;
        // A failed removal is left for the next clean-up.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}
