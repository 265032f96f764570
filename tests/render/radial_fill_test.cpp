/*
 * Holds RadialFill::fill to a reference implementation pixel for pixel, across a table of canvas
 * sizes, centres, radii, colours and skipped rectangles. It then feeds inputs no layout produces
 * and checks that the canvas still ends up sound. Finally it compares the fill with QPainter's
 * radial gradient to within one level. The reference keeps one colour per 64 px² bucket of squared
 * distance and carries the distance incrementally along each row, so its rounding is part of what
 * must match. Both canvases start magenta, so pixels under a skip must keep that colour.
 */
#include "render/radial_fill.h"

#include "support/table_case.h"

#include <QPainter>
#include <QRadialGradient>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using kalendra_test::PrintTo;

// The fill as first written: a table entry per 64 px² bucket up to the
// radius, walked with a distance carried from pixel to pixel. The fill must
// give exactly its pixels, rounding of the carried distance included.
namespace Reference {

// Holds the colour as floating-point channels in 0..1, ready for linear interpolation.
struct Components {
    double r, g, b;
    explicit Components(const QColor &c) : r(c.redF()), g(c.greenF()), b(c.blueF()) {}
};

QRgb mix(const Components &inner, const Components &outer, double t)
{
    // Each channel is interpolated and rounded to 0..255. For example, inner 107 and outer 41 at t
    // = 0.5 give 74.
    auto channel = [t](double a, double b) { return int(std::lround(255.0 * (a + (b - a) * t))); };
    return qRgb(channel(inner.r, outer.r), channel(inner.g, outer.g), channel(inner.b, outer.b));
}

void fillRun(QRgb *row, int x, int end, double &dx, double &d2, const std::vector<QRgb> &table, QRgb padding)
{
    for (; x < end; ++x) {
        // The bucket is the squared distance divided by 64 and truncated, so d2 = 130 lands in
        // bucket 2.
        const size_t index = size_t(d2 * (1.0 / 64.0));
        // Buckets beyond the table lie outside the radius and get the padding, which is the outer
        // colour.
        row[x] = index < table.size() ? table[index] : padding;
        // Since (dx+1)² = dx² + 2dx + 1, d2 is advanced by addition rather than recomputed.
        // Rounding therefore accumulates along the row, and the tested fill must reproduce exactly
        // that.
        d2 += 2.0 * dx + 1.0;
        dx += 1.0;
    }
}

void fill(QImage &canvas, QPointF centre, double radius, const QColor &inner, const QColor &outer, QRect skip)
{
    const int w = canvas.width(), h = canvas.height();
    const Components in(inner), out(outer);
    const double r2 = radius * radius;
    // The table needs one entry per bucket up to r², plus one. A radius of 120 gives 14400 / 64 =
    // 225, so 226 entries.
    const size_t entries = size_t(std::ceil(r2 / 64.0)) + 1;
    std::vector<QRgb> table(entries);
    for (size_t i = 0; i < entries; ++i)
        table[i] = mix(in, out, std::sqrt(std::min(r2, (double(i) + 0.5) * 64.0)) / radius);
    const QRgb padding = mix(in, out, 1.0);
    // Columns are skipped only when the rectangle's left edge lies inside the canvas and its width
    // is positive. A rectangle starting at x = 200 on a 200-wide canvas skips nothing.
    const bool skipsColumns = skip.left() >= 0 && skip.left() < w && skip.right() >= skip.left();
    // The skipped span ends at the canvas edge. A rectangle from 150 that is 500 wide ends at 200.
    const int skipEnd = std::min(w, skip.right() + 1);
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(canvas.scanLine(y));
        // Distances are measured from pixel centres, hence the half-pixel offsets.
        const double dy = y + 0.5 - centre.y();
        double dx = 0.5 - centre.x();
        double d2 = dx * dx + dy * dy;
        // Rows outside the rectangle's vertical span, or canvases with no skipped columns, get one
        // unbroken run.
        if (!(skipsColumns && y >= skip.top() && y <= skip.bottom())) {
            fillRun(row, 0, w, dx, d2, table, padding);
            continue;
        }
        fillRun(row, 0, skip.left(), dx, d2, table, padding);
        // dx jumps past the skipped columns, and d2 is then recomputed exactly, so the carried
        // rounding restarts after the skip.
        dx += skipEnd - skip.left();
        d2 = dx * dx + dy * dy;
        fillRun(row, skipEnd, w, dx, d2, table, padding);
    }
}

}  // namespace Reference

struct Case {
    const char *name;
    QSize size;
    QPointF centre;
    double radius;
    QColor inner, outer;
    QRect skip;
};

// The glow's own colours, made as the wallpaper makes them from a painting's
// average.
const QColor warm = QColor::fromRgbF(0.42f * 0.93f, 0.42f * 0.61f, 0.42f * 0.27f);
const QColor warmOuter = QColor::fromRgbF(0.16f * 0.93f, 0.16f * 0.61f, 0.16f * 0.27f);
const QColor brown(107, 60, 20), darkBrown(41, 23, 8);

