#include "render_probes.h"

#include "render/painting.h"
#include "render/palette.h"
#include "render/portrait_layout.h"
#include "render/side_column.h"
#include "render/wallpaper_renderer.h"

#include "support/temp_home.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace RenderProbes;

const QColor blue(20, 60, 230);

class WallpaperRender : public ::testing::Test {
protected:
    TempHome home;
    QString painting = home.path() + QStringLiteral("/painting.jpg");

    DayInfo day(QSize paintingSize, bool withCredit = false) const
    {
        writeFlatJpeg(painting, paintingSize, blue);
        DayInfo info;
        info.dateKey = QStringLiteral("2024-12-26");
        info.date = QDate(2024, 12, 26).startOfDay();
        info.headline = QStringLiteral("Saint Stephen");
        info.subtitle = QStringLiteral("the First Martyr");
        info.rankLabel = QStringLiteral("Feast");
        info.color = LiturgicalColor::red;
        info.imageURL = painting;
        if (withCredit) {
            ImageCredit credit;
            credit.artist = QStringLiteral("Giotto");
            credit.license = QStringLiteral("Public domain");
            info.credit = credit;
        }
        return info;
    }

    static QImage draw(const DayInfo &info, QSizeF size, bool showText, double topInset, const char *side = "right")
    {
        const bool onRight = QByteArray(side) == "right";
        const auto jpeg = WallpaperRenderer::shared().render(info, size, {showText, onRight, topInset});
        if (!jpeg)
            return {};
        return QImage::fromData(*jpeg, "JPEG").convertToFormat(QImage::Format_RGB32);
    }
};

// The painting's rectangle, in image rows from the top, for worked examples.
TEST_F(WallpaperRender, PictureRectangleLandsWhereTheLayoutPutsIt)
{
    struct Case {
        QSize canvas;
        double topInset;
        const char *side;
        QSize painting;
        QRect expected;  // image coordinates, rows from the top
    };
    const Case cases[] = {
        // 300 × 200 on a canvas 1000 high: enlarged 2.5 times to 750 × 500, centred in the band.
        {{1600, 1000}, 0, "right", {300, 200}, QRect(QPoint(701, 250), QPoint(1450, 749))},
        {{1600, 1000}, 0, "left", {300, 200}, QRect(QPoint(149, 250), QPoint(898, 749))},
        // A tall panel strip pushes the band's top down: 1000 − 50 − 200.
        {{1600, 1000}, 200, "right", {300, 200}, QRect(QPoint(701, 335), QPoint(1450, 834))},
        // An inset below 30s changes nothing.
        {{1600, 1000}, 12, "right", {300, 200}, QRect(QPoint(701, 250), QPoint(1450, 749))},
        // A large painting fills the area's width, widened to whole pixels.
        {{2560, 1664}, 74, "right", {1200, 900}, QRect(QPoint(1036, 330), QPoint(2406, 1357))},
        {{2560, 1664}, 74, "left", {1200, 900}, QRect(QPoint(153, 330), QPoint(1523, 1357))},
        // A painting far larger than the area: decoded reduced, fitted to the area's width.
        {{1600, 1000}, 0, "right", {4000, 2500}, QRect(QPoint(648, 232), QPoint(1503, 767))},
        // A tall painting fills the band's height: 1000 × 2000 on 1440 × 900, A = 828 − 72.
        {{1440, 900}, 0, "right", {1000, 2000}, QRect(QPoint(779, 72), QPoint(1157, 827))},
    };
    for (const Case &c : cases) {
        const QImage image = draw(day(c.painting), QSizeF(c.canvas), false, c.topInset, c.side);
        ASSERT_EQ(image.size(), c.canvas);
        const QRect found = boundsOf(image, image.rect(), [](QRgb p) { return near(p, blue, 40); });
        const std::string label = std::to_string(c.canvas.width()) + " " + c.side + " inset " + std::to_string(c.topInset);
        EXPECT_NEAR(found.left(), c.expected.left(), 1) << label;
        EXPECT_NEAR(found.right(), c.expected.right(), 1) << label;
        EXPECT_NEAR(found.top(), c.expected.top(), 1) << label;
        EXPECT_NEAR(found.bottom(), c.expected.bottom(), 1) << label;
        EXPECT_TRUE(near(image.pixel(c.expected.center()), blue, 12)) << label;
    }
}

