#pragma once

#include "canvas_frame.h"
#include "palette.h"

#include "day/day_info.h"

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>

// The framed composition: the painting on one side on a glow of its own
// average colour, a soft drop shadow under it, its credit line beneath, and
// the text stack beside it, centred in the band below the top inset.
namespace PortraitLayout {

// Regions in layout coordinates (pixels, y upwards from the lower left).
struct Geometry {
    double textLeft = 0;
    double textWidth = 0;
    double areaLeft = 0;
    double areaWidth = 0;
    double bottom = 0;   // of the band shared by picture and text
    double top = 0;
    QRectF picture;      // the painting's rectangle, widened to whole pixels
};

Geometry geometry(double W, double H, double topInset, bool paintingOnRight, QSizeF paintingSize);

// The size to decode a painting of `own` size at, to draw it into `picture` on
// `canvas`. When nothing of it shows (a canvas too low for the band, 84 pixels
// or less under a 74-pixel panel) it is read only for the glow's colour, at the
// smallest reduction the codec offers.
QSize decodeSize(QSize own, const QRect &picture, const QRect &canvas);

struct Input {
    const DayInfo &info;
    CanvasFrame frame;
    double topInset = 0;
    bool showText = true;
    bool paintingOnRight = true;
    const Palette &palette;
};

// Reads the painting at the size it is drawn and draws the whole composition
// on `canvas` (RGB32), with `painter` open on it. Returns false, having drawn
// nothing, when the painting cannot be read.
bool draw(QPainter &painter, QImage &canvas, const Input &input, const QString &paintingPath);

}  // namespace PortraitLayout
