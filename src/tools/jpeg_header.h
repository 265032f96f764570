#pragma once

#include <QByteArrayView>
#include <QSize>

#include <optional>

// What the markers of a JPEG file say before any pixel is decoded.
namespace JpegHeader {

struct Info {
    QSize size;
    bool progressive = false;  // decoding keeps every coefficient of the whole image in memory
    bool complete = false;     // the data ends with the end-of-image marker
};

// Nothing when the bytes are not a JPEG file or its frame header is missing.
std::optional<Info> read(QByteArrayView bytes);

}  // namespace JpegHeader
