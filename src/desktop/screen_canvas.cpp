/*
 * Composes one image from several picture files, each scaled to cover its own rectangle within a
 * shared bounding area. boundingArea gives that area, and paintCanvas draws into it and stops at
 * the first file it cannot read.
 */
#include "screen_canvas.h"

#include <QImageReader>
#include <QPainter>

namespace {

// The source rectangle that fills `target` without distortion: as large as
// possible, centred, cut on the longer side.
QRectF coverSource(const QSize &image, const QSize &target)
{
    // The larger ratio covers both sides. For example, a 4000x3000 picture for a 1920x1080 area
    // scales by 0.48, so the source is 4000x2250 starting at y 375.
    const double scale = std::max(double(target.width()) / image.width(), double(target.height()) / image.height());
    const double w = target.width() / scale;
    const double h = target.height() / scale;
    return {(image.width() - w) / 2.0, (image.height() - h) / 2.0, w, h};
}

}  // namespace

Canvas paintCanvas(const QRect &bounds, const QList<CanvasPart> &parts)
{
    Canvas canvas;
    QImage image(bounds.size(), QImage::Format_RGB32);
    // A null image means the canvas could not be allocated; the canvas is returned with only a
    // problem.
    if (image.isNull()) {
        canvas.problem = QStringLiteral("the layout is too large to draw (%1x%2)").arg(bounds.width()).arg(bounds.height());
        return canvas;
    }
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const CanvasPart &part : parts) {
        QImageReader reader(part.file);
        // Applies the file's orientation metadata, so rotated photos are drawn upright.
        reader.setAutoTransform(true);
        const QImage picture = reader.read();
        if (picture.isNull()) {
            // The first unreadable file abandons the whole canvas, leaving its image null.
            canvas.problem = QStringLiteral("could not read ") + part.file + QStringLiteral(": ") + reader.errorString();
            return canvas;
        }
        // Part areas are in layout coordinates, and shifting them by the top-left of bounds makes
        // them canvas coordinates. For example, an area at -1920,0 inside bounds starting at
        // -1920,0 is drawn at 0,0.
        const QRect target = part.area.translated(-bounds.topLeft());
        painter.drawImage(QRectF(target), picture, coverSource(picture.size(), part.area.size()));
    }
    painter.end();
    canvas.image = image;
    return canvas;
}

QRect boundingArea(const QList<QRect> &areas)
{
    QRect bounds;
    // The loop starts from a null QRect, which united() ignores, so an empty list gives a null
    // rectangle.
    for (const QRect &area : areas)
        bounds = bounds.united(area);
    return bounds;
}
