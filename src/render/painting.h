#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// Reading the day's painting: the first image of its file.
namespace Painting {

// The largest painting decoded, in pixels: a side and the whole. A header may
// claim any size; beyond these a file is not a painting that can be drawn.
inline constexpr int maxSide = 16384;
inline constexpr qint64 maxPixels = qint64(1) << 28;
bool withinBudget(QSize size);

// The pixel size from the file's header, without decoding it; nothing when the
// file is not a regular file, cannot be read or is beyond the budget.
std::optional<QSize> size(const QString &path);

// The size to decode a JPEG of `own` size at, to draw it at `drawn`: the
// smallest exact reduction by 1/2, 1/4 or 1/8 that is still at least as large
// as the drawn size (so the image is only ever scaled down afterwards), or the
// own size.
QSize decodeSize(QSize own, QSize drawn);

// Decodes the painting, at `decodeSize` when that is given and smaller than
// the file's own size, into freshly allocated memory. A null image when it
// cannot be read, is not a regular file, or its own size is beyond the budget.
QImage read(const QString &path, QSize decodeSize = {});

// The painting's average colour (what scaling it to one pixel gives).
QColor averageColor(const QImage &image);

}  // namespace Painting
