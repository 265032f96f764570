#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// JPEG encoding of a drawn canvas straight from its 32-bit pixels: the same
// file Qt's JPEG writer makes (baseline, the same quality tables and
// density), without its copy of every row into 24-bit pixels first.
namespace JpegEncoder {

// The image as JPEG at `quality` (0–100), or nothing when the image is not
// RGB32/ARGB32 or the encoding fails. The alpha byte is ignored.
std::optional<QByteArray> encode(const QImage &image, int quality);

}  // namespace JpegEncoder
