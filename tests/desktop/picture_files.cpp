/*
 * Helpers that create test folders with hard-to-quote names and solid-colour pictures, and compare
 * probed pixels with a colour within a tolerance.
 */
#include "picture_files.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>

namespace PictureFiles {

QString awkwardFolder(const QString &base)
{
    const QString folder = base + QStringLiteral("/Kalendra's \"pictures\" $HOME été");
    QDir().mkpath(folder);
    return folder;
}

QString solid(const QString &path, const QColor &colour, QSize size)
{
    // Creating the parent folder first lets callers name a file in a folder that does not exist
    // yet. A failed save aborts the run with qFatal, so later checks never read a missing file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(path, nullptr, 95))
        qFatal("cannot write test picture %s", qPrintable(path));
    return path;
}

bool near(QRgb pixel, const QColor &expected, int tolerance)
{
    // Compares each channel by absolute difference; alpha is ignored.
    return std::abs(qRed(pixel) - expected.red()) <= tolerance && std::abs(qGreen(pixel) - expected.green()) <= tolerance
           && std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

}  // namespace PictureFiles
