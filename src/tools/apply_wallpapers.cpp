/*
 * Turns a refresh result into the lines --apply prints, one per screen, in the result's order.
 */
#include "apply_wallpapers.h"

namespace ApplyWallpapers {

QStringList lines(const ScreenRefresh::Result &result)
{
    QStringList lines;
    for (const ScreenRefresh::ScreenOutcome &outcome : result.screens) {
        // Screens not set, or set without a file path, print nothing, so there can be fewer lines
        // than screens.
        if (!outcome.set || !outcome.file)
            continue;
        lines.append(QStringLiteral("%1 %2x%3 %4")
                         .arg(outcome.screen.name)
                         .arg(outcome.screen.pixelSize.width())
                         .arg(outcome.screen.pixelSize.height())
                         .arg(*outcome.file));
    }
    return lines;
}

}  // namespace ApplyWallpapers
