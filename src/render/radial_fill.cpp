#include "radial_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace RadialFill {

namespace {

// Squared distances are bucketed by this step (in pixels²): near the centre a
// bucket spans a few pixels of radius, far out a fraction of one, while the
// colour changes by one level only every several dozen pixels on a wallpaper.
constexpr double bucket = 64.0;

// A colour's components, read once rather than per bucket.
struct Components {
    double r, g, b;
    explicit Components(const QColor &c) : r(c.redF()), g(c.greenF()), b(c.blueF()) {}
};

QRgb mix(const Components &inner, const Components &outer, double t)
{
    auto channel = [t](double a, double b) { return int(std::lround(255.0 * (a + (b - a) * t))); };
    return qRgb(channel(inner.r, outer.r), channel(inner.g, outer.g), channel(inner.b, outer.b));
}

// The colour of each bucket: bucket i holds squared distances
// [i·bucket, (i+1)·bucket) and takes the colour at its middle; from `entries`
// on, past the radius, the padding. Every step from i to a channel is
// monotonic, so a channel only ever moves one way: two buckets of the same
// colour have that colour at every bucket between them.
struct Buckets {
    Components in, out;
    double radius, r2;
    size_t entries;
    QRgb padding;

    Buckets(const QColor &inner, const QColor &outer, double radius_)
        : in(inner), out(outer), radius(radius_), r2(radius_ * radius_),
          // No pixel's bucket comes near 2^62: a larger radius only pads less.
          entries(size_t(std::min(std::ceil(r2 / bucket), 0x1p62)) + 1), padding(mix(in, out, 1.0))
    {
    }

    QRgb at(size_t i) const
    {
        return i < entries ? mix(in, out, std::sqrt(std::min(r2, (double(i) + 0.5) * bucket)) / radius) : padding;
    }

