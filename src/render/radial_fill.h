#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>

// An opaque radial gradient from `inner` at `centre` to `outer` at `radius`,
// padded with `outer` beyond it, written straight into an RGB32 canvas,
// leaving out the rectangle `skip` (which something opaque will cover). Much
// faster than a painter's gradient over a whole large canvas: the colour comes
// from a table of 64 px² buckets of squared distance, which holds only a few
// hundred runs of one colour, so most rows are painted run by run.
namespace RadialFill {

void fill(QImage &canvas, QPointF centre, double radius, const QColor &inner, const QColor &outer, QRect skip = {});

}  // namespace RadialFill
