#include "tool_modes.h"

#include "render_options.h"
#include "tool_output.h"

#include "content/saint_data.h"
#include "day/date_key.h"
#include "render/wallpaper_renderer.h"
#include "system/settings.h"

#include <QFileInfo>
#include <QThread>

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

// The options, the day, and its painting already decoding.
struct RenderJob {
    RenderOptions options;
    std::optional<DayInfo> day;  // none for a bad date
    WallpaperOptions drawing;
    WallpaperRenderer::StartedPainting painting;
};

namespace {

std::shared_ptr<RenderJob> makeJob(const QStringList &args, qsizetype i)
{
    // The content (and so the calendars it knows) depends on "online".
    SaintData::useDownloaded = RenderOptions::read(args, i).useDownloaded;
    QStringList calendars;
    for (const CalendarChoice &choice : SaintData::shared().calendarChoices())
        calendars.append(choice.id);
    auto job = std::make_shared<RenderJob>();
    job->options = RenderOptions::read(args, i, calendars);
    const auto date = DateKey::date(job->options.key);
    if (!date)
        return job;
    job->day = SaintData::shared().dayInfo(job->options.key, *date, job->options.calendar);
    // As the program would draw it for a screen with a 74-pixel panel at the top.
    job->drawing = {job->options.showText, Settings::paintingOnRight(), 74};
    job->painting = WallpaperRenderer::startPainting(*job->day, job->options.pixelSize, job->drawing);
    return job;
}

}  // namespace

PreparedRender prepareRender(const QStringList &args, qsizetype i)
{
    // Qt takes the first thread that asks for its thread data (any QObject
    // does) for the main thread: this one must, before the job's thread can,
    // or the application object made next finds itself on a foreign thread.
    QThread::currentThread();
    try {
        return std::async(std::launch::async, makeJob, args, i);
    } catch (const std::system_error &) {
        return std::async(std::launch::deferred, makeJob, args, i);
    }
}

// Draws the wallpaper of one date to a file and reports the day.
int finishRender(PreparedRender &prepared)
{
    const std::shared_ptr<RenderJob> job = prepared.get();
    const RenderOptions &options = job->options;
    if (!job->day) {
        printLine(QStringLiteral("Bad date: ") + options.key);
        return 1;
    }
    const DayInfo &info = *job->day;
    printLine(options.key + QStringLiteral(": ") + info.fullName + QStringLiteral(" [") + info.rankLabel +
              QStringLiteral(", ") + rawValue(info.color) + QStringLiteral("] image: ") +
              (info.imageURL ? QFileInfo(*info.imageURL).fileName() : QStringLiteral("none")));

    // Sizes that are not finite or too large for a canvas end here, with status 2.
    const auto jpeg = WallpaperRenderer::shared().render(info, options.pixelSize, job->drawing, job->painting);
    if (!jpeg)
        return 2;
    if (const auto error = ToolOutput::write(options.output, *jpeg)) {
        ToolOutput::printError(*error);
        return 1;
    }
    return 0;
}

}  // namespace ToolModes
