#pragma once

#include "canvas_frame.h"
#include "palette.h"

#include "day/day_info.h"

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <future>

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

// A painting being read at the size it is drawn on a canvas of `frame`'s
// size. Decoding is the longest step of a wallpaper: it runs on a thread of
// its own, where one can be started, from the moment this is made, while the
// canvas is made and the text fitted.
class PaintingReading {
public:
    PaintingReading(const QString &path, const CanvasFrame &frame, double topInset, bool paintingOnRight);
    ~PaintingReading();  // waits for the decoding
    PaintingReading(const PaintingReading &) = delete;
    PaintingReading &operator=(const PaintingReading &) = delete;

    // False when the painting's header could not be read: nothing was started.
    bool started() const { return m_image.valid(); }
    const Geometry &geometry() const { return m_geometry; }
    const QRect &picture() const { return m_picture; }  // in the canvas's pixels
    // The decoded painting, once: null when it could not be read.
    QImage take();

private:
    Geometry m_geometry;
    QRect m_picture;
    std::future<QImage> m_image;
};

// Draws the whole composition on `canvas` (RGB32), with `painter` open on it.
// Returns false, having drawn nothing, when the painting cannot be read.
bool draw(QPainter &painter, QImage &canvas, const Input &input, PaintingReading &painting);

}  // namespace PortraitLayout
