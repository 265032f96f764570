// Drawing buffers on both sides of the size where they move to huge pages:
// each must have the layout of an ordinary QImage and be writable to its
// last byte.
#include "render/image_buffer.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ImageBuffer, EveryBufferIsAnOrdinaryWritableImage)
{
    struct Case { QSize size; QImage::Format format; };
    const Case cases[] = {
        {{1, 1}, QImage::Format_RGB32},
        {{361, 361}, QImage::Format_RGB32},         // just under half a megabyte
        {{363, 363}, QImage::Format_RGB32},         // just over
        {{1023, 513}, QImage::Format_RGB32},        // just over 2 MB: a second huge page
        {{2560, 84}, QImage::Format_RGB32},
        {{1001, 625}, QImage::Format_Grayscale8},   // rows padded to four bytes
        {{4000, 2500}, QImage::Format_ARGB32_Premultiplied},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " format " << c.format);
        QImage image = ImageBuffer::allocate(c.size, c.format);
        ASSERT_FALSE(image.isNull());
        const QImage ordinary(c.size, c.format);
        EXPECT_EQ(image.size(), c.size);
        EXPECT_EQ(image.format(), c.format);
        EXPECT_EQ(image.bytesPerLine(), ordinary.bytesPerLine());
        EXPECT_EQ(image.sizeInBytes(), ordinary.sizeInBytes());
        std::memset(image.bits(), 0x5a, size_t(image.sizeInBytes()));
        EXPECT_EQ(image.constBits()[image.sizeInBytes() - 1], 0x5a);
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        painter.end();
        EXPECT_EQ(image.pixelColor(c.size.width() - 1, c.size.height() - 1), QColor(Qt::white));
    }
}

TEST(ImageBuffer, EmptySizesGiveNoImage)
{
    for (const QSize size : {QSize(0, 10), QSize(10, 0), QSize(-1, 5)})
        EXPECT_TRUE(ImageBuffer::allocate(size, QImage::Format_RGB32).isNull());
}

}  // namespace