TEST_F(WallpaperRender, TextStandsInTheColumnOnTheSideGiven)
{
    const QSize canvas(1600, 1000);
    for (const char *side : {"right", "left"}) {
        const bool right = QByteArray(side) == "right";
        const QImage image = draw(day({300, 200}), QSizeF(canvas), true, 0, side);
        const QRect text = boundsOf(image, image.rect(), [](QRgb p) { return whiteish(p, 200); });
        ASSERT_FALSE(text.isNull()) << side;
        const double left = right ? 0.06 * 1600 : 0.64 * 1600;
        EXPECT_GE(text.left(), left - 2) << side;
        EXPECT_LE(text.right(), left + 0.3 * 1600) << side;
        // Centred in the band around the middle of the screen's height.
        EXPECT_NEAR((text.top() + text.bottom()) / 2.0, 1000 - (80 + 920) / 2.0, 40) << side;
    }
}

TEST_F(WallpaperRender, TooTallATextStackIsShrunkAndStaysCentred)
{
    DayInfo info = day({300, 200});
    QString bio;
    for (int i = 0; i < 120; ++i)
        bio += QStringLiteral("A long life of service to the poor, told at length. ");
    info.bio = bio;
    info.artNote = QStringLiteral("A note on the painting.");
    const QImage image = draw(info, QSizeF(1600, 1000), true, 0);
    const QRect text = boundsOf(image, QRect(0, 0, 640, 1000), [](QRgb p) { return whiteish(p, 180); });
    ASSERT_FALSE(text.isNull());
    // Even at the smallest size the stack is taller than the band (80 to 920
    // from the bottom) and reaches beyond it equally above and below.
    EXPECT_LT(text.top(), 80);
    EXPECT_GT(text.bottom(), 920);
    EXPECT_NEAR((text.top() + text.bottom()) / 2.0, 500, 25);
}

TEST_F(WallpaperRender, CreditLineOnlyWithACredit)
{
    const QSize canvas(1600, 1000);
    // Strip 30s below the painting (bottom at row 749), 16s high.
    const QRect strip(QPoint(551, 751), QPoint(1600, 800));
    for (bool withCredit : {true, false}) {
        const QImage image = draw(day({300, 200}, withCredit), QSizeF(canvas), false, 0);
        const QRect credit = boundsOf(image, strip, [](QRgb p) { return whiteish(p, 90); });
        EXPECT_EQ(credit.isNull(), !withCredit);
        if (withCredit) {
            EXPECT_GE(credit.top(), 1000 - 250 + 30 - 16 - 1);
            EXPECT_NEAR((credit.left() + credit.right()) / 2.0, 701 + 375, 4);  // centred under the painting
        }
    }
}

TEST_F(WallpaperRender, GradientWhenThePaintingCannotBeRead)
{
    DayInfo info = day({300, 200}, true);
    QFile broken(painting);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a picture at all");
    broken.close();
    const Palette palette(info.color);
    for (const std::optional<QString> &url : {info.imageURL, std::optional<QString>()}) {
        info.imageURL = url;
        const QImage image = draw(info, QSizeF(1600, 1000), false, 74);
        EXPECT_TRUE(near(image.pixel(1, 1), palette.light, 6));
        EXPECT_TRUE(near(image.pixel(1599, 999), palette.dark, 6));
        EXPECT_TRUE(boundsOf(image, image.rect(), [](QRgb p) { return near(p, blue, 40); }).isNull());
        // The credit line still shows, bottom right, away from the text column.
        const QRect credit = boundsOf(image, QRect(800, 960, 800, 40), [](QRgb p) { return whiteish(p, 110); });
        EXPECT_FALSE(credit.isNull());
        EXPECT_GT(credit.right(), 1500);
    }

    // The text column of this composition: on the left, its lowest line ending
    // 0.115 H above the bottom.
    const QImage withText = draw(info, QSizeF(1600, 1000), true, 74);
    const QRect text = boundsOf(withText, QRect(0, 0, 1600, 940), [](QRgb p) { return whiteish(p, 180); });
    ASSERT_FALSE(text.isNull());
    EXPECT_GE(text.left(), int(0.045 * 1600) - 2);
    EXPECT_LE(text.right(), int(0.045 * 1600 + 0.38 * 1600));
    EXPECT_LE(text.bottom(), 1000 - 115);
    EXPECT_GT(text.bottom(), 1000 - 115 - 30);
}

