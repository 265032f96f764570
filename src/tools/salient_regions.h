#pragma once

#include <QImage>
#include <QRectF>

#include <vector>

namespace SalientRegions {

// The few largest salient regions of an 8-bit grey image, as fractions of the
// image (origin top-left), largest first; none for a featureless image.
std::vector<QRectF> find(const QImage &grey);

}  // namespace SalientRegions
