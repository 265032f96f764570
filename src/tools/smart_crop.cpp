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
// from 80 pixels up, so a face needs about a thirteenth of the long side.
// Pictures up to `detectedWhole` pixels are looked at whole: the few more
// faces that finds cost little next to decoding and writing a large source.
constexpr int detectionSide = 1024;
constexpr int detectedWhole = 1280;
constexpr int jpegQuality = 86;

void printLine(const QByteArray &line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

QImage detectionCopy(const QImage &image)
{
    const int side = std::max(image.width(), image.height());
    const QImage smaller = side > detectedWhole
                               ? image.scaled(image.size() * (double(detectionSide) / side), Qt::KeepAspectRatio,
                                              Qt::SmoothTransformation)
                               : image;
    return smaller.convertToFormat(QImage::Format_Grayscale8);
}

// The cut piece at its written size, in sRGB. The piece is scaled straight
// out of the decoded image, without copying it first.
QImage writtenPiece(const QImage &image, const QRect &cut, QSize written)
{
    const QImage piece(image.constBits() + cut.y() * image.bytesPerLine() + cut.x() * 4, cut.width(), cut.height(),
                       image.bytesPerLine(), image.format());
    QImage result = piece.size() == written ? piece.copy()
                                            : piece.scaled(written, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QColorSpace srgb(QColorSpace::SRgb);
    if (image.colorSpace().isValid() && image.colorSpace() != srgb) {
        result.setColorSpace(image.colorSpace());
        result.convertToColorSpace(srgb);
    }
    result.setColorSpace(srgb);
    return result;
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
    // Both detectors look at grey levels only.
    const auto grey = [](const QImage &image) {
        return image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_Grayscale8);
    };
    return {[grey](const QImage &image) { return FaceDetector::detect(grey(image)); },
            [grey](const QImage &image) { return SalientRegions::find(grey(image)); }};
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
    const std::optional<SourceImage::Encoded> encoded = SourceImage::open(input);
    if (!encoded) {
        printLine(CropRules::cannotReadLine(input));
        return false;
    }
    const QSize source = encoded->size;

    // Detection looks at a reduced copy of the decoded picture; an override needs none.
    const std::optional<QImage> image = SourceImage::decode(*encoded, SourceImage::eighthsNeeded(source));
    if (!image) {
        printLine(CropRules::cannotReadLine(input));
        return false;
    }
    const Result r = override ? analyse(QImage(), override, Detectors(), source)
                              : analyse(detectionCopy(*image), std::nullopt, Detectors::standard(), source);

    const QRect cut = CropRules::widened(r.crop);
    const QSize written = CropRules::outputSize(cut.size());
    // The same cut in the decoded pixels, which may be fewer than the source's.
    const double sx = double(image->width()) / source.width();
    const double sy = double(image->height()) / source.height();
    const QRect decodedCut = CropRules::widened(QRectF(cut.x() * sx, cut.y() * sy, cut.width() * sx, cut.height() * sy))
                                 .intersected(image->rect());
    if (decodedCut.isEmpty() || written.isEmpty())
        return false;
    const QImage piece = writtenPiece(*image, decodedCut, written);
    if (piece.isNull() || !writeJpeg(piece, output))
        return false;

    printLine(CropRules::resultLine(r, CropRules::focusInCrop(r.focus, source, r.crop), written, source));
    return true;
}

}  // namespace SmartCrop
