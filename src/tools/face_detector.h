#pragma once

#include "smart_crop.h"

#include <QImage>

#include <vector>

namespace FaceDetector {

// Faces in an 8-bit grey image, with near misses (confidence below 0.5)
// included so that the caller's threshold decides.
std::vector<SmartCrop::Face> detect(const QImage &grey);

// dlib's detection score (a margin: 0 is the detector's own threshold) as a
// confidence: 1 / (1 + e^(−2·score)), so that a score above 0 reads as a
// confidence above 0.5; scores of 1 and 2 read as 0.88 and 0.98.
double confidence(double score);

}  // namespace FaceDetector
