#include "wallpaper_renderer.h"

#include "canvas_frame.h"
#include "image_buffer.h"
#include "jpeg_encoder.h"
#include "painting.h"
#include "palette.h"
#include "portrait_layout.h"
#include "side_column.h"

#include "system/data_paths.h"

#include <QDir>
#include <QPainter>

#include <cmath>

WallpaperRenderer::WallpaperRenderer()
{
    // A failure here shows later, as the error of the first write.
    QDir().mkpath(folder());
}

WallpaperRenderer &WallpaperRenderer::shared()
{
    static WallpaperRenderer instance;
    return instance;
}

QString WallpaperRenderer::folder()
{
    return DataPaths::wallpaperFolder();
}

std::optional<QSize> WallpaperRenderer::canvasSize(QSizeF pixelSize)
{
    const double w = pixelSize.width(), h = pixelSize.height();
    if (!std::isfinite(w) || !std::isfinite(h))
        return std::nullopt;
    // Truncation towards zero, then the lower limit of 64.
    const double W = std::max(64.0, std::trunc(w)), H = std::max(64.0, std::trunc(h));
    if (W > maxSide || H > maxSide || W * H > double(maxPixels))
        return std::nullopt;
    return QSize(int(W), int(H));
}

WallpaperRenderer::StartedPainting WallpaperRenderer::startPainting(const DayInfo &info, QSizeF pixelSize,
                                                                   const WallpaperOptions &options)
{
    const auto size = canvasSize(pixelSize);
    if (!size || !info.imageURL)
        return nullptr;
    const CanvasFrame frame{double(size->width()), double(size->height())};
    return std::make_shared<PortraitLayout::PaintingReading>(*info.imageURL, frame, options.topInset,
                                                            options.paintingOnRight);
}

std::optional<QByteArray> WallpaperRenderer::render(const DayInfo &info, QSizeF pixelSize,
                                                    const WallpaperOptions &options, StartedPainting started) const
{
    const bool showText = options.showText;
    const auto size = canvasSize(pixelSize);
    if (!size)
        return std::nullopt;
    const CanvasFrame frame{double(size->width()), double(size->height())};
    // The painting is decoded while the canvas is made.
    const StartedPainting reading = started ? std::move(started) : startPainting(info, pixelSize, options);
    // The one full-size allocation: everything is drawn into it in place.
    QImage canvas = ImageBuffer::allocate(*size, QImage::Format_RGB32);
    if (canvas.isNull())
        return std::nullopt;
    TextSurface::prepare(canvas);
    const Palette palette(info.color);
    {
        QPainter painter(&canvas);
        if (!painter.isActive())
            return std::nullopt;
        // The framed composition covers every pixel itself; the others start
        // from the dark fill.
        const bool framed = reading && PortraitLayout::draw(painter, canvas,
                                                            {info, frame, options.topInset, showText,
                                                             options.paintingOnRight, palette},
                                                            *reading);
        if (!framed) {
            // A painting that failed once gets one more reading before the gradient.
            const QImage second = info.imageURL ? Painting::read(*info.imageURL) : QImage();
            const SideColumn::Input input{info, frame, showText, palette};
            painter.fillRect(canvas.rect(), palette.dark);
            if (!second.isNull())
                SideColumn::drawFullBleed(painter, input, second);
            else
                SideColumn::drawNoPainting(painter, input);
        }
    }
    return JpegEncoder::encode(canvas, 90);
}
