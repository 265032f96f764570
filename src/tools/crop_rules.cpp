#include "crop_rules.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace CropRules {

namespace {
constexpr double minimumConfidence = 0.5;
constexpr double companionArea = 0.45;  // of the largest face's area
constexpr double focusDepth = 0.38;     // how far down a region or crop the focus sits

double area(const QRectF &r) { return r.width() * r.height(); }

// A plain union that, unlike QRectF's, keeps rectangles of zero width or height.
QRectF unite(const QRectF &a, const QRectF &b)
{
    const double left = std::min(a.left(), b.left());
    const double top = std::min(a.top(), b.top());
    return {left, top, std::max(a.right(), b.right()) - left, std::max(a.bottom(), b.bottom()) - top};
}
}  // namespace

std::optional<FaceFocus> focusFromFaces(const std::vector<SmartCrop::Face> &faces)
{
    std::vector<QRectF> kept;
    for (const SmartCrop::Face &face : faces)
        if (face.confidence > minimumConfidence)
            kept.push_back(face.box);
    if (kept.empty())
        return std::nullopt;

    double largest = 0;
    for (const QRectF &box : kept)  // the first of equal areas wins; it only matters as a size here
        largest = std::max(largest, area(box));
    std::optional<QRectF> together;
    for (const QRectF &box : kept)
        if (area(box) >= companionArea * largest)
            together = together ? unite(*together, box) : box;
    return FaceFocus{together->center(), int(kept.size())};
}

std::optional<QPointF> focusFromSalientRegions(const std::vector<QRectF> &regions)
{
    if (regions.empty())
        return std::nullopt;
    QRectF together = regions.front();
    for (const QRectF &region : regions)
        together = unite(together, region);
    return QPointF(together.center().x(), together.top() + focusDepth * together.height());
}

QRectF cropFor(QSizeF source, QPointF focus)
{
    const double w = source.width();
    const double h = source.height();
    if (w / h > SmartCrop::aspect) {
        const double width = SmartCrop::aspect * h;
        return {std::min(w - width, std::max(0.0, focus.x() * w - 0.5 * width)), 0, width, h};
    }
    const double height = w / SmartCrop::aspect;
    return {0, std::min(h - height, std::max(0.0, focus.y() * h - focusDepth * height)), w, height};
}

QRect widened(const QRectF &crop)
{
    const int left = int(std::floor(crop.left()));
    const int top = int(std::floor(crop.top()));
    const int right = int(std::ceil(crop.right()));
    const int bottom = int(std::ceil(crop.bottom()));
    return {left, top, right - left, bottom - top};
}

QSize outputSize(QSize piece)
{
    const double scale = std::min({1.0, double(SmartCrop::maxSize.width()) / piece.width(),
                                   double(SmartCrop::maxSize.height()) / piece.height()});
    return {int(piece.width() * scale), int(piece.height() * scale)};
}

QPointF focusInCrop(QPointF focus, QSizeF source, const QRectF &crop)
{
    return {(focus.x() * source.width() - crop.left()) / crop.width(),
            (focus.y() * source.height() - crop.top()) / crop.height()};
}

std::optional<QPointF> parseOverride(const QString &text)
{
    std::vector<double> numbers;
    for (const QString &piece : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double value = piece.toDouble(&ok);
        // "inf" and "nan" read as numbers but cannot place a crop.
        if (ok && std::isfinite(value))
            numbers.push_back(value);
    }
    if (numbers.size() != 2)
        return std::nullopt;
    return QPointF(numbers[0], numbers[1]);
}

QByteArray resultLine(const SmartCrop::Result &result, QPointF focusInOutput, QSize written, QSize source)
{
    // Built by hand to keep the members in this order; numbers never follow the locale.
    const auto fixed = [](double v) { return QByteArray::number(v, 'f', 3); };
    return "{\"faces\":" + QByteArray::number(result.faces) + ",\"method\":\"" + result.method.toUtf8() +
           "\",\"fx\":" + fixed(focusInOutput.x()) + ",\"fy\":" + fixed(focusInOutput.y()) +
           ",\"w\":" + QByteArray::number(written.width()) + ",\"h\":" + QByteArray::number(written.height()) +
           ",\"srcw\":" + QByteArray::number(source.width()) + ",\"srch\":" + QByteArray::number(source.height()) +
           '}';
}

QByteArray cannotReadLine(const QString &path)
{
    // The path is escaped as JSON: quotes, backslashes and control characters
    // in a file name would otherwise break the line.
    return QJsonDocument(QJsonObject{{QStringLiteral("error"), QStringLiteral("cannot read ") + path}})
        .toJson(QJsonDocument::Compact);
}

}  // namespace CropRules
