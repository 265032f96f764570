#include "smart_crop.h"

#include "crop_rules.h"
#include "face_detector.h"
#include "salient_regions.h"
#include "source_image.h"

#include <QColorSpace>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>

namespace SmartCrop {

namespace {
// The long side of the copy the detectors look at. dlib's detector finds faces
// from 80 pixels up, so a face needs about a sixteenth of the long side.
constexpr int detectionSide = 1280;
constexpr int jpegQuality = 86;

void printLine(const QByteArray &line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

QImage detectionCopy(const QImage &image)
{
    const int side = std::max(image.width(), image.height());
    const QImage smaller = side > detectionSide
                               ? image.scaled(image.size() * (double(detectionSide) / side), Qt::KeepAspectRatio,
                                              Qt::SmoothTransformation)
                               : image;
    return smaller.convertToFormat(QImage::Format_Grayscale8);
}

// The cut piece at its written size, in sRGB.
QImage writtenPiece(const QImage &image, const QRect &cut, QSize written)
{
    QImage piece = image.copy(cut);
    if (piece.size() != written)
        piece = piece.scaled(written, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QColorSpace srgb(QColorSpace::SRgb);
    if (piece.colorSpace().isValid() && piece.colorSpace() != srgb)
        piece.convertToColorSpace(srgb);
    piece.setColorSpace(srgb);
    return piece;
}

// Written whole or not at all: a failed run leaves an existing file untouched.
bool writeJpeg(const QImage &image, const QString &output)
{
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(jpegQuality);
    return writer.write(image) && file.commit();
}
}  // namespace

Detectors Detectors::standard()
{
    return {FaceDetector::detect, SalientRegions::find};
}

Result analyse(const QImage &image, const std::optional<QPointF> &override, const Detectors &detectors,
               QSize sourceSize)
{
    const QSize source = sourceSize.isValid() ? sourceSize : image.size();
    const auto resultAt = [&](QPointF focus, int faces, const char *method) {
        return Result{focus, CropRules::cropFor(source, focus), faces, QString::fromLatin1(method)};
    };
    if (override)
        return resultAt(*override, 0, "manual");
    if (detectors.faces)
        if (const auto faces = CropRules::focusFromFaces(detectors.faces(image)))
            return resultAt(faces->focus, faces->faces, "face");
    if (detectors.salientRegions)
        if (const auto salient = CropRules::focusFromSalientRegions(detectors.salientRegions(image)))
            return resultAt(*salient, 0, "saliency");
    return resultAt(QPointF(0.5, 0.4), 0, "center");
}

bool run(const QString &input, const QString &output, const std::optional<QPointF> &override)
{
    const std::optional<SourceImage::Picture> picture = SourceImage::read(input);
    if (!picture) {
        printLine(CropRules::cannotReadLine(input));
        return false;
    }
    const QSize source = picture->size;
    const Result r = analyse(detectionCopy(picture->image), override, Detectors::standard(), source);

    const QRect cut = CropRules::widened(r.crop);
    const QSize written = CropRules::outputSize(cut.size());
    // The same cut in the decoded pixels, which may be fewer than the source's.
    const double sx = double(picture->image.width()) / source.width();
    const double sy = double(picture->image.height()) / source.height();
    const QRect decodedCut = CropRules::widened(QRectF(cut.x() * sx, cut.y() * sy, cut.width() * sx, cut.height() * sy))
                                 .intersected(picture->image.rect());
    if (decodedCut.isEmpty() || written.isEmpty())
        return false;
    const QImage piece = writtenPiece(picture->image, decodedCut, written);
    if (piece.isNull() || !writeJpeg(piece, output))
        return false;

    printLine(CropRules::resultLine(r, CropRules::focusInCrop(r.focus, source, r.crop), written, source));
    return true;
}

}  // namespace SmartCrop
