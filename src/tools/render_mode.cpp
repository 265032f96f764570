#include "tool_modes.h"

#include "render_options.h"
#include "tool_output.h"

#include "content/saint_data.h"
#include "day/date_key.h"
#include "render/wallpaper_renderer.h"
#include "system/settings.h"

#include <QFileInfo>

#include <cstdio>
#include <system_error>

namespace ToolModes {

namespace {
void printLine(const QString &line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}
}  // namespace

// Draws the wallpaper of one date to a file, as the program would for a
// screen of that size with a 74-pixel panel at the top, and reports the day.
std::future<void> loadRenderContent(const QStringList &args, qsizetype i)
{
    SaintData::useDownloaded = RenderOptions::read(args, i).useDownloaded;
    try {
        return std::async(std::launch::async, [] { SaintData::shared(); });
    } catch (const std::system_error &) {
        return {};
    }
}

int render(const QStringList &args, qsizetype i)
{
    // The content (and so the calendars it knows) depends on "online".
    SaintData::useDownloaded = RenderOptions::read(args, i).useDownloaded;
    QStringList calendars;
    for (const CalendarChoice &choice : SaintData::shared().calendarChoices())
        calendars.append(choice.id);
    const RenderOptions options = RenderOptions::read(args, i, calendars);

    const auto date = DateKey::date(options.key);
    if (!date) {
        printLine(QStringLiteral("Bad date: ") + options.key);
        return 1;
    }
    const DayInfo info = SaintData::shared().dayInfo(options.key, *date, options.calendar);
    printLine(options.key + QStringLiteral(": ") + info.fullName + QStringLiteral(" [") + info.rankLabel +
              QStringLiteral(", ") + rawValue(info.color) + QStringLiteral("] image: ") +
              (info.imageURL ? QFileInfo(*info.imageURL).fileName() : QStringLiteral("none")));

    // Sizes that are not finite or too large for a canvas end here, with status 2.
    const WallpaperOptions drawing{options.showText, Settings::paintingOnRight(), 74};
    const auto jpeg = WallpaperRenderer::shared().render(info, options.pixelSize, drawing);
    if (!jpeg)
        return 2;
    if (const auto error = ToolOutput::write(options.output, *jpeg)) {
        ToolOutput::printError(*error);
        return 1;
    }
    return 0;
}

}  // namespace ToolModes