// Real shipped paintings, one tall and one wide: the framed composition shows
// each whole in the rectangle the layout gives, on a glow of its own colour,
// with the text on the other side.
TEST_F(WallpaperRender, ShippedPaintingsStandInTheirFrame)
{
    struct Case {
        const char *file;
        QSize canvas;
        const char *side;
    };
    const Case cases[] = {
        {"raphael_transfiguration.jpg", {2560, 1440}, "right"},
        {"leonardo_last_supper.jpg", {1920, 1200}, "left"},
        {"leonardo_last_supper.jpg", {1080, 1920}, "right"},
    };
    for (const Case &c : cases) {
        const std::string label = std::string(c.file) + " " + c.side;
        const QString path = QStringLiteral(KALENDRA_SOURCE_DIR "/data/paintings/") + QString::fromLatin1(c.file);
        const QImage source(path);
        ASSERT_FALSE(source.isNull()) << label;
        DayInfo info = day({300, 200}, true);
        info.imageURL = path;
        info.artNote = QStringLiteral("A note on the painting.");
        const QImage image = draw(info, QSizeF(c.canvas), true, 74, c.side);
        ASSERT_EQ(image.size(), c.canvas) << label;

        const PortraitLayout::Geometry g = PortraitLayout::geometry(c.canvas.width(), c.canvas.height(), 74,
                                                                     QByteArray(c.side) == "right", QSizeF(source.size()));
        // Layout coordinates run upwards from the bottom; image rows downwards.
        const QRect frame(qRound(g.picture.left()), c.canvas.height() - qRound(g.picture.bottom()),
                          qRound(g.picture.width()), qRound(g.picture.height()));
        ASSERT_TRUE(image.rect().contains(frame)) << label;
        EXPECT_NEAR(double(frame.width()) / frame.height(), double(source.width()) / source.height(), 0.01) << label;

        // Inside the frame: the painting itself, scaled to the frame.
        const QImage expected = source.convertToFormat(QImage::Format_RGB32)
                                    .scaled(frame.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double difference = 0;
        int samples = 0;
        for (int y = 4; y < frame.height() - 4; y += 7)
            for (int x = 4; x < frame.width() - 4; x += 7) {
                const QRgb a = image.pixel(frame.left() + x, frame.top() + y), b = expected.pixel(x, y);
                difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
                ++samples;
            }
        EXPECT_LT(difference / samples / 3, 8.0) << label;

        // Around it: a smooth glow, not the painting spilling over. Neighbouring
        // pixels of a row beside the frame differ by little.
        const int outside = QByteArray(c.side) == "right" ? std::min(frame.right() + 12, c.canvas.width() - 1)
                                                          : std::max(frame.left() - 12, 0);
        int jumps = 0;
        for (int y = frame.top() + 1; y < frame.bottom(); ++y) {
            const QRgb a = image.pixel(outside, y), b = image.pixel(outside, y - 1);
            jumps += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 24;
        }
        EXPECT_EQ(jumps, 0) << label;

        // The text stands in its column on the other side, clear of the painting.
        const QRect textSide = QByteArray(c.side) == "right" ? QRect(0, 0, frame.left() - 1, c.canvas.height())
                                                             : QRect(frame.right() + 2, 0, c.canvas.width(), c.canvas.height());
        const QRect text = boundsOf(image, textSide, [](QRgb p) { return whiteish(p, 200); });
        EXPECT_FALSE(text.isNull()) << label;
    }
}

TEST_F(WallpaperRender, CanvasSizes)
{
    struct Case {
        QSizeF requested;
        std::optional<QSize> canvas;
    };
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    const Case cases[] = {
        {{10, 10}, QSize(64, 64)},
        {{1920.7, 1080.2}, QSize(1920, 1080)},
        {{-5, 100}, QSize(64, 100)},
        {{16384, 16384}, QSize(16384, 16384)},
        {{16385, 10}, std::nullopt},
        {{20000, 20000}, std::nullopt},
        {{16384, 16385}, std::nullopt},
        {{inf, 100}, std::nullopt},
        {{100, nan}, std::nullopt},
        {{1e300, 1e300}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WallpaperRenderer::canvasSize(c.requested), c.canvas)
            << c.requested.width() << " x " << c.requested.height();

    const QImage tiny = draw(day({300, 200}), QSizeF(10, 10), true, 0);
    EXPECT_EQ(tiny.size(), QSize(64, 64));
    EXPECT_FALSE(WallpaperRenderer::shared().render(day({300, 200}), QSizeF(inf, 900), {}));
}

TEST(PaintingDecoding, TheCodecsExactReductionJustLargerThanTheDrawnSize)
{
    struct Case {
        QSize own, drawn, decode;
    };
    const Case cases[] = {
        {{4000, 2500}, {1000, 625}, {1000, 625}},    // exactly a quarter
        {{4000, 2500}, {1370, 857}, {2000, 1250}},   // a half, then scaled down when drawn
        {{4000, 2500}, {1001, 625}, {2000, 1250}},
        {{4000, 2500}, {3218, 2011}, {4000, 2500}},  // no reduction large enough: decoded whole
        {{300, 200}, {750, 500}, {300, 200}},        // enlarged paintings decode whole
        {{4096, 2048}, {500, 250}, {512, 256}},      // an eighth
        {{4002, 2500}, {500, 300}, {2001, 1250}},    // 4002 divides by 2 only
        {{1001, 999}, {100, 100}, {1001, 999}},      // sides that never divide evenly
    };
    for (const Case &c : cases)
        EXPECT_EQ(Painting::decodeSize(c.own, c.drawn), c.decode) << c.drawn.width() << "x" << c.drawn.height();
}

TEST(PaintingDecoding, APaintingThatDoesNotShowIsReadOnlyAtTheSmallestReduction)
{
    struct Case {
        const char *name;
        QSize own;
        QRect picture, canvas;
        QSize decode;
    };
    const QRect canvas(0, 0, 2560, 84);
    const Case cases[] = {
        {"empty rectangle", {4000, 2500}, QRect(1721, 80, 0, 0), canvas, {1000, 625}},
        {"inverted rectangle", {4000, 2500}, QRect(1721, 80, -1, -1), canvas, {1000, 625}},
        {"beyond the canvas", {4000, 2500}, QRect(2600, 10, 300, 40), canvas, {1000, 625}},
        {"an eighth divides evenly", {4096, 2048}, QRect(), canvas, {512, 256}},
        {"two pixels showing", {4000, 2500}, QRect(1720, 40, 2, 1), canvas, {1000, 625}},
        {"shown whole", {4000, 2500}, QRect(1036, 330, 1370, 857), QRect(0, 0, 2560, 1664), {2000, 1250}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PortraitLayout::decodeSize(c.own, c.picture, c.canvas), c.decode) << c.name;
}

TEST_F(WallpaperRender, ACanvasTooLowForThePaintingKeepsItsGlowAndDrawsNoneOfIt)
{
    // Under a 74-pixel panel a canvas 84 pixels high or less leaves the band no height.
    for (const int height : {64, 84}) {
        const QImage image = draw(day({4000, 2500}), QSizeF(2560, height), false, 74);
        ASSERT_EQ(image.size(), QSize(2560, height));
        int bluest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                bluest = std::max(bluest, qBlue(image.pixel(x, y)));
        // The glow comes from the painting's blue (0.42 of it at most); the
        // painting itself would show its full blue.
        EXPECT_NEAR(bluest, int(0.42 * blue.blue()), 8) << height;
        const QRgb corner = image.pixel(2, height / 2);
        EXPECT_GT(qBlue(corner), qRed(corner) + 10) << height << ": a glow of the painting's colour";
    }
}

TEST(FullBleed, FocusPlacementAndTextSide)
{
    using SideColumn::Side;
    struct Case {
        QSizeF painting;
        FocusPoint focus;
        QRectF picture;  // layout coordinates, y upwards
        Side side;
    };
    const Case cases[] = {
        // Focus on the centre line: text on the left.
        {{1000, 1000}, {0.5, 0.4}, QRectF(0, -380, 1600, 1600), Side::left},
        // A focus near the upper left cannot go to the middle without uncovering an edge.
        {{1000, 1000}, {0.2, 0.1}, QRectF(0, -600, 1600, 1600), Side::right},
        // A wide painting slides until its right edge meets the canvas's.
        {{4000, 1000}, {0.9, 0.5}, QRectF(-2400, 0, 4000, 1000), Side::left},
        {{4000, 1000}, {0.3, 0.5}, QRectF(-400, 0, 4000, 1000), Side::left},
        {{4000, 1000}, {0.1, 0.5}, QRectF(0, 0, 4000, 1000), Side::right},
    };
    for (const Case &c : cases) {
        const auto placement = SideColumn::fullBleedPlacement(1600, 1000, c.painting, c.focus);
        EXPECT_EQ(placement.picture, c.picture) << c.focus.x << "," << c.focus.y;
        EXPECT_EQ(placement.textSide, c.side) << c.focus.x << "," << c.focus.y;
    }
}

}  // namespace
