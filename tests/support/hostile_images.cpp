#include "hostile_images.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace HostileImages {

QByteArray jpegClaiming(QSize size)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(10);
    if (!writer.write(image))
        return {};
    // The baseline frame header: FF C0, length (2), precision (1), then the
    // height and width, two bytes each, big-endian.
    const qsizetype sof = bytes.indexOf("\xFF\xC0");
    if (sof < 0 || sof + 9 > bytes.size() || size.width() > 0xFFFF || size.height() > 0xFFFF)
        return {};
    bytes[sof + 5] = char(size.height() >> 8);
    bytes[sof + 6] = char(size.height() & 0xFF);
    bytes[sof + 7] = char(size.width() >> 8);
    bytes[sof + 8] = char(size.width() & 0xFF);
    return bytes;
}

}  // namespace HostileImages