    // The bucket of a squared distance d2 given as d2 / bucket, truncated:
    // (-1, 0) is bucket 0; what no index can hold lies beyond the radius.
    QRgb atScaled(double s) const
    {
        return s > -1.0 && s < double(entries) ? at(size_t(int64_t(s))) : padding;
    }
};

// Buckets of one colour: from the squared distance `from` up to the next run.
struct Run {
    double from;
    QRgb colour;
};

void split(const Buckets &buckets, size_t lo, size_t hi, QRgb atLo, QRgb atHi, std::vector<Run> &runs)
{
    if (atLo == atHi)
        return;
    if (hi - lo == 1) {
        runs.push_back({double(hi) * bucket, atHi});
        return;
    }
    const size_t mid = lo + (hi - lo) / 2;
    const QRgb atMid = buckets.at(mid);
    split(buckets, lo, mid, atLo, atMid, runs);
    split(buckets, mid, hi, atMid, atHi, runs);
}

// Buckets 0 to `last` as runs, the last one open-ended: a few hundred
// colours at most, found by halving, instead of a colour per bucket.
std::vector<Run> runsUpTo(const Buckets &buckets, size_t last)
{
    std::vector<Run> runs{{0.0, buckets.at(0)}};
    split(buckets, 0, last, runs.front().colour, buckets.at(last), runs);
    return runs;
}

// A span of one colour, four pixels a store: the compiler leaves a fill of
// unknown length scalar at this optimisation level, at a fifth of the speed.
void paint(QRgb *p, int n, QRgb colour)
{
#ifdef __SSE2__
    if (n >= 4) {
        const __m128i four = _mm_set1_epi32(int(colour));
        // The first and last four may overlap the aligned stores between.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p), four);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p + n - 4), four);
        QRgb *end = p + n - 4;
        for (QRgb *q = reinterpret_cast<QRgb *>((reinterpret_cast<uintptr_t>(p) + 16) & ~uintptr_t(15)); q < end; q += 4)
            _mm_store_si128(reinterpret_cast<__m128i *>(q), four);
        return;
    }
#endif
    std::fill_n(p, n, colour);
}

// When every distance is a whole number of quarter pixels² (the centre on the
// half-pixel grid, not too far away), the distance carried from pixel to
// pixel is exact, so it equals the one computed afresh at any pixel, and a
// run's end can be solved for rather than walked to.
bool onTheHalfPixelGrid(QPointF centre, int w, int h)
{
    constexpr double limit = 0x1p22;
    auto onGrid = [](double c) { return std::abs(c) <= limit && std::floor(2 * c) == 2 * c; };
    return onGrid(centre.x()) && onGrid(centre.y()) && w <= limit && h <= limit;
}

// Colours along a row, outwards from the centre's column: step m lies
// u0 + m from that column. Each span runs up to (not including) step `end`.
struct Span {
    int end;
    QRgb colour;
};

// The spans of steps [0, count) of the row `e` = dy² from the centre's row.
// Each run's end comes from a square root and is then checked against the
// exact distances on either side.
void measureRow(std::vector<Span> &spans, int count, double u0, double e, const std::vector<Run> &runs)
{
    spans.clear();
    auto d2 = [u0, e](int m) {
        const double u = u0 + m;
        return u * u + e;
    };
    auto runOf = [](double v, const Run &run) { return v < run.from; };
    size_t k = size_t(std::upper_bound(runs.begin(), runs.end(), d2(0), runOf) - runs.begin()) - 1;
    for (int m = 0; m < count;) {
        int next = count;
        if (k + 1 < runs.size()) {
            const double limit = runs[k + 1].from;
            const double estimate = std::sqrt(limit - e) - u0;
            next = estimate < count ? std::max(m + 1, int(estimate)) : count;
            while (next > m + 1 && d2(next - 1) >= limit)
                --next;
            while (next < count && d2(next) < limit)
                ++next;
        }
        spans.push_back({next, runs[k].colour});
        m = next;
        if (m < count)
            for (const double v = d2(m); k + 1 < runs.size() && runs[k + 1].from <= v;)
                ++k;
    }
}

// Paints steps [from, to) of the spans onto the pixels origin + dir·m.
void paintSteps(QRgb *row, int origin, int dir, int from, int to, const std::vector<Span> &spans)
{
    auto spanOf = [](int m, const Span &span) { return m < span.end; };
    auto span = std::upper_bound(spans.begin(), spans.end(), from, spanOf);
    for (int m = from; m < to; ++span) {
        const int end = std::min(to, span->end);
        paint(dir > 0 ? row + origin + m : row + origin - (end - 1), end - m, span->colour);
        m = end;
    }
}

// On the grid the columns pair up around the centre as the rows do: column x
// and `mirror` - x are equally far from it. Pixels [a, b) of a row, the
// part left of `pivot` (the first column at or right of the centre) mirrored.
void paintRow(QRgb *row, int a, int b, int pivot, int mirror, const std::vector<Span> &spans)
{
    const int mid = std::clamp(pivot, a, b);
    const int left = mirror - pivot;  // step m lands on column left - m
    if (mid > a)
        paintSteps(row, left, -1, left - mid + 1, left - a + 1, spans);
    if (b > mid)
        paintSteps(row, pivot, 1, mid - pivot, b - pivot, spans);
}

// The columns left out on the rows of `skip`, when they lie on the canvas.
// A rectangle that starts left of the canvas is painted over, which the cover
// hides anyway.
struct Gap {
    bool columns;
    int left, end, top, bottom;

    Gap(QRect skip, int w)
        : columns(skip.left() >= 0 && skip.left() < w && skip.right() >= skip.left()), left(skip.left()),
          end(std::min(w, skip.right() + 1)), top(skip.top()), bottom(skip.bottom())
    {
    }
    bool on(int y) const { return columns && y >= top && y <= bottom; }
};

void fillOnGrid(QImage &canvas, QPointF centre, const std::vector<Run> &runs, const Gap &gap)
{
    const int w = canvas.width(), h = canvas.height();
    const double cx = centre.x(), cy = centre.y();
    const int pivot = int(std::ceil(cx - 0.5));
    const int mirror = int(2 * cx) - 1, mirrorRow = int(2 * cy) - 1;
    const int steps = std::max({0, mirror - pivot + 1, w - pivot});
    std::vector<Span> spans;
    auto paintLine = [&](int y) {
        auto *row = reinterpret_cast<QRgb *>(canvas.scanLine(y));
        paintRow(row, 0, gap.on(y) ? gap.left : w, pivot, mirror, spans);
        if (gap.on(y))
            paintRow(row, gap.end, w, pivot, mirror, spans);
    };
    for (int y = 0; y < h; ++y) {
        // Row y and its twin lie equally far from the centre: one measure for both.
        const int twin = mirrorRow - y;
        if (twin >= 0 && twin < y)
            continue;
        const double dy = y + 0.5 - cy;
        measureRow(spans, steps, pivot + 0.5 - cx, dy * dy, runs);
        paintLine(y);
        if (twin > y && twin < h)
            paintLine(twin);
    }
}

// Off the grid the carried distance gathers rounding, which decides some
// buckets: it is carried exactly as ever. The table covers the buckets the
// canvas reaches (within a bound); any other bucket is computed when met.
struct Table {
    const Buckets &buckets;
    std::vector<QRgb> colours;

