#include "portrait_layout.h"

#include "blur.h"
#include "fonts.h"
#include "painting.h"
#include "radial_fill.h"
#include "styled_text.h"
#include "velicor_text.h"

#include <QFontMetricsF>
#include <QRegion>

#include <cmath>
#include <future>
#include <optional>
#include <system_error>
#include <vector>

namespace PortraitLayout {

Geometry geometry(double W, double H, double topInset, bool paintingOnRight, QSizeF paintingSize)
{
    const double s = H / 1000.0;
    Geometry g;
    g.textWidth = 0.3 * W;
    g.areaWidth = 0.535 * W;
    g.textLeft = paintingOnRight ? 0.06 * W : 0.64 * W;
    g.areaLeft = paintingOnRight ? 0.405 * W : 0.06 * W;
    g.bottom = 0.08 * H;
    g.top = H - 0.05 * H - std::max(topInset, 30.0 * s);
    const double A = g.top - g.bottom;

    const double iw = paintingSize.width(), ih = paintingSize.height();
    // Fill the area's width or height, enlarging at most to 1.6 times the
    // painting's own size or to half the canvas height, whichever is larger.
    const double fit = std::min(g.areaWidth / iw, A / ih);
    const double c = std::min(fit, std::max(1.6, 0.5 * H / ih));
    const double dw = iw * c, dh = ih * c;
    const double x = g.areaLeft + (g.areaWidth - dw) / 2;
    const double y = g.bottom + (A - dh) / 2;
    const double left = std::floor(x), bottom = std::floor(y);
    g.picture = QRectF(left, bottom, std::ceil(x + dw) - left, std::ceil(y + dh) - bottom);
    return g;
}

namespace {
// QRect::intersected() takes an inverted rectangle for its normalised form.
bool shows(const QRect &picture, const QRect &canvas)
{
    return !picture.isEmpty() && !picture.intersected(canvas).isEmpty();
}
}  // namespace

QSize decodeSize(QSize own, const QRect &picture, const QRect &canvas)
{
    return Painting::decodeSize(own, shows(picture, canvas) ? picture.size() : QSize(1, 1));
}

namespace {

struct Block {
    std::optional<StyledText> text;  // none: the accent bar
    double gap = 0;
    std::optional<TextDrawing::Layout> laid = std::nullopt;  // the text's lines, when the stack is fitted
    double height = 0;
};

struct TextStack {
    const DayInfo &info;
    const Palette &palette;
    QString topLine;
    std::optional<QString> subtitle;
    double s;
    double H;
    double width;

    static double measured(const StyledText &text, double width) { return std::ceil(TextDrawing::height(text, width)); }

    StyledText serif(const QString &text, double size, WallpaperFonts::Weight weight, bool italic, double alpha,
                     double lineHeight) const
    {
        QColor color = Qt::white;
        color.setAlphaF(float(alpha));
        return {text, {WallpaperFonts::serif(size, weight, italic), color, Qt::AlignLeft, lineHeight}};
    }

    std::vector<Block> blocks(double k) const
    {
        using WallpaperFonts::Weight;
        // The headline shrinks until it takes at most a quarter of the height.
        double f = 56 * s * k;
        StyledText headline = serif(info.headline, f, Weight::semibold, false, 1.0, 0.98);
        while (measured(headline, width) > 0.24 * H && f > 24 * s) {
            f *= 0.92;
            headline = serif(info.headline, f, Weight::semibold, false, 1.0, 0.98);
        }

        std::vector<Block> list;
        if (!topLine.isEmpty()) {
            TextStyle style{WallpaperFonts::system(13 * s, Weight::semibold), palette.accent, Qt::AlignLeft, 0, 2.6 * s};
            list.push_back({StyledText{topLine.toUpper(), style}, 14 * s * k});
        }
        list.push_back({headline, 10 * s * k});
        if (subtitle)
            list.push_back({serif(*subtitle, std::max(18 * s, 0.4 * f), Weight::regular, true, 0.88, 1.05), 0});
        list.back().gap = 24 * s * k;
        list.push_back({std::nullopt, 22 * s * k});
        if (info.bio && !info.bio->isEmpty())
            list.push_back({serif(*info.bio, 18.5 * s * k, Weight::regular, false, 0.88, 1.32), 26 * s * k});
        if (info.artNote && !info.artNote->isEmpty())
            list.push_back({serif(*info.artNote, 16.5 * s * k, Weight::regular, true, 0.7, 1.3), 0});
        return list;
    }

