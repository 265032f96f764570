#include "tool_modes.h"

#include "apply_wallpapers.h"
#include "content/content_readers.h"
#include "content/saint_data.h"
#include "desktop/desktop_factory.h"
#include "desktop/session_display.h"
#include "render/wallpaper_renderer.h"
#include "system/clock.h"
#include "system/settings.h"
#include "system/system_log.h"

#include <cstdio>

namespace ToolModes {

// Qt ends the process when it cannot open its display, so the display is tried here first.
bool chooseSessionDisplay()
{
    const SessionDisplay display = openableSessionDisplay();
    if (display == SessionDisplay::none) {
        std::fputs("kalendra: this mode needs the desktop session's display (WAYLAND_DISPLAY or DISPLAY), "
                   "and none could be opened\n",
                   stderr);
        return false;
    }
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (chosen.isEmpty() || chosen == "offscreen" || chosen == "minimal")
        qputenv("QT_QPA_PLATFORM", display == SessionDisplay::wayland ? "wayland;xcb" : "xcb");
    return true;
}

// Makes today's wallpaper every screen's desktop picture, once: what a timer or
// a window manager's start-up runs instead of the tray program.
int apply(const QStringList &args, qsizetype i)
{
    const QString word = args.value(i + 1);
    // A word shaped like a calendar id names the calendar (an unknown one gives
    // the General Roman Calendar); without one the setting applies.
    const QString calendar = ContentReaders::isCalendarId(word) ? word : Settings::calendar();
    const SystemClock clock;
    const DayInfo day = SaintData::shared().dayInfo(clock.now(), clock.timeZone(), calendar);
    const bool showText = Settings::showText();
    const bool paintingOnRight = Settings::paintingOnRight();

    const WallpaperRenderer &renderer = WallpaperRenderer::shared();
    const std::unique_ptr<Desktop> desktop = sessionDesktop();
    const auto fileFor = [&](const ScreenInfo &screen) {
        const WallpaperFileResult file = renderer.wallpaperFile(
            day, QSizeF(screen.pixelSize), {showText, paintingOnRight, double(screen.topInset)}, SaintData::shared().stamp());
        if (file.path)
            return ScreenRefresh::ScreenFile{file.path, {}};
        return ScreenRefresh::ScreenFile{std::nullopt, file.error ? file.error->message : WallpaperError::couldNotDraw().message};
    };
    // Every screen is set, as a full refresh of the tray does.
    const ScreenRefresh::Result report = ScreenRefresh::run(*desktop, fileFor, false);
    renderer.cleanUp(clock, 3);

    for (const QString &line : ApplyWallpapers::lines(report))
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
