#pragma once

#include "smart_crop.h"

#include <QByteArray>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

// The decisions of the smart crop, free of any image work.
namespace CropRules {

struct FaceFocus {
    QPointF focus;
    int faces;  // the number of confident faces
};

// Faces above 0.5 confidence; the focus is the middle of the union of those
// whose area is at least 0.45 of the largest one's.
std::optional<FaceFocus> focusFromFaces(const std::vector<SmartCrop::Face> &faces);

// The point 38 % down the union of the salient regions, centred across it.
std::optional<QPointF> focusFromSalientRegions(const std::vector<QRectF> &regions);

// The largest 1.6 : 1 rectangle of a source of `source` pixels placed around `focus`.
QRectF cropFor(QSizeF source, QPointF focus);

// The smallest rectangle with whole-pixel edges that holds `crop`.
QRect widened(const QRectF &crop);

// The written size of a cut piece: reduced to fit 2880 × 1800, never enlarged.
QSize outputSize(QSize piece);

// The focus as fractions of the crop.
QPointF focusInCrop(QPointF focus, QSizeF source, const QRectF &crop);

// The override argument: pieces between commas, empty and non-numeric ones
// dropped; exactly two numbers make the point.
std::optional<QPointF> parseOverride(const QString &text);

// The two lines the command prints, each without its line feed.
QByteArray resultLine(const SmartCrop::Result &result, QPointF focusInOutput, QSize written, QSize source);
QByteArray cannotReadLine(const QString &path);

}  // namespace CropRules
