// Paintings decoded by the codec directly against Qt's JPEG reader, the way
// paintings were read before: the same pixels for every kind of JPEG at every
// reduction the renderer asks for, and the same outcome for damaged files.
#include "render/jpeg_decoder.h"
#include "render/painting.h"

#include "support/hostile_images.h"
#include "support/table_case.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

#include <jpeglib.h>

namespace {

using kalendra_test::PrintTo;

// Gradients, a hard edge and grain: every coding path of the codec has work.
QImage picture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(190, 30, 40));
    gradient.setColorAt(1, QColor(20, 60, 210));
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(size.width() / 3, 0, qMax(1, size.width() / 5), size.height()), QColor(250, 235, 190));
    painter.end();
    quint32 seed = 4711;
    for (int y = 0; y < size.height(); y += 2)
        for (int x = y % 3; x < size.width(); x += 3) {
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, qRgb(int(seed >> 24), int(seed >> 16) & 0xff, int(seed >> 8) & 0xff));
        }
    return image;
}

// The picture as a JPEG by cjpeg with `options`, or by Qt's writer when there are none.
QByteArray jpegOf(QSize size, const char *options, const QTemporaryDir &dir)
{
    const QImage image = picture(size);
    if (!*options) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        return writer.write(image) ? bytes : QByteArray();
    }
    const QString ppm = dir.filePath(QStringLiteral("source.ppm"));
    if (!image.save(ppm, "PPM"))
        return {};
    const QString cjpeg = QStandardPaths::findExecutable(QStringLiteral("cjpeg"));
    if (cjpeg.isEmpty())
        return {};
    QProcess process;
    process.start(cjpeg, QString::fromLatin1(options).split(u' ', Qt::SkipEmptyParts) << ppm);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// Four-component JPEGs (neither Qt's writer nor cjpeg makes them): the
// picture's inverted colours as C, M, Y and an empty K, stored as CMYK or YCCK.
QByteArray fourComponentJpeg(QSize size, J_COLOR_SPACE stored)
{
    const QImage image = picture(size);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *output = nullptr;
    unsigned long outputSize = 0;
    jpeg_mem_dest(&info, &output, &outputSize);
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, stored);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    QByteArray row(size.width() * 4, Qt::Uninitialized);
    while (info.next_scanline < info.image_height) {
        const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(int(info.next_scanline)));
        for (int x = 0; x < size.width(); ++x) {
            row[4 * x] = char(255 - qRed(pixels[x]));
            row[4 * x + 1] = char(255 - qGreen(pixels[x]));
            row[4 * x + 2] = char(255 - qBlue(pixels[x]));
            row[4 * x + 3] = char(0);
        }
        auto *rowPointer = reinterpret_cast<JSAMPLE *>(row.data());
        jpeg_write_scanlines(&info, &rowPointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char *>(output), qsizetype(outputSize));
    std::free(output);
    return bytes;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// How a painting was read before: Qt's reader from the open file, a scaled
// size when smaller than the file's own, and the result in 32-bit pixels.
QImage qtRead(const QString &path, QSize decodeSize = {})
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&file);
    const QSize size = reader.size();
    if (size.isValid() && !Painting::withinBudget(size))
        return {};
    if (decodeSize.isValid() && size.isValid() && decodeSize.width() < size.width() &&
        decodeSize.height() < size.height())
        reader.setScaledSize(decodeSize);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

std::optional<QSize> qtSize(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QSize size = QImageReader(&file).size();
    if (!size.isValid() || !Painting::withinBudget(size))
        return std::nullopt;
    return size;
}