const Case cases[] = {
    {"WallpaperLike", {641, 333}, {440.5, 166}, 0.85 * 641, warm, warmOuter, {200, 60, 301, 151}},
    {"IntegerCentre", {300, 200}, {150, 100}, 120, brown, darkBrown, {}},
    {"CentreOnAPixelsMiddle", {101, 75}, {50.5, 37.5}, 70, brown, darkBrown, {40, 30, 21, 15}},
    {"CentreOffTheHalfPixel", {257, 129}, {123.3, 77.7}, 140, brown, darkBrown, {100, 20, 60, 70}},
    {"CentreXOffTheHalfPixelOnly", {300, 151}, {100.37, 50.5}, 180, brown, darkBrown, {90, 40, 50, 71}},
    {"CentreYOffTheHalfPixelOnly", {300, 151}, {100.5, 50.13}, 180, brown, darkBrown, {}},
    {"CentreLeftOfAndBelowTheCanvas", {257, 129}, {-250.5, 400}, 600, brown, darkBrown, {10, 10, 30, 30}},
    {"CentreFarOutsideOffTheGrid", {97, 61}, {1e4 + 0.1, -3e3 - 0.3}, 1.2e4, brown, darkBrown, {}},
    {"CentreFarOutsideOnTheGrid", {97, 61}, {-3000.5, 2000}, 4000, Qt::white, Qt::black, {10, 10, 20, 20}},
    {"CentreRightOfTheCanvas", {120, 90}, {300, 45.5}, 250, brown, darkBrown, {0, 0, 60, 90}},
    {"OnePixelWide", {1, 301}, {0.5, 150.5}, 100, brown, darkBrown, {}},
    {"OnePixelWideOffCentre", {1, 301}, {-20.25, 150}, 100, brown, darkBrown, {0, 100, 1, 20}},
    {"OnePixelHigh", {301, 1}, {150, 0.5}, 100, brown, darkBrown, {140, 0, 5, 1}},
    {"RadiusBelowAPixel", {31, 17}, {10.5, 8.5}, 0.4, brown, darkBrown, {}},
    {"RadiusBelowABucket", {31, 17}, {10, 8}, 7.9, brown, darkBrown, {}},
    {"FractionalRadius", {211, 143}, {105.5, 71}, 123.456, brown, darkBrown, {}},
    {"HugeRadius", {97, 61}, {48.5, 30}, 12000, Qt::white, Qt::black, {}},
    {"RadiusEndsInsideTheCanvas", {401, 301}, {200.5, 150.5}, 90.75, brown, darkBrown, {}},
    // Here the distance carried along a row rounds into a different bucket from
    // the exact one at several pixels.
    {"CarriedRoundingDecidesBuckets", {64, 80}, {0.1, 37.3}, 100, Qt::black, Qt::white, {}},
    {"CarriedRoundingAroundASkip", {64, 80}, {0.1, 37.3}, 100, Qt::white, Qt::black, {20, 0, 10, 80}},
    {"SkipStartsLeftOfTheCanvas", {200, 100}, {100, 50}, 150, brown, darkBrown, {-20, -10, 120, 60}},
    {"SkipRunsOffTheRightAndTop", {200, 100}, {100.5, 50}, 150, brown, darkBrown, {150, -10, 500, 40}},
    {"SkipRunsOffTheBottom", {200, 100}, {100.5, 50.5}, 150, brown, darkBrown, {20, 70, 40, 500}},
    {"SkipRightOfTheCanvas", {200, 100}, {100, 50}, 150, brown, darkBrown, {200, 10, 20, 20}},
    {"SkipAboveTheCanvas", {200, 100}, {100, 50}, 150, brown, darkBrown, {10, -50, 20, 20}},
    {"SkipCoversEverything", {200, 100}, {100, 50}, 150, brown, darkBrown, {0, 0, 200, 100}},
    {"SkipAtTheLeftEdge", {200, 100}, {30.5, 50}, 150, brown, darkBrown, {0, 30, 50, 40}},
    {"SkipOffTheGridCentre", {200, 100}, {77.7, 33.3}, 150, brown, darkBrown, {60, 20, 50, 40}},
    {"InnerDarkerThanOuter", {203, 101}, {101.5, 50}, 160, darkBrown, brown, {}},
    {"FullRange", {513, 257}, {256, 128.5}, 300, Qt::black, Qt::white, {200, 100, 100, 50}},
    {"FullRangeOffTheGrid", {513, 257}, {256.1, 128.9}, 300, Qt::white, Qt::black, {}},
    {"MixedDirections", {513, 257}, {256.5, 0}, 400, QColor(250, 3, 128), QColor(2, 251, 129), {}},
    {"OneColour", {64, 64}, {32, 32}, 40, brown, brown, {}},
    {"LargeCanvas", {1601, 901}, {1072.5, 450}, 0.85 * 1601, warm, warmOuter, {600, 150, 900, 600}},
};

class RadialFillCases : public ::testing::TestWithParam<Case> {};

