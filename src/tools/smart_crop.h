#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Cuts a wallpaper-shaped piece (1.6 : 1) out of a painting around its point of
// interest: a point given by the caller, the faces found in it, its most
// salient regions, or a fixed default.
namespace SmartCrop {

inline constexpr double aspect = 1.6;
inline constexpr QSize maxSize{2880, 1800};

struct Result {
    QPointF focus;  // fractions of the source: x from the left, y from the top
    QRectF crop;    // source pixels, origin top-left
    int faces = 0;  // faces detected with confidence above 0.5
    QString method; // "manual", "face", "saliency" or "center"
};

struct Face {
    QRectF box;         // fractions of the image, origin top-left
    double confidence;  // 0…1
};

// The two detectors, as seams: tests put in their own.
struct Detectors {
    std::function<std::vector<Face>(const QImage &)> faces;
    // Salient regions as fractions of the image, origin top-left, most salient first.
    std::function<std::vector<QRectF>(const QImage &)> salientRegions;

    static Detectors standard();
};

// Finds the focus and the crop. `image` may be a reduced copy of a source of
// `sourceSize` pixels (the crop is given in source pixels); by default the
// source is the image itself. Never fails.
Result analyse(const QImage &image, const std::optional<QPointF> &override,
               const Detectors &detectors = Detectors::standard(), QSize sourceSize = QSize());

// Reads `input`, writes the crop to `output` as JPEG and prints one JSON line.
// Returns false (printing the "cannot read" line when the input is no image)
// when nothing was written.
bool run(const QString &input, const QString &output, const std::optional<QPointF> &override);

}  // namespace SmartCrop