// Equal images: format, size, resolution and every pixel, or where they first differ.
::testing::AssertionResult samePixels(const QImage &expected, const QImage &actual)
{
    if (expected.isNull() != actual.isNull())
        return ::testing::AssertionFailure() << "expected " << (expected.isNull() ? "no image" : "an image") << ", got "
                                             << (actual.isNull() ? "none" : "one");
    if (expected.isNull())
        return ::testing::AssertionSuccess();
    if (expected.format() != actual.format() || expected.size() != actual.size())
        return ::testing::AssertionFailure() << "format " << expected.format() << " " << expected.width() << "x"
                                             << expected.height() << " expected, got format " << actual.format() << " "
                                             << actual.width() << "x" << actual.height();
    if (expected.dotsPerMeterX() != actual.dotsPerMeterX() || expected.dotsPerMeterY() != actual.dotsPerMeterY())
        return ::testing::AssertionFailure() << "resolution " << expected.dotsPerMeterX() << " expected, got "
                                             << actual.dotsPerMeterX();
    for (int y = 0; y < expected.height(); ++y) {
        const auto *e = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        const auto *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        for (int x = 0; x < expected.width(); ++x)
            if (e[x] != a[x])
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") expected " << std::hex << e[x]
                                                     << ", got " << a[x];
    }
    return ::testing::AssertionSuccess();
}

std::optional<JpegDecoder::Header> headerOf(const QByteArray &jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    return JpegDecoder::header(buffer);
}

QImage decodeOf(const QByteArray &jpeg, int eighths, bool (*acceptable)(QSize))
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    return JpegDecoder::decode(buffer, eighths, acceptable);
}

bool anySize(QSize)
{
    return true;
}

QSize askedSize;
bool refuseAndRecord(QSize own)
{
    askedSize = own;
    return false;
}

struct Kind {
    const char *name;
    QSize size;
    const char *options;  // cjpeg's; none: Qt's writer
};

const Kind kinds[] = {
    {"QtWriter420", {256, 160}, ""},
    {"Baseline420", {256, 160}, "-quality 90"},
    {"Sampling444", {256, 160}, "-sample 1x1"},
    {"Sampling422", {256, 160}, "-sample 2x1"},
    {"Sampling440", {256, 160}, "-sample 1x2"},
    {"Progressive", {256, 160}, "-progressive"},
    {"Greyscale", {256, 160}, "-grayscale"},
    {"RestartEveryBlock", {256, 160}, "-restart 1B"},
    {"RgbComponents", {256, 160}, "-rgb"},
    {"Arithmetic", {256, 160}, "-arithmetic"},
    {"Optimised", {256, 160}, "-optimize"},
    {"Odd420", {203, 141}, ""},
    {"Odd444", {203, 141}, "-sample 1x1"},
    {"OddProgressive", {97, 33}, "-progressive"},
    {"OddGreyscale", {75, 51}, "-grayscale"},
    {"OnePixel", {1, 1}, "-quality 90"},
};

class JpegKinds : public ::testing::TestWithParam<Kind> {
protected:
    QTemporaryDir dir;
};

// Each exact reduction the renderer asks for (all of them for whole sizes;
// sizes not divisible by 8 are asked for at full size only).
TEST_P(JpegKinds, DecodeAsQtsReaderAtEachExactScale)
{
    const Kind &kind = GetParam();
    const QByteArray jpeg = jpegOf(kind.size, kind.options, dir);
    ASSERT_FALSE(jpeg.isEmpty()) << "fixture not made (is cjpeg installed?)";
    const QString path = dir.filePath(QStringLiteral("painting.jpg"));
    ASSERT_TRUE(write(path, jpeg));

    const auto header = headerOf(jpeg);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->size, kind.size);
    EXPECT_TRUE(header->decodable);
    EXPECT_EQ(Painting::size(path), qtSize(path));

    for (int eighths : {8, 4, 2, 1}) {
        const QSize scaled = JpegDecoder::scaledSize(kind.size, eighths);
        if (scaled * 8 != kind.size * eighths)
            continue;
        SCOPED_TRACE(testing::Message() << eighths << "/8");
        const QImage expected = qtRead(path, scaled);
        ASSERT_FALSE(expected.isNull());
        ASSERT_EQ(expected.size(), scaled);
        if (eighths < 8) {
            EXPECT_EQ(JpegDecoder::scaleEighths(kind.size, scaled), eighths);
        }
        const QImage decoded = decodeOf(jpeg, eighths, anySize);
        ASSERT_FALSE(decoded.isNull());
        EXPECT_TRUE(samePixels(expected, decoded));
        EXPECT_TRUE(samePixels(expected, Painting::read(path, scaled)));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, JpegKinds, ::testing::ValuesIn(kinds), caseName<Kind>);

