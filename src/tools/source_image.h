#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// A painting read for cropping: checked before any pixel is decoded, then
// decoded only as finely as each use needs.
namespace SourceImage {

struct Encoded {
    QByteArray bytes;
    QSize size;         // the source's own pixel size
    bool jpeg = false;  // decodes reduced by eighths, cheaply
};

// Reads a regular file holding an image. Nothing for anything else: a missing
// file, a folder, a device or pipe, a file that is not an image, a truncated
// JPEG, or a source too large to decode within a bounded amount of memory.
std::optional<Encoded> open(const QString &path);

// How many eighths of the source's size to decode (1…8) so that the crop is
// still at least as large as the image written from it.
int eighthsNeeded(QSize source);

// The pixels as RGB32 at `eighths` of the source's size (a JPEG; any other
// format decodes whole). Nothing when the data turn out to be damaged.
std::optional<QImage> decode(const Encoded &source, int eighths);

}  // namespace SourceImage
