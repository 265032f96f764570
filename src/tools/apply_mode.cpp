#include "tool_modes.h"

#include "content/content_readers.h"

#include "apply_wallpapers.h"
#include "content/saint_data.h"
#include "desktop/desktop_factory.h"
#include "render/wallpaper_renderer.h"
#include "system/settings.h"
#include "system/system_log.h"

#include <QDateTime>

#include <cstdio>

namespace ToolModes {

// Makes today's wallpaper every screen's desktop picture, once: what a timer or
// a window manager's start-up runs instead of the tray program.
int apply(const QStringList &args, qsizetype i)
{
    const QString word = args.value(i + 1);
    // A word shaped like a calendar id names the calendar (an unknown one gives
    // the General Roman Calendar); without one the setting applies.
    const QString calendar = ContentReaders::isCalendarId(word) ? word : Settings::calendar();
    const DayInfo day = SaintData::shared().dayInfo(QDateTime::currentDateTime(), calendar);
    const bool showText = Settings::showText();

    const WallpaperRenderer &renderer = WallpaperRenderer::shared();
    const std::unique_ptr<Desktop> desktop = sessionDesktop();
    const ApplyWallpapers::Report report = ApplyWallpapers::run(*desktop, [&](const ScreenInfo &screen) {
        const WallpaperFileResult file = renderer.wallpaperFile(day, QSizeF(screen.pixelSize), showText, screen.topInset);
        if (file.path)
            return ApplyWallpapers::ScreenFile{file.path, {}};
        return ApplyWallpapers::ScreenFile{std::nullopt, file.error ? file.error->message : WallpaperError::couldNotDraw().message};
    });
    renderer.cleanUp(3);

    for (const QString &line : report.lines)
        std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
    for (const QString &failure : report.failures)
        SystemLog::write(QStringLiteral("Velicor: ") + failure);
    if (report.problem) {
        std::fprintf(stderr, "Problem: %s\n", report.problem->toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

}  // namespace ToolModes