// The frame header after the start-of-image marker, or -1.
qsizetype frameHeader(const QByteArray &jpeg)
{
    for (const char *marker : {"\xFF\xC0", "\xFF\xC1", "\xFF\xC2"})
        if (const qsizetype at = jpeg.indexOf(marker); at >= 0)
            return at;
    return -1;
}

// The first byte of entropy-coded data: past the first scan header.
qsizetype scanData(const QByteArray &jpeg)
{
    const qsizetype sos = jpeg.indexOf("\xFF\xDA");
    if (sos < 0 || sos + 4 > jpeg.size())
        return -1;
    return sos + 2 + ((uchar(jpeg[sos + 2]) << 8) | uchar(jpeg[sos + 3]));
}

QByteArray noise(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = char(seed >> 24);
    }
    return bytes;
}

// Comment segments of `total` bytes right after the start-of-image marker.
QByteArray withComments(const QByteArray &jpeg, qsizetype total)
{
    QByteArray comments;
    while (comments.size() < total) {
        const int length = 60000;
        comments += "\xFF\xFE";
        comments += char(length >> 8);
        comments += char(length & 0xFF);
        comments += QByteArray(length - 2, 'c');
    }
    return jpeg.left(2) + comments + jpeg.mid(2);
}

// An EXIF segment saying the picture is to be turned a quarter clockwise.
QByteArray withOrientation(const QByteArray &jpeg)
{
    const QByteArray tiff("II*\0\x08\0\0\0"
                          "\x01\0"
                          "\x12\x01\x03\0\x01\0\0\0\x06\0\0\0"
                          "\0\0\0\0",
                          26);
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(body.size()) + 2;
    return jpeg.left(2) + "\xFF\xE1" + char(length >> 8) + char(length & 0xFF) + body + jpeg.mid(2);
}

struct Damage {
    const char *name;
    const char *options;  // for the file it starts from
    QByteArray (*make)(const QByteArray &jpeg);
};

const Damage damages[] = {
    {"CutInScanData", "", [](const QByteArray &j) { return j.left(j.size() * 6 / 10); }},
    {"CutInProgressiveScans", "-progressive", [](const QByteArray &j) { return j.left(j.size() / 2); }},
    {"CutRightAfterScanHeader", "", [](const QByteArray &j) { return j.left(scanData(j)); }},
    {"CutInFrameHeader", "", [](const QByteArray &j) { return j.left(frameHeader(j) + 6); }},
    {"CutBeforeFirstScan", "", [](const QByteArray &j) { return j.left(j.indexOf("\xFF\xDA")); }},
    {"OnlyStartMarker", "", [](const QByteArray &) { return QByteArray("\xFF\xD8"); }},
    {"EmptyFile", "", [](const QByteArray &) { return QByteArray(); }},
    {"GarbageAfterHeader", "",
     [](const QByteArray &j) { return j.left(scanData(j)) + noise(j.size() - scanData(j), 99); }},
    {"GarbageBetweenRestarts", "-restart 1",
     [](const QByteArray &j) {
         QByteArray damaged = j;
         const QByteArray junk = noise(400, 7);
         return damaged.replace(j.size() / 2, junk.size(), junk);
     }},
    {"GarbageAfterEnd", "", [](const QByteArray &j) { return j + noise(5000, 3); }},
    {"SecondFrameAfterScan", "",
     [](const QByteArray &j) {
         const qsizetype sof = frameHeader(j);
         const int length = (uchar(j[sof + 2]) << 8) | uchar(j[sof + 3]);
         return j.left(j.size() - 2) + j.mid(sof, length + 2) + "\xFF\xD9";
     }},
    {"ScanOfUnknownComponent", "",
     [](const QByteArray &j) {
         QByteArray damaged = j;
         damaged[j.indexOf("\xFF\xDA") + 5] = char(0x7F);
         return damaged;
     }},
    {"SizeZeroInHeader", "",
     [](const QByteArray &j) {
         QByteArray damaged = j;
         damaged[frameHeader(j) + 5] = 0;
         damaged[frameHeader(j) + 6] = 0;
         return damaged;
     }},
    {"Claims60000Square", "", [](const QByteArray &) { return HostileImages::jpegClaiming({60000, 60000}); }},
    {"ClaimsMoreThanItsData", "", [](const QByteArray &) { return HostileImages::jpegClaiming({256, 160}); }},
    {"HeaderBeyond64KB", "", [](const QByteArray &j) { return withComments(j, 200000); }},
    {"ExifOrientation", "", [](const QByteArray &j) { return withOrientation(j); }},
    {"PngWithJpegName", "",
     [](const QByteArray &) {
         QByteArray bytes;
         QBuffer buffer(&bytes);
         buffer.open(QIODevice::WriteOnly);
         picture({64, 40}).save(&buffer, "PNG");
         return bytes;
     }},
};

