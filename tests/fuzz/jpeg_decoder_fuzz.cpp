// The painting decoder on any bytes: it never reads outside what it is given
// nor fails in any way but a null image; what it decodes has the header's size
// at the scale asked for and opaque pixels; nothing is allocated for a size it
// was told to refuse. Input: a byte choosing the scale (1–8 eighths), then the file.
#include "fuzz_check.h"
#include "render/jpeg_decoder.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

namespace {

// Large claims are refused, as the painting budget refuses them, so that
// fuzzing stays within memory.
constexpr qint64 maxFuzzPixels = qint64(1) << 22;
QSize asked;

bool acceptable(QSize own)
{
    asked = own;
    return qint64(own.width()) * own.height() <= maxFuzzPixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int eighths = data[0] % 8 + 1;
    const QByteArray jpeg = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    QBuffer headerBytes;
    headerBytes.setData(jpeg);
    headerBytes.open(QIODevice::ReadOnly);
    const auto header = JpegDecoder::header(headerBytes);

    QBuffer bytes;
    bytes.setData(jpeg);
    bytes.open(QIODevice::ReadOnly);
    asked = QSize();
    const QImage image = JpegDecoder::decode(bytes, eighths, acceptable);

    if (!header || !header->decodable)
        fuzzCheck(image.isNull(), "only a decodable header gives an image");
    if (image.isNull())
        return 0;
    fuzzCheck(asked == header->size, "the header's size is asked about first");
    fuzzCheck(qint64(asked.width()) * asked.height() <= maxFuzzPixels, "a refused size gives no image");
    fuzzCheck(image.format() == QImage::Format_RGB32, "the image is RGB32");
    fuzzCheck(image.size() == JpegDecoder::scaledSize(header->size, eighths), "the image has the scaled size");
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            fuzzCheck(qAlpha(row[x]) == 0xFF, "every pixel is opaque");
    }
    return 0;
}
