#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// Solid-colour pictures in awkward folders, and colour comparison for pixel probes.
namespace PictureFiles {

// A folder name with a space, both quotes, a dollar sign and non-ASCII letters.
QString awkwardFolder(const QString &base);

// Writes a solid picture (format from the suffix) and returns its path.
QString solid(const QString &path, const QColor &colour, QSize size = QSize(320, 200));

// Close enough for JPEG and scaling: each channel within `tolerance`.
bool near(QRgb pixel, const QColor &expected, int tolerance = 24);

}  // namespace PictureFiles
