#include "painting.h"

#include "image_buffer.h"
#include "jpeg_decoder.h"
#include "painting_file.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Painting {

bool withinBudget(QSize size)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= maxSide && size.height() <= maxSide &&
           qint64(size.width()) * size.height() <= maxPixels;
}

namespace {

// JPEG files (little-endian machines only: the decoder writes QRgb words byte by byte).
bool startsAsJpeg(QFile &file)
{
    return Q_BYTE_ORDER == Q_LITTLE_ENDIAN && file.peek(2) == QByteArrayLiteral("\xFF\xD8");
}

// The size from a JPEG file's header, read by the codec itself; nothing when
// the file is not a JPEG or its header cannot be read.
std::optional<QSize> jpegSize(QFile &file)
{
    if (!startsAsJpeg(file))
        return std::nullopt;
    const auto header = JpegDecoder::header(file);
    if (!header)
        return std::nullopt;
    return header->size;
}

// The painting decoded by the codec itself: a null image when the header's
// size is beyond the budget; nothing when the file is left to Qt's reader (not
// a JPEG, CMYK, a size the codec does not give exactly, or data the codec
// gives up on: the reader then does with it what it always did).
std::optional<QImage> readJpeg(QFile &file, QSize decodeSize)
{
    if (!startsAsJpeg(file))
        return std::nullopt;
    const auto header = JpegDecoder::header(file);
    if (!header)
        return std::nullopt;
    if (!withinBudget(header->size))
        return QImage();
    if (!header->decodable)
        return std::nullopt;
    // The reduction Qt's reader makes for a scaled size; any size the codec
    // does not give exactly is left to that reader, which rescales.
    int eighths = 8;
    if (decodeSize.isValid() && decodeSize.width() < header->size.width() &&
        decodeSize.height() < header->size.height()) {
        eighths = JpegDecoder::scaleEighths(header->size, decodeSize);
        if (JpegDecoder::scaledSize(header->size, eighths) != decodeSize)
            return std::nullopt;
    }
    if (!file.seek(0))
        return std::nullopt;
    QImage image = JpegDecoder::decode(file, eighths, withinBudget);
    if (image.isNull())
        return std::nullopt;
    return image;
}

}  // namespace

std::optional<QSize> size(const QString &path)
{
    const auto file = PaintingFile::open(path);
    if (!file)
        return std::nullopt;
    if (const auto found = jpegSize(*file))
        return withinBudget(*found) ? found : std::nullopt;
    if (!file->seek(0))
        return std::nullopt;
    QImageReader reader(file.get());
    const QSize found = reader.size();
    if (!found.isValid() || found.isEmpty() || !withinBudget(found))
        return std::nullopt;
    return found;
}

QSize decodeSize(QSize own, QSize drawn)
{
    if (own.isEmpty() || drawn.isEmpty())
        return own;
    // The JPEG codec reduces by 1/2, 1/4 and 1/8 while decoding, almost for
    // free. Only an exact reduction is asked for: any other size makes Qt's
    // reader decode a larger image and rescale it, which costs far more than
    // decoding the whole painting.
    for (int divisor : {8, 4, 2}) {
        if (own.width() % divisor != 0 || own.height() % divisor != 0)
            continue;
        const QSize reduced = own / divisor;
        if (reduced.width() >= drawn.width() && reduced.height() >= drawn.height())
            return reduced;
    }
    return own;
}

QImage read(const QString &path, QSize decodeSize)
{
    const auto file = PaintingFile::open(path);
    if (!file)
        return {};
    if (auto decoded = readJpeg(*file, decodeSize))
        return *decoded;
    if (!file->seek(0))
        return {};
    QImageReader reader(file.get());
    QSize size = reader.size();
    // The buffer below is allocated from the header's word, outside the
    // reader's own allocation limit: a header claiming more is not believed.
    if (size.isValid() && !withinBudget(size))
        return {};
    if (decodeSize.isValid() && size.isValid() && decodeSize.width() < size.width() &&
        decodeSize.height() < size.height()) {
        reader.setScaledSize(decodeSize);
        size = decodeSize;
    }
    // A colour JPEG decodes to RGB32: offered a buffer of that size and format,
    // the reader fills it in place.
    QImage image = size.isValid() ? ImageBuffer::allocate(size, QImage::Format_RGB32) : QImage();
    if (!reader.read(&image) || image.isNull())
        return {};
    // Drawing is fastest from the canvas's own pixel format.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

QColor averageColor(const QImage &image)
{
    if (image.isNull() || (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied))
        return QColor::fromRgbF(0.30f, 0.25f, 0.20f);
    // Every fourth pixel of every fourth row is plenty for a mean.
    uint64_t r = 0, g = 0, b = 0, n = 0;
    for (int y = 0; y < image.height(); y += 4) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += 4) {
            r += uint64_t(qRed(row[x]));
            g += uint64_t(qGreen(row[x]));
            b += uint64_t(qBlue(row[x]));
            ++n;
        }
    }
    return QColor(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n));
}

}  // namespace Painting
