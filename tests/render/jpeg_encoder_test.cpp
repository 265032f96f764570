// The wallpaper's own JPEG encoder against Qt's JPEG writer: the same file,
// byte for byte, so wallpapers look exactly as they did when Qt encoded them.
#include "render/jpeg_encoder.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Encodes the image with Qt's own JPEG writer into an in-memory buffer at the given quality. A
// failed write returns an empty array, which the test treats as a setup failure rather than as
// something to compare.
QByteArray qtJpeg(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    return writer.write(image) ? bytes : QByteArray();
}

// Gradients, a hard edge and noise: every coding path of the codec has work.
QImage picture(QSize size, QImage::Format format, int dotsPerMeter)
{
    QImage image(size, format);
    // The resolution varies between cases (3780 and 5000 dots per metre), so any difference in how
    // the two encoders record it shows up in the byte comparison.
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(180, 20, 40));
    gradient.setColorAt(1, QColor(20, 40, 200));
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(size.width() / 3, 0, size.width() / 5, size.height()), QColor(250, 240, 200));
    painter.end();
    // A fixed seed makes the noise identical on every run. Every fifth column of every third row
    // gets a colour taken from the top byte and two masked lower bytes of the state.
    quint32 seed = 12345;
    for (int y = 0; y < size.height(); y += 3)
        for (int x = 0; x < size.width(); x += 5) {
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, qRgb(int(seed >> 24), int(seed >> 16) & 0xff, int(seed >> 8) & 0xff));
        }
    return image;
}

TEST(JpegEncoder, WritesTheFileQtsWriterWrites)
{
    struct Case {
        const char *name;
        QSize size;
        QImage::Format format;
        int quality;
        int dotsPerMeter;
    };
    const Case cases[] = {
        {"a wallpaper's canvas", {640, 400}, QImage::Format_RGB32, 90, 3780},
        {"odd sizes, not whole blocks", {333, 17}, QImage::Format_RGB32, 90, 3780},
        {"one pixel", {1, 1}, QImage::Format_RGB32, 90, 3780},
        {"alpha is ignored", {120, 80}, QImage::Format_ARGB32, 90, 3780},
        {"low quality", {200, 120}, QImage::Format_RGB32, 10, 3780},
        {"best quality", {200, 120}, QImage::Format_RGB32, 100, 3780},
        {"a resolution in whole dots per centimetre", {64, 64}, QImage::Format_RGB32, 90, 5000},
    };
    for (const Case &c : cases) {
        const QImage image = picture(c.size, c.format, c.dotsPerMeter);
        const auto ours = JpegEncoder::encode(image, c.quality);
        ASSERT_TRUE(ours) << c.name;
        const QByteArray expected = qtJpeg(image, c.quality);
        ASSERT_FALSE(expected.isEmpty()) << c.name;
        // The length is compared first so that a failure reports how far apart the outputs are;
        // full equality follows.
        EXPECT_EQ(ours->size(), expected.size()) << c.name;
        EXPECT_TRUE(*ours == expected) << c.name;
    }
}

TEST(JpegEncoder, RefusesWhatItDoesNotEncode)
{
    // These three inputs must each be refused with an empty result: a null image, a one-channel
    // grey format and a packed 24-bit RGB format.
    EXPECT_FALSE(JpegEncoder::encode(QImage(), 90));
    EXPECT_FALSE(JpegEncoder::encode(QImage(8, 8, QImage::Format_Grayscale8), 90));
    EXPECT_FALSE(JpegEncoder::encode(QImage(8, 8, QImage::Format_RGB888), 90));
}

}  // namespace
