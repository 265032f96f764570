#include "radial_fill.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace RadialFill {

namespace {

// Squared distances are bucketed by this step (in pixels²): near the centre a
// bucket spans a few pixels of radius, far out a fraction of one, while the
// colour changes by one level only every several dozen pixels on a wallpaper.
constexpr double bucket = 64.0;

// A colour's components, read once rather than per table entry.
struct Components {
    double r, g, b;
    explicit Components(const QColor &c) : r(c.redF()), g(c.greenF()), b(c.blueF()) {}
};

QRgb mix(const Components &inner, const Components &outer, double t)
{
    auto channel = [t](double a, double b) { return int(std::lround(255.0 * (a + (b - a) * t))); };
    return qRgb(channel(inner.r, outer.r), channel(inner.g, outer.g), channel(inner.b, outer.b));
}

// Pixels [x, end) of one row; dx and d2 are the distances at x and are
// carried on, as the next run continues from them.
void fillRun(QRgb *row, int x, int end, double &dx, double &d2, const std::vector<QRgb> &table, QRgb padding)
{
    const size_t entries = table.size();
    const QRgb *colours = table.data();
    const double step = 1.0 / bucket;
    for (; x < end; ++x) {
        const size_t index = size_t(d2 * step);
        row[x] = index < entries ? colours[index] : padding;
        d2 += 2.0 * dx + 1.0;
        dx += 1.0;
    }
}

}  // namespace

void fill(QImage &canvas, QPointF centre, double radius, const QColor &inner, const QColor &outer, QRect skip)
{
    if (canvas.isNull() || canvas.format() != QImage::Format_RGB32 || radius <= 0)
        return;
    const int w = canvas.width(), h = canvas.height();
    const Components in(inner), out(outer);
    // Beyond the radius every pixel is `outer`: the table ends there.
    const double r2 = radius * radius;
    const size_t entries = size_t(std::ceil(r2 / bucket)) + 1;
    std::vector<QRgb> table(entries);
    for (size_t i = 0; i < entries; ++i) {
        const double d2 = std::min(r2, (double(i) + 0.5) * bucket);
        table[i] = mix(in, out, std::sqrt(d2) / radius);
    }
    const QRgb padding = mix(in, out, 1.0);
    // The skipped columns, when they lie on the canvas at all.
    const bool skipsColumns = skip.left() >= 0 && skip.left() < w && skip.right() >= skip.left();
    const int skipEnd = std::min(w, skip.right() + 1);

    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(canvas.scanLine(y));
        const double dy = y + 0.5 - centre.y();
        double dx = 0.5 - centre.x();
        double d2 = dx * dx + dy * dy;
        if (!(skipsColumns && y >= skip.top() && y <= skip.bottom())) {
            fillRun(row, 0, w, dx, d2, table, padding);
            continue;
        }
        fillRun(row, 0, skip.left(), dx, d2, table, padding);
        // Jump over the skipped span, keeping the distance in step.
        dx += skipEnd - skip.left();
        d2 = dx * dx + dy * dy;
        fillRun(row, skipEnd, w, dx, d2, table, padding);
    }
}

}  // namespace RadialFill
