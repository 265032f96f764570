#include "icon_maker.h"

#include "render/blur.h"
#include "render/canvas_frame.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace IconMaker {

namespace {
QColor rgba(double r, double g, double b, double a)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}
}  // namespace

std::optional<int> requestedSize(const QStringList &args, qsizetype i)
{
    if (i + 2 >= args.size() || args[i + 2].startsWith(QLatin1String("--")))
        return defaultSize;
    const QString &word = args[i + 2];
    // Digits only: toInt alone would also take "+64" or " 64".
    for (const QChar c : word)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const int size = word.toInt(&ok);
    if (!ok || size < 1 || size > largestSize)
        return std::nullopt;
    return size;
}

std::optional<QByteArray> png(int size)
{
    if (size <= 0 || size > largestSize)
        return std::nullopt;
    QImage canvas(size, size, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return std::nullopt;
    canvas.fill(Qt::transparent);
    const double S = size;
    const CanvasFrame frame{S, S};
    {
        QPainter p(&canvas);
        if (!p.isActive())
            return std::nullopt;
        p.setRenderHint(QPainter::Antialiasing);

        QPainterPath tile;
        tile.addRoundedRect(frame.rect(0.1 * S, 0.1 * S, 0.8 * S, 0.8 * S), 0.18 * S, 0.18 * S);

        // The tile's own shadow, then the tile in black beneath everything.
        const Shadow shadow = Shadows::make(tile.boundingRect(), 0.03 * S, rgba(0, 0, 0, 0.35),
                                            [&](QPainter &m) { m.fillPath(tile, Qt::black); });
        Shadows::draw(p, shadow, frame.offset(0, -0.01 * S));
        p.fillPath(tile, Qt::black);
        p.setClipPath(tile);

        // Lighter red at the upper left to darker towards the lower middle;
        // beyond the end the tile keeps its black.
        QLinearGradient background(frame.point(0, S), frame.point(0.5 * S, 0));
        background.setColorAt(0, rgba(0.55, 0.12, 0.14, 1));
        background.setColorAt(1, rgba(0.22, 0.03, 0.06, 1));
        QPainterPath beforeEnd;  // the half-plane up to the gradient's end line
        {
            const QPointF start = background.start(), end = background.finalStop();
            const QPointF along = end - start;
            const QPointF across(-along.y(), along.x());
            QPolygonF half;
            half << end + across * 4 << end - across * 4 << end - across * 4 - along * 4 << end + across * 4 - along * 4;
            beforeEnd.addPolygon(half);
        }
        p.fillPath(beforeEnd, background);

        QRadialGradient glow(frame.point(0.5 * S, 0.6 * S), 0.38 * S);
        glow.setColorAt(0, rgba(1, 0.85, 0.5, 0.35));
        glow.setColorAt(1, rgba(1, 0.85, 0.5, 0));
        QPainterPath disc;
        disc.addEllipse(frame.point(0.5 * S, 0.6 * S), 0.38 * S, 0.38 * S);
        p.fillPath(disc, glow);

        const QColor gold = rgba(0.93, 0.78, 0.45, 1);
        const double t = 0.075 * S;
        p.fillRect(frame.rect(0.5 * S - t / 2, 0.24 * S, t, 0.54 * S), gold);
        p.fillRect(frame.rect(0.5 * S - 0.17 * S, 0.58 * S - t / 2, 0.34 * S, t), gold);
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!canvas.save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}

}  // namespace IconMaker