// Whole canvases, pixel for pixel: also what lies under the skipped rectangle,
// which must keep the canvas's old colour.
TEST_P(RadialFillCases, GivesExactlyTheReferencePixels)
{
    const Case &c = GetParam();
    // Both canvases start magenta, so the pixels under the skip, which neither fill writes, also
    // compare equal.
    QImage mine(c.size, QImage::Format_RGB32), reference(c.size, QImage::Format_RGB32);
    mine.fill(Qt::magenta);
    reference.fill(Qt::magenta);
    RadialFill::fill(mine, c.centre, c.radius, c.inner, c.outer, c.skip);
    Reference::fill(reference, c.centre, c.radius, c.inner, c.outer, c.skip);
    for (int y = 0; y < c.size.height(); ++y)
        for (int x = 0; x < c.size.width(); ++x)
            ASSERT_EQ(mine.pixel(x, y), reference.pixel(x, y)) << "at " << x << "," << y;
}

// caseName turns each row's name into the test's instance name.
INSTANTIATE_TEST_SUITE_P(Table, RadialFillCases, ::testing::ValuesIn(cases), caseName<Case>);

struct Extreme {
    const char *name;
    QPointF centre;
    double radius;
    QRgb expected;  // every pixel
};

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// The canvas's starting colour. Rows that must leave the canvas unwritten expect it at every
// pixel.
constexpr QRgb untouched = 0xffff00ff;

// A centre 1e30 away puts every pixel past the radius, giving the outer colour. A radius of 1e30
// puts every pixel at t ≈ 0, giving the inner colour. An infinite or NaN radius or centre must
// write nothing at all.
const Extreme extremes[] = {
    // A distance too large for an index is beyond the radius, not at the centre.
    {"CentreFarAway", {1e30, -1e30}, 100, darkBrown.rgb()},
    {"CentreFarAwayOnTheGrid", {1e15, 0.5}, 100, darkBrown.rgb()},
    {"RadiusFarBeyondTheCanvas", {5, 5}, 1e30, brown.rgb()},
    {"InfiniteRadius", {5, 5}, inf, untouched},
    {"NaNRadius", {5, 5}, nan, untouched},
    {"NaNCentre", {nan, 5}, 10, untouched},
    {"InfiniteCentre", {5, -inf}, 10, untouched},
};

class RadialFillExtremes : public ::testing::TestWithParam<Extreme> {};

// Values no layout makes: the fill still gives a sound answer, or leaves the
// canvas alone where there is none.
TEST_P(RadialFillExtremes, GiveASoundCanvas)
{
    const Extreme &c = GetParam();
    QImage canvas(13, 7, QImage::Format_RGB32);
    canvas.fill(untouched);
    // No skip rectangle is given, so the whole 13×7 canvas is filled.
    RadialFill::fill(canvas, c.centre, c.radius, brown, darkBrown);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            ASSERT_EQ(canvas.pixel(x, y), c.expected) << "at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Table, RadialFillExtremes, ::testing::ValuesIn(extremes), caseName<Extreme>);

// The table-driven fill matches the painter's own radial gradient to within
// a level, pads with the outer colour and leaves the skipped rectangle alone.
TEST(RadialFill, MatchesThePaintersGradientAndSkipsTheCoveredRectangle)
{
    const QColor inner(107, 60, 20), outer(41, 23, 8);
    const QPointF centre(700.5, 260);
    const double radius = 600;
    QImage mine(1200, 700, QImage::Format_RGB32), reference(1200, 700, QImage::Format_RGB32);
    mine.fill(Qt::magenta);
    const QRect skip(500, 100, 400, 300);
    RadialFill::fill(mine, centre, radius, inner, outer, skip);

    // The painter's gradient, with the same stops, serves as an independent reference that does
    // not use bucket rounding.
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0, inner);
    gradient.setColorAt(1, outer);
    QPainter(&reference).fillRect(reference.rect(), gradient);

    int worst = 0;
    // Every seventh row and fifth column are sampled to keep the comparison quick over a 1200×700
    // canvas.
    for (int y = 0; y < 700; y += 7)
        for (int x = 0; x < 1200; x += 5) {
            const QRgb a = mine.pixel(x, y);
            // Sampled points inside the skip must still be magenta and are left out of the level
            // comparison.
            if (skip.contains(x, y)) {
                ASSERT_EQ(a, QColor(Qt::magenta).rgb()) << x << "," << y;
                continue;
            }
            const QRgb b = reference.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    // No channel of any sampled pixel may differ from the painter's by more than one level.
    EXPECT_LE(worst, 1);
    // The bottom-left corner lies about 826 px from the centre (dx ≈ 700, dy ≈ 439), well beyond
    // the 600 radius, so it is exactly the outer colour.
    EXPECT_EQ(mine.pixel(0, 699), outer.rgb());   // beyond the radius
    EXPECT_EQ(mine.pixel(1199, 699), outer.rgb());
    // The skip covers columns 500 to 899 and rows 100 to 399. Column 499 is the last one before
    // it, and (900, 399) is just past its right edge on its bottom row.
    EXPECT_EQ(mine.pixel(499, 100), reference.pixel(499, 100));  // just left of the skipped span
    EXPECT_EQ(mine.pixel(900, 399), reference.pixel(900, 399));  // just right of it
}

}  // namespace