    Table(const Buckets &b, const std::vector<Run> &runs, size_t size) : buckets(b), colours(size)
    {
        for (size_t k = 0; k < runs.size(); ++k) {
            const size_t from = size_t(runs[k].from / bucket);
            const size_t to = k + 1 < runs.size() ? std::min(size, size_t(runs[k + 1].from / bucket)) : size;
            if (from < to)
                std::fill(colours.begin() + ptrdiff_t(from), colours.begin() + ptrdiff_t(to), runs[k].colour);
        }
    }
};

// Pixels [x, end) of one row; dx and d2 are the distances at x and are
// carried on, as the next run continues from them.
void fillCarried(QRgb *row, int x, int end, double &dx, double &d2, const Table &table)
{
    const QRgb *colours = table.colours.data();
    const double size = double(table.colours.size());
    for (; x < end; ++x) {
        const double s = d2 * (1.0 / bucket);
        row[x] = s > -1.0 && s < size ? colours[int64_t(s)] : table.buckets.atScaled(s);
        d2 += 2.0 * dx + 1.0;
        dx += 1.0;
    }
}

void fillOffGrid(QImage &canvas, QPointF centre, const Table &table, const Gap &gap)
{
    const int w = canvas.width(), h = canvas.height();
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(canvas.scanLine(y));
        const double dy = y + 0.5 - centre.y();
        double dx = 0.5 - centre.x();
        double d2 = dx * dx + dy * dy;
        if (!gap.on(y)) {
            fillCarried(row, 0, w, dx, d2, table);
            continue;
        }
        fillCarried(row, 0, gap.left, dx, d2, table);
        // Jump over the skipped span, keeping the distance in step.
        dx += gap.end - gap.left;
        d2 = dx * dx + dy * dy;
        fillCarried(row, gap.end, w, dx, d2, table);
    }
}

}  // namespace

void fill(QImage &canvas, QPointF centre, double radius, const QColor &inner, const QColor &outer, QRect skip)
{
    if (canvas.isNull() || canvas.format() != QImage::Format_RGB32 || !(radius > 0) || !std::isfinite(radius) ||
        !std::isfinite(centre.x()) || !std::isfinite(centre.y()))
        return;
    const int w = canvas.width(), h = canvas.height();
    const Buckets buckets(inner, outer, radius);
    const double cx = centre.x(), cy = centre.y();
    // The farthest bucket any pixel (its corner) can reach, with room for the carried rounding.
    const double far = std::max(std::abs(0.5 - cx), std::abs(w - 0.5 - cx));
    const double high = std::max(std::abs(0.5 - cy), std::abs(h - 0.5 - cy));
    const double reach = (far * far + high * high) / bucket * (1 + 0x1p-30) + 2;
    const bool exact = onTheHalfPixelGrid(centre, w, h);
    // Off the grid the table is held to a bound; beyond it buckets are computed.
    const size_t last = size_t(std::min({reach, double(buckets.entries), exact ? 0x1p62 : 0x1p22}));
    const std::vector<Run> runs = runsUpTo(buckets, last);
    const Gap gap(skip, w);
    if (exact)
        fillOnGrid(canvas, centre, runs, gap);
    else
        fillOffGrid(canvas, centre, Table(buckets, runs, last + 1), gap);
}

}  // namespace RadialFill
