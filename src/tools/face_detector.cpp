/*
 * Finds faces with dlib's frontal face detector: detect copies a grey QImage into a dlib array,
 * loads the detector from a Qt resource, runs it below the detector's own threshold, and turns
 * each hit into a box in fractions of the image with a confidence from confidence().
 */
#include "face_detector.h"

#include <QFile>

#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/serialize.h>

#include <cmath>
#include <optional>
#include <sstream>

namespace FaceDetector {

namespace {
// Detections down to this score are reported (confidence 0.27), to show
// what the threshold leaves out.
constexpr double reportedScore = -0.5;

// The detector as the build unpacked it (see face_model_export.cpp).
std::optional<dlib::frontal_face_detector> loadDetector()
{
    QFile model(QStringLiteral(":/kalendra/frontal_face_detector.dat"));
    if (!model.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = model.readAll();
    std::istringstream in(std::string(bytes.constData(), std::size_t(bytes.size())));
    dlib::frontal_face_detector detector;
    try {
        // Malformed model data throws here; the detector is then absent and detect returns no
        // faces.
        dlib::deserialize(detector, in);
    } catch (const dlib::serialization_error &) {
        return std::nullopt;
    }
    return detector;
}
}  // namespace

double confidence(double score)
{
    // A score of 0 gives 0.5; the reporting floor of −0.5 gives 1 / (1 + e) ≈ 0.27.
    return 1.0 / (1.0 + std::exp(-2.0 * score));
}

std::vector<SmartCrop::Face> detect(const QImage &grey)
{
    // Any other pixel format, or a null image, gives an empty list; no conversion is tried.
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return {};
    dlib::array2d<unsigned char> pixels(grey.height(), grey.width());
    for (int y = 0; y < grey.height(); ++y)
        std::copy_n(grey.constScanLine(y), grey.width(), &pixels[y][0]);

    // Loaded anew on every call, so each detect pays for reading the resource.
    std::optional<dlib::frontal_face_detector> detector = loadDetector();
    if (!detector)
        return {};
    std::vector<dlib::rect_detection> found;
    (*detector)(pixels, found, reportedScore);

    std::vector<SmartCrop::Face> faces;
    const double w = grey.width();
    const double h = grey.height();
    for (const dlib::rect_detection &d : found) {
        // Example: a 100-pixel-wide box at left −10 in a 200-pixel-wide image spans −0.05 to 0.45,
        // clipped to 0 to 0.45.
        const QRectF box = QRectF(d.rect.left() / w, d.rect.top() / h, d.rect.width() / w, d.rect.height() / h)
                               .intersected(QRectF(0, 0, 1, 1));
        faces.push_back({box, confidence(d.detection_confidence)});
    }
    return faces;
}

}  // namespace FaceDetector