class DamagedJpegs : public ::testing::TestWithParam<Damage> {
protected:
    QTemporaryDir dir;
};

// Whatever Qt's reader made of a file (a partly grey image, or nothing) is
// what the painting is, at full size and at a reduction; and nothing is
// allocated for a claim beyond the budget.
TEST_P(DamagedJpegs, ReadAsQtsReaderReadsThem)
{
    const Damage &damage = GetParam();
    const QByteArray original = jpegOf({256, 160}, damage.options, dir);
    ASSERT_FALSE(original.isEmpty()) << "fixture not made (is cjpeg installed?)";
    const QByteArray damaged = damage.make(original);
    const QString path = dir.filePath(QStringLiteral("painting.jpg"));
    ASSERT_TRUE(write(path, damaged));

    EXPECT_EQ(Painting::size(path), qtSize(path));
    for (QSize decodeSize : {QSize(), QSize(128, 80), QSize(32, 20)}) {
        SCOPED_TRACE(testing::Message() << decodeSize.width() << "x" << decodeSize.height());
        EXPECT_TRUE(samePixels(qtRead(path, decodeSize), Painting::read(path, decodeSize)));
    }

    // The decoder itself asks before allocating, and a refusal is final.
    askedSize = QSize();
    EXPECT_TRUE(decodeOf(damaged, 8, refuseAndRecord).isNull());
    if (const auto header = headerOf(damaged)) {
        EXPECT_EQ(askedSize, header->decodable ? header->size : QSize());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedJpegs, ::testing::ValuesIn(damages), caseName<Damage>);

// Four-component files are converted by Qt's reader itself: they are still
// read by it, at full size and at a reduction.
TEST(JpegColourSpaces, CmykAndYcckReadAsQtsReaderReadsThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("painting.jpg"));
    for (J_COLOR_SPACE stored : {JCS_CMYK, JCS_YCCK}) {
        SCOPED_TRACE(stored == JCS_CMYK ? "CMYK" : "YCCK");
        const QByteArray jpeg = fourComponentJpeg({256, 160}, stored);
        ASSERT_TRUE(write(path, jpeg));
        const auto header = headerOf(jpeg);
        ASSERT_TRUE(header);
        EXPECT_FALSE(header->decodable);
        EXPECT_TRUE(decodeOf(jpeg, 8, anySize).isNull());
        EXPECT_EQ(Painting::size(path), QSize(256, 160));
        for (QSize decodeSize : {QSize(), QSize(128, 80)}) {
            const QImage expected = qtRead(path, decodeSize);
            ASSERT_FALSE(expected.isNull());
            EXPECT_TRUE(samePixels(expected, Painting::read(path, decodeSize)));
        }
    }
}

// Sizes that are no exact reduction are left to Qt's reader, which decodes
// larger and rescales: the painting is still what it gave.
TEST(JpegScales, InexactSizesReadAsQtsReaderScalesThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("painting.jpg"));
    struct Case {
        QSize own;
        QSize wanted;
    };
    const Case cases[] = {{{203, 141}, {102, 71}}, {{256, 160}, {100, 60}}, {{256, 160}, {96, 60}}, {{256, 160}, {255, 159}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.own.width() << "x" << c.own.height() << " to " << c.wanted.width() << "x"
                                        << c.wanted.height());
        ASSERT_TRUE(write(path, jpegOf(c.own, "", dir)));
        const QImage expected = qtRead(path, c.wanted);
        ASSERT_EQ(expected.size(), c.wanted);
        EXPECT_TRUE(samePixels(expected, Painting::read(path, c.wanted)));
    }
}

}  // namespace
