#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// A painting read for cropping: its size, and its pixels decoded only as
// finely as the crop needs.
namespace SourceImage {

struct Picture {
    QSize size;    // the source's own pixel size
    QImage image;  // RGB32, `size` or reduced by a whole number of eighths
};

// How many eighths of the source's size to decode (1…8): the fewest that keep
// a crop of `crop` source pixels at least as large as the image written from it.
int eighthsNeeded(QSize source);

// Reads a regular file holding an image. Nothing for anything else: a missing
// file, a folder, a device or pipe, a file that is not an image, a truncated
// JPEG, or a source too large to decode within a bounded amount of memory.
std::optional<Picture> read(const QString &path);

}  // namespace SourceImage
