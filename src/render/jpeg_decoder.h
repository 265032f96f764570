#pragma once

#include <QIODevice>
#include <QImage>
#include <QSize>

#include <optional>

// JPEG decoding straight into 32-bit pixels: the pixels Qt's JPEG reader gives
// (the same codec with the same settings, the same choice of reduced scale),
// without its image plugins and its copy of every row from 24 to 32 bits.
// The file is read from its device's current position, 64 KB at a time.
//
// Only what decodes to colour or grey is taken; CMYK, YCCK and anything else
// is left to Qt's reader, which converts it itself.
namespace JpegDecoder {

struct Header {
    QSize size;             // the frame's own size
    bool decodable = false; // grey, YCbCr or RGB: what `decode` takes
};

// The header of `jpeg`, or nothing when it cannot be read.
std::optional<Header> header(QIODevice &jpeg);

// The reduction, in eighths (1–8), Qt's reader decodes at when asked for
// `wanted` out of an image of `own` size, and the size it decodes to then.
int scaleEighths(QSize own, QSize wanted);
QSize scaledSize(QSize own, int eighths);

// Decodes `jpeg` at `eighths`/8 of its size into a Format_RGB32 image (with the
// file's resolution). `acceptable` is asked with the header's own size before
// anything is allocated. A null image when the file is not decodable, the size
// is refused, memory cannot be had or the codec gives up on the data. Truncated
// or damaged data the codec reads on from gives an image, as it does in Qt.
QImage decode(QIODevice &jpeg, int eighths, bool (*acceptable)(QSize own));

}  // namespace JpegDecoder