    // Measures every block and returns the height of the whole stack.
    double measure(std::vector<Block> &list) const
    {
        double total = 0;
        for (Block &block : list) {
            if (block.text)
                block.laid.emplace(*block.text, width);
            block.height = block.laid ? std::ceil(block.laid->height()) : 3 * s;
            total += block.height + block.gap;
        }
        return total;
    }
};

void drawGlow(QImage &canvas, const CanvasFrame &frame, const QRect &picture, const QColor &average)
{
    auto scaled = [&](double factor) {
        return QColor::fromRgbF(float(average.redF() * factor), float(average.greenF() * factor),
                                float(average.blueF() * factor), 1.0f);
    };
    // The painting will cover its own rectangle: the glow goes only around it.
    RadialFill::fill(canvas, QRectF(picture).center(), 0.85 * std::max(frame.width, frame.height), scaled(0.42),
                     scaled(0.16), picture);
}

void drawDropShadow(QPainter &painter, const QRectF &picture, double s)
{
    const Shadow shadow = Shadows::make(picture, 70 * s, QColor::fromRgbF(0, 0, 0, 0.75f),
                                        [&](QPainter &p) { p.fillRect(picture, Qt::black); });
    // The painting covers the shadow's middle: composite only the frame around it.
    painter.save();
    painter.setClipRegion(QRegion(shadow.target.translated(0, 10 * s).toAlignedRect()) - QRegion(picture.toRect()));
    Shadows::draw(painter, shadow, QPointF(0, 10 * s));
    painter.restore();
}

// The painting in its rectangle, over its drop shadow.
void drawFramedPainting(QPainter &painter, const QRect &picture, const QImage &painting, double s)
{
    drawDropShadow(painter, QRectF(picture), s);
    // Under a painting with transparency lies the black of the shadow's shape.
    if (painting.hasAlphaChannel())
        painter.fillRect(picture, Qt::black);
    if (painting.size() == picture.size()) {
        painter.drawImage(picture.topLeft(), painting);
    } else {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(picture, painting);
        painter.restore();
    }
}

void drawCredit(QPainter &painter, const Input &input, const QRectF &picture, double s)
{
    if (!input.info.credit)
        return;
    QColor color = Qt::white;
    color.setAlphaF(0.45f);
    TextStyle style{WallpaperFonts::system(10.5 * s), color, Qt::AlignHCenter};
    style.singleLineWithEllipsis = true;
    const QRectF rect = input.frame.rect(picture.x() - 150 * s, picture.y() - 30 * s, picture.width() + 300 * s, 16 * s);
    TextDrawing::draw(painter, {VelicorText::creditLine(*input.info.credit), style}, rect);
}

// The text stack, fitted to the band: everything is shrunk together, down to
// 70 %, until it fits.
struct TextPlan {
    std::vector<Block> blocks;
    double height = 0;
};

TextPlan planText(const Input &input, const Geometry &g, double s)
{
    const double H = input.frame.height;
    const TextStack stack{input.info, input.palette, VelicorText::topLine(input.info),
                          VelicorText::subtitle(input.info), s, H, g.textWidth};
    const double band = g.top - g.bottom;
    double k = 1.0;
    // No text fits a band without height: the steps down to the smallest
    // size need no measuring.
    if (band <= 0)
        while (k > 0.7)
            k -= 0.05;
    TextPlan plan{stack.blocks(k), 0};
    plan.height = stack.measure(plan.blocks);
    while (plan.height > band && k > 0.7) {
        k -= 0.05;
        plan.blocks = stack.blocks(k);
        plan.height = stack.measure(plan.blocks);
    }
    return plan;
}

void drawText(QPainter &painter, const Input &input, const Geometry &g, double s, const TextPlan &plan)
{
    double y = (g.bottom + g.top) / 2 + plan.height / 2;
    for (const Block &block : plan.blocks) {
        const double h = block.height;
        if (block.laid)
            block.laid->draw(painter, input.frame.rect(g.textLeft, y - h, g.textWidth, h));
        else
            painter.fillRect(input.frame.rect(g.textLeft, y - h, 56 * s, h), input.palette.accent);
        y -= h + block.gap;
    }
}

// The credit's font, loaded ahead so that drawing the line finds it ready.
void prepareCredit(const Input &input, double s)
{
    if (input.info.credit)
        QFontMetricsF(WallpaperFonts::system(10.5 * s), TextSurface::measuring()).ascent();
}

// Reads the painting on a thread of its own, where one can be started;
// otherwise when the result is asked for.
std::future<QImage> startReading(const QString &path, QSize size)
{
    auto read = [path, size] { return Painting::read(path, size); };
    try {
        return std::async(std::launch::async, read);
    } catch (const std::system_error &) {
        return std::async(std::launch::deferred, read);
    }
}

}  // namespace

PaintingReading::PaintingReading(const QString &path, const CanvasFrame &frame, double topInset, bool paintingOnRight)
{
    const auto own = Painting::size(path);
    if (!own)
        return;
    m_geometry = PortraitLayout::geometry(frame.width, frame.height, topInset, paintingOnRight, QSizeF(*own));
    m_picture = frame.rect(m_geometry.picture).toRect();
    const QRect canvas(0, 0, int(frame.width), int(frame.height));
    m_image = startReading(path, decodeSize(*own, m_picture, canvas));
}

PaintingReading::~PaintingReading() = default;

QImage PaintingReading::take()
{
    return m_image.valid() ? m_image.get() : QImage();
}

bool draw(QPainter &painter, QImage &canvas, const Input &input, PaintingReading &reading)
{
    if (!reading.started())
        return false;
    const CanvasFrame &frame = input.frame;
    const double s = frame.height / 1000.0;
    const Geometry &g = reading.geometry();
    const QRect &picture = reading.picture();
    // The fonts are loaded and the text is fitted while the painting is
    // still being decoded, none of which touches the canvas.
    prepareCredit(input, s);
    const TextPlan text = input.showText ? planText(input, g, s) : TextPlan{};
    const QImage painting = reading.take();
    if (painting.isNull())
        return false;

    drawGlow(canvas, frame, picture, Painting::averageColor(painting));
    if (shows(picture, canvas.rect()))
        drawFramedPainting(painter, picture, painting, s);
    drawCredit(painter, input, g.picture, s);
    if (input.showText)
        drawText(painter, input, g, s, text);
    return true;
}

}  // namespace PortraitLayout
