#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

// One picture and the area of the layout it covers.
struct CanvasPart {
    QRect area;
    QString file;
};

struct Canvas {
    QImage image;
    QString problem;  // when image is null: which file could not be read
};

// Draws each part's picture into its area of a canvas covering `bounds` (the
// picture scaled to cover the area, centred, the overflow cut off). Areas
// outside every part stay black. Used for one image that spans several screens.
Canvas paintCanvas(const QRect &bounds, const QList<CanvasPart> &parts);

// The smallest rectangle holding every area.
QRect boundingArea(const QList<QRect> &areas);
