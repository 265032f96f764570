/*
 * Tests the smart-crop pieces from the rules up. CropRules turns a focus point into the largest
 * 1.6 : 1 crop, widens it to whole pixels and sizes the written file; it also picks a focus from
 * faces or salient regions, parses a manual override and prints JSON lines. JpegHeader and
 * SourceImage are tested on JPEGs built in memory. SmartCrop::analyse is tested with detectors
 * that only count their calls, and FaceDetector and SalientRegions with real pictures at fixed
 * system paths and with painted test images. Rectangles are compared through text, so equality
 * holds to six significant digits.
 */
#include "tools/crop_rules.h"
#include "tools/face_detector.h"
#include "tools/jpeg_header.h"
#include "tools/salient_regions.h"
#include "tools/smart_crop.h"
#include "tools/source_image.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <gtest/gtest.h>

#include <sstream>

namespace {

// Pictures that Debian's OpenCV documentation ships (opencv-doc): a portrait
// photograph, and the Mona Lisa as a detection sample in a window frame.
const QString portraitPhoto = QStringLiteral("/usr/share/doc/opencv-doc/opencv4/html/face_swapped.jpg");
// Both paths are absolute and lie outside the source tree; if the files are absent,
// RealFacesLandInsideTheCrop fails at its isNull check.
const QString monaLisa = QStringLiteral("/usr/share/doc/opencv-doc/opencv4/html/julia_facedetect_sample.jpg");

// std::ostringstream prints doubles with six significant digits, so two rectangles that differ
// only beyond that print the same; 162.5 prints as "162.5" and 3200 as "3200".
std::string text(const QRectF &r)
{
    std::ostringstream s;
    s << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
    return s.str();
}

// Worked case: 4000 × 2000 keeps its full height, so the width is 2000 × 1.6 = 3200, and focus x
// 0.5 × 4000 = 2000 gives left 2000 − 1600 = 400. At focus 0.95 the left would be 3800 − 1600 =
// 2200, so it is clamped to 4000 − 3200 = 800. A square keeps its width: 1000 wide gives 625 high,
// with focus y 400 and top 400 − 0.38 × 625 = 162.5.
TEST(CropRules, CropIsTheLargestWallpaperShapeAroundTheFocus)
{
    struct Case { QSizeF source; QPointF focus; QRectF crop; };
    // For focus y 1.0 the top 1000 − 237.5 = 762.5 is clamped to 1000 − 625 = 375. For the tall
    // 500 × 2000 image the crop is 500 × 312.5, with top 1000 − 0.38 × 312.5 = 881.25.
    const Case cases[] = {
        {{4000, 2000}, {0.5, 0.4}, {400, 0, 3200, 2000}},      // 2 : 1, centred across
        {{4000, 2000}, {0.95, 0.4}, {800, 0, 3200, 2000}},     // focus at the right edge: stops at the edge
        {{4000, 2000}, {0.02, 0.4}, {0, 0, 3200, 2000}},       // … and at the left edge
        {{1000, 1000}, {0.5, 0.4}, {0, 162.5, 1000, 625}},     // 1 : 1, focus 38 % down the crop
        {{1000, 1000}, {0.5, 0.0}, {0, 0, 1000, 625}},
        {{1000, 1000}, {0.5, 1.0}, {0, 375, 1000, 625}},
        {{1600, 1000}, {0.9, 0.9}, {0, 0, 1600, 1000}},        // exactly 1.6 : 1: the whole image
        {{500, 2000}, {0.5, 0.5}, {0, 881.25, 500, 312.5}},    // tall
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(CropRules::cropFor(c.source, c.focus)), text(c.crop))
            << c.source.width() << 'x' << c.source.height();
}

// widened rounds each edge outwards to a whole pixel, so the result always contains the crop.
// outputSize then scales down to fit 2880 × 1800 and never up: 3200 × 2000 becomes 2880 × 1800,
// while 1000 × 626 fits and is kept.
TEST(CropRules, WrittenSizeFitsTheScreenWithoutEnlarging)
{
    struct Case { QRectF crop; QSize written; };
    // The last crop widens to 349 … 5032 across and 0 … 2926 down, which is 4683 wide. Scaled to
    // width 2880, its height is 2926 × 2880 / 4683 ≈ 1799.46, written as 1799.
    const Case cases[] = {
        {{400, 0, 3200, 2000}, {2880, 1800}},
        {{0, 162.5, 1000, 625}, {1000, 626}},  // edges rounded outwards: 162 … 788
        {{0, 0, 1600, 1000}, {1600, 1000}},
        {{349.7, 0, 4681.6, 2926}, {2880, 1799}},
    };
    for (const Case &c : cases) {
        const QRect cut = CropRules::widened(c.crop);
        EXPECT_TRUE(QRectF(cut).contains(c.crop)) << text(c.crop);
        EXPECT_EQ(CropRules::outputSize(cut.size()), c.written) << text(c.crop);
    }
}

TEST(CropRules, FocusIsExpressedInTheCrop)
{
    // The focus at 0.95 × 4000 = 3800 lies 3000 pixels into a crop that starts at 800, so its
    // share of the 3200-pixel width is 0.9375. y is unchanged because the crop keeps the full
    // height.
    const QPointF f = CropRules::focusInCrop({0.95, 0.4}, {4000, 2000}, {800, 0, 3200, 2000});
    EXPECT_DOUBLE_EQ(f.x(), (3800.0 - 800) / 3200);
    EXPECT_DOUBLE_EQ(f.y(), 0.4);
    EXPECT_GT(f.x(), 0.5);
}

// The cases expect a face to count only above confidence 0.5; a face at exactly 0.5 is doubtful.
// Every confident face is counted. A confident face with half the largest one's area joins the
// union whose centre is the focus; one with 40 % does not.
TEST(CropRules, FacesSetTheFocusByConfidenceAndSize)
{
    using SmartCrop::Face;
    struct Case {
        const char *name;
        std::vector<Face> faces;
        // nullopt when no face decides the focus.
        std::optional<QPointF> focus;
        // The count reported in the result: every confident face, including those too small to
        // steer.
        int count;
    };
    const QRectF big(0.1, 0.1, 0.2, 0.2);     // area 0.04, centre (0.2, 0.2)
    const QRectF small(0.7, 0.6, 0.08, 0.2);  // area 0.016: 40 % of the big one
    const QRectF half(0.7, 0.6, 0.1, 0.2);    // area 0.02: 50 %
    // With big and half, the union spans 0.1 … 0.8 both ways, centre 0.45. Once the large face is
    // doubtful, small is the largest confident face and steers alone: centre 0.7 + 0.04, 0.6 +
    // 0.1.
    const Case cases[] = {
        {"no faces", {}, std::nullopt, 0},
        {"only doubtful faces", {{big, 0.5}, {half, 0.2}}, std::nullopt, 0},
        {"one face", {{big, 0.9}}, QPointF(0.2, 0.2), 1},
        {"a face at 40 % counts but does not steer", {{small, 0.8}, {big, 0.9}}, QPointF(0.2, 0.2), 2},
        {"a face at 50 % joins the union", {{big, 0.9}, {half, 0.6}}, QPointF(0.45, 0.45), 2},
        {"a doubtful large face is ignored", {{big, 0.3}, {small, 0.8}}, QPointF(0.74, 0.7), 1},
    };
    for (const Case &c : cases) {
        const auto got = CropRules::focusFromFaces(c.faces);
        ASSERT_EQ(got.has_value(), c.focus.has_value()) << c.name;
        if (got) {
            EXPECT_NEAR(got->focus.x(), c.focus->x(), 1e-9) << c.name;
            EXPECT_NEAR(got->focus.y(), c.focus->y(), 1e-9) << c.name;
            EXPECT_EQ(got->faces, c.count) << c.name;
        }
    }
}

// The union of the two regions spans x 0.1 … 0.6 and y 0.2 … 0.8, so x is its centre, 0.35, and y
// is 0.2 + 0.38 × 0.6 = 0.428. An empty list gives no focus.
TEST(CropRules, SalientRegionsPutTheFocus38PercentDownTheirUnion)
{
    EXPECT_FALSE(CropRules::focusFromSalientRegions({}));
    const auto f = CropRules::focusFromSalientRegions({QRectF(0.1, 0.2, 0.2, 0.1), QRectF(0.5, 0.5, 0.1, 0.3)});
    ASSERT_TRUE(f);
    EXPECT_NEAR(f->x(), 0.35, 1e-9);
    EXPECT_NEAR(f->y(), 0.2 + 0.38 * 0.6, 1e-9);
}

// The cases expect the text to be split at commas, with empty and non-numeric parts dropped and
// spaces around numbers trimmed. Exactly two finite numbers must remain. Exponents are read,
// values are not limited to 0 … 1, and any other separator leaves a single part. Infinity and NaN
// are refused.
TEST(CropRules, OverrideIsExactlyTwoNumbersBetweenCommas)
{
    struct Case { const char *text; std::optional<QPointF> point; };
    const Case cases[] = {
        {"0.3,0.2", QPointF(0.3, 0.2)},
        {"0.3,,0.2", QPointF(0.3, 0.2)},
        {"0.3,left,0.2", QPointF(0.3, 0.2)},
        {",0.3,0.2,", QPointF(0.3, 0.2)},
        {" 0.3 , 0.2 ", QPointF(0.3, 0.2)},
        {"1e-1,2", QPointF(0.1, 2)},
        {"0.3", std::nullopt},
        {"0.3,0.2,0.1", std::nullopt},
        {"", std::nullopt},
        {"left,top", std::nullopt},
        {"0.3;0.2", std::nullopt},
        {"inf,0.2", std::nullopt},
        {"nan,0.2", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto got = CropRules::parseOverride(QString::fromLatin1(c.text));
        ASSERT_EQ(got.has_value(), c.point.has_value()) << c.text;
        if (got) {
            EXPECT_DOUBLE_EQ(got->x(), c.point->x()) << c.text;
            EXPECT_DOUBLE_EQ(got->y(), c.point->y()) << c.text;
        }
    }
}

TEST(CropRules, PrintedLines)
{
    const SmartCrop::Result r{{0.5, 0.4}, {400, 0, 3200, 2000}, 2, QStringLiteral("face")};
    // fx and fy carry three decimals; the sizes are whole numbers.
    EXPECT_EQ(CropRules::resultLine(r, {0.5, 0.4}, {2880, 1800}, {4000, 2000}).toStdString(),
              R"({"faces":2,"method":"face","fx":0.500,"fy":0.400,"w":2880,"h":1800,"srcw":4000,"srch":2000})");
    EXPECT_EQ(CropRules::cannotReadLine(QStringLiteral("/tmp/no such.jpg")).toStdString(),
              R"({"error":"cannot read /tmp/no such.jpg"})");
    // A file name with a quote, a backslash and a line feed still gives one valid JSON line.
    const QString odd = QStringLiteral("/tmp/a\"b\\c\nd.jpg");
    // The name holds a quote, a backslash and a line feed; each must be escaped so the output
    // stays one line and parses back to the same text.
    const QByteArray line = CropRules::cannotReadLine(odd);
    EXPECT_FALSE(line.contains('\n'));
    EXPECT_EQ(QJsonDocument::fromJson(line).object().value(QStringLiteral("error")).toString(),
              QStringLiteral("cannot read ") + odd);
}

// Writes a flat dark-cyan image of the given size as a JPEG held in memory; progressive switches
// the scan mode, giving the two frame kinds that JpegHeader must tell apart.
QByteArray jpegBytes(QSize size, bool progressive = false)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

TEST(JpegHeader, SizeKindAndCompleteness)
{
    const QByteArray baseline = jpegBytes({64, 40});
    const auto info = JpegHeader::read(baseline);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->size, QSize(64, 40));
    EXPECT_FALSE(info->progressive);
    EXPECT_TRUE(info->complete);
    EXPECT_TRUE(JpegHeader::read(jpegBytes({64, 40}, true))->progressive);
    // Bytes after the end of the image do not make it incomplete.
    EXPECT_TRUE(JpegHeader::read(baseline + QByteArray(3, '\0'))->complete);
    // Cutting the last 20 bytes removes the end of the image, so read still returns a header but
    // complete is false.
    EXPECT_FALSE(JpegHeader::read(baseline.left(baseline.size() - 20))->complete);
    EXPECT_FALSE(JpegHeader::read(baseline.left(20)));  // cut before the frame header
    // A PNG signature is not a JPEG start, so there is no header.
    EXPECT_FALSE(JpegHeader::read(QByteArray("\x89PNG\r\n\x1a\n0000000000")));
    // A JPEG segment length counts its own two bytes, so a length of 1 can never be valid.
    EXPECT_FALSE(JpegHeader::read(QByteArray("\xff\xd8\xff\xe0\x00\x01")));  // impossible length
}

// The cases expect the fewest eighths, up to eight, whose scaled size exceeds 2880 × 1800; an
// equal size is not enough. 4000 × 2500 at 5/8 is 2500 × 1562.5, too small, while 6/8 gives 3000 ×
// 1875. Sources that are too small even at full size still get 8, and 30000 × 30000 needs one
// eighth, 3750 × 3750.
TEST(SourceImage, DecodesOnlyAsFinelyAsTheCropNeeds)
{
    struct Case { QSize source; int eighths; };
    const Case cases[] = {
        {{4000, 2500}, 6},      // 3000 × 1875 still holds a 2880 × 1800 crop
        {{5760, 3600}, 5},      // four eighths would be exactly 2880 × 1800: no spare pixel
        {{2880, 1800}, 8},
        {{1000, 1000}, 8},
        {{30000, 30000}, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SourceImage::eighthsNeeded(c.source), c.eighths) << c.source.width() << 'x' << c.source.height();
}

// Detectors that tell what they were asked, for testing the choice apart from detection.
struct Seams {
    // What the face detector returns; regions is what the region detector returns, and calls
    // counts calls to either.
    std::vector<SmartCrop::Face> faces;
    std::vector<QRectF> regions;
    int calls = 0;
    // Both lambdas capture this, so the Seams object must outlive every Detectors it hands out.
    // They return the members as they are at call time, so later edits to faces or regions change
    // what they return.
    SmartCrop::Detectors detectors()
    {
        return {[this](const QImage &) { ++calls; return faces; },
                [this](const QImage &) { ++calls; return regions; }};
    }
};

TEST(SmartCropAnalyse, ChoosesTheFirstMethodThatApplies)
{
    const QImage wide(400, 200, QImage::Format_Grayscale8);
    Seams seams;
    // Confidences 0.9 and 0.95 are both above 0.5, and their union spans 0.1 … 0.9 across.
    seams.faces = {{QRectF(0.8, 0.2, 0.1, 0.2), 0.9}, {QRectF(0.1, 0.1, 0.06, 0.2), 0.95}};  // 60 % of the first
    seams.regions = {QRectF(0.0, 0.0, 0.2, 0.2)};

    // A given focus is taken as it is, with method "manual" and a face count of 0.
    const SmartCrop::Result manual = SmartCrop::analyse(wide, QPointF(0.3, 0.2), seams.detectors());
    EXPECT_EQ(manual.method, QStringLiteral("manual"));
    EXPECT_EQ(manual.focus, QPointF(0.3, 0.2));
    EXPECT_EQ(manual.faces, 0);
    EXPECT_EQ(seams.calls, 0) << "an override runs no detection";

    const SmartCrop::Result face = SmartCrop::analyse(wide, std::nullopt, seams.detectors());
    EXPECT_EQ(face.method, QStringLiteral("face"));
    EXPECT_EQ(face.faces, 2);
    EXPECT_NEAR(face.focus.x(), 0.5, 1e-9);  // the union of both: 0.1 … 0.9 across, 0.1 … 0.4 down
    EXPECT_NEAR(face.focus.y(), 0.25, 1e-9);
    // The 400 × 200 image keeps its height, so the crop is 320 wide, and focus x 0.5 puts its left
    // edge at 200 − 160 = 40.
    EXPECT_EQ(text(face.crop), text(QRectF(40, 0, 320, 200)));

    // A single face at 0.4 is doubtful, so analysis falls through to the salient region.
    seams.faces = {{QRectF(0.8, 0.2, 0.1, 0.2), 0.4}};
    const SmartCrop::Result salient = SmartCrop::analyse(wide, std::nullopt, seams.detectors());
    EXPECT_EQ(salient.method, QStringLiteral("saliency"));
    EXPECT_EQ(salient.faces, 0);
    // The region spans 0 … 0.2 down, so the focus lies 0.38 × 0.2 = 0.076 down.
    EXPECT_NEAR(salient.focus.y(), 0.38 * 0.2, 1e-9);

    seams.regions.clear();
    // With no region either, the centre fallback gives (0.5, 0.4).
    const SmartCrop::Result center = SmartCrop::analyse(wide, std::nullopt, seams.detectors());
    EXPECT_EQ(center.method, QStringLiteral("center"));
    EXPECT_EQ(center.focus, QPointF(0.5, 0.4));
    EXPECT_EQ(text(center.crop), text(QRectF(40, 0, 320, 200)));  // centred across

    // A reduced copy of a larger source: the crop is in the source's pixels.
    const SmartCrop::Result source = SmartCrop::analyse(wide, std::nullopt, seams.detectors(), QSize(4000, 2000));
    // The crop is worked out in the 4000 × 2000 source: height 2000, width 3200, left 2000 − 1600
    // = 400, ten times the crop of the 400 × 200 copy.
    EXPECT_EQ(text(source.crop), text(QRectF(400, 0, 3200, 2000)));
}

// A missing file gives a null image, and converting it gives another null image.
QImage grey(const QString &path)
{
    return QImage(path).convertToFormat(QImage::Format_Grayscale8);
}

TEST(FaceDetector, ScoreReadsAsConfidence)
{
    // A raw score of 0 maps to exactly 0.5; positive scores map higher, negative ones lower, and a
    // score of 1 gives about 0.88.
    EXPECT_DOUBLE_EQ(FaceDetector::confidence(0), 0.5);
    EXPECT_GT(FaceDetector::confidence(0.01), 0.5);
    EXPECT_NEAR(FaceDetector::confidence(1), 0.88, 0.01);
    EXPECT_LT(FaceDetector::confidence(-0.5), 0.5);
}

TEST(FaceDetector, RealFacesLandInsideTheCrop)
{
    for (const QString &path : {portraitPhoto, monaLisa}) {
        const QImage image(path);
        ASSERT_FALSE(image.isNull()) << path.toStdString() << " (opencv-doc)";
        const auto faces = FaceDetector::detect(grey(path));
        // Detections are counted above 0.5, the same threshold the face rules use.
        const auto confident = std::count_if(faces.begin(), faces.end(), [](auto &f) { return f.confidence > 0.5; });
        EXPECT_EQ(confident, 1) << path.toStdString();

        // analyse gets the colour image, while detect above got grey(path); both must find the one
        // confident face.
        const SmartCrop::Result r = SmartCrop::analyse(image, std::nullopt);  // in colour, as decoded
        EXPECT_EQ(r.method, QStringLiteral("face")) << path.toStdString();
        EXPECT_EQ(r.faces, 1);
        for (const auto &face : faces) {
            if (face.confidence <= 0.5)
                continue;
            // Face boxes are fractions of the image, so each is scaled by the image's width and
            // height before it is compared with the crop in pixels.
            const QRectF box(face.box.x() * image.width(), face.box.y() * image.height(),
                             face.box.width() * image.width(), face.box.height() * image.height());
            EXPECT_TRUE(r.crop.contains(box)) << path.toStdString() << ": face " << text(box) << " crop " << text(r.crop);
        }
    }
}

TEST(FaceDetector, PlainAndFacelessImagesHaveNoConfidentFace)
{
    QImage plain(640, 400, QImage::Format_Grayscale8);
    plain.fill(128);
    // A flat grey field gives no detections at all, not merely no confident ones, and a null image
    // gives none either.
    EXPECT_TRUE(FaceDetector::detect(plain).empty());
    EXPECT_TRUE(FaceDetector::detect(QImage()).empty());
    // The painting may yield weak detections; only confident ones are ruled out.
    const auto starry = FaceDetector::detect(grey(QStringLiteral("/usr/share/doc/opencv-doc/examples/data/starry_night.jpg")));
    EXPECT_TRUE(std::none_of(starry.begin(), starry.end(), [](auto &f) { return f.confidence > 0.5; }));
}

TEST(SalientRegions, FindTheObjectAndIgnoreTheFrame)
{
    QImage plain(800, 500, QImage::Format_Grayscale8);
    plain.fill(120);
    EXPECT_TRUE(SalientRegions::find(plain).empty()) << "a plain image has nothing salient";

    // A light frame around a dark field with one bright disc right of centre.
    QImage framed = plain;
    // framed is a copy of plain that is then refilled with 40, so plain keeps its 120.
    framed.fill(40);
    {
        QPainter p(&framed);
        p.setPen(QPen(QColor(250, 250, 250), 20));
        // The 20-pixel pen, centred on a rectangle set 10 pixels in, covers the outer 20 pixels on
        // each edge.
        p.drawRect(framed.rect().adjusted(10, 10, -10, -10));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 230, 230));
        // The disc of radius 50 around (560, 220) spans 510 … 610 across and 170 … 270 down, the
        // rectangle checked below in fractions.
        p.drawEllipse(QPointF(560, 220), 50, 50);
    }
    const auto regions = SalientRegions::find(framed);
    ASSERT_FALSE(regions.empty());
    const QRectF disc(510.0 / 800, 170.0 / 500, 100.0 / 800, 100.0 / 500);
    // The first region must be the disc, so find is expected to put the leading region first.
    EXPECT_TRUE(regions.front().intersects(disc)) << text(regions.front());
    // No region may reach into the outer 3 % on any side, 24 pixels across and 15 down, which
    // covers the painted frame.
    for (const QRectF &r : regions)
        EXPECT_TRUE(r.left() > 0.03 && r.right() < 0.97 && r.top() > 0.03 && r.bottom() < 0.97) << text(r);
}

}  // namespace
