#include "production_services.h"

#include "content/content_sync.h"
#include "content/saint_data.h"
#include "desktop/desktop_factory.h"
#include "render/wallpaper_renderer.h"
#include "system/clock.h"
#include "system/settings.h"
#include "system/site.h"
#include "system/system_log.h"
#include "update/updater.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <malloc.h>

namespace {

class RenderedWallpapers : public WallpaperSource {
public:
    explicit RenderedWallpapers(std::shared_ptr<const Clock> clock) : m_clock(std::move(clock)) {}

    WallpaperFile wallpaperFile(const DayInfo &day, QSize pixelSize, bool showText, int topInset) override
    {
        const WallpaperOptions options{showText, Settings::paintingOnRight(), double(topInset)};
        const WallpaperFileResult result =
            WallpaperRenderer::shared().wallpaperFile(day, QSizeF(pixelSize), options, SaintData::shared().stamp());
        if (result.path)
            return {result.path, {}};
        return {std::nullopt, result.error ? result.error->message : WallpaperError::couldNotDraw().message};
    }
    void cleanUp(int keepingDays) override
    {
        WallpaperRenderer::shared().cleanUp(*m_clock, keepingDays);
        // Drawing a wallpaper takes tens of megabytes that are free again now;
        // hand them back rather than keep them for the next day's drawing.
        malloc_trim(0);
    }

private:
    std::shared_ptr<const Clock> m_clock;
};

class WebsiteSync : public ContentSyncer {
public:
    void sync(const QString &calendar, std::function<void(bool)> completion) override
    {
        ContentSync::shared().sync(calendar, std::move(completion));
    }

    // A run going on at quit is let finish (its requests have time-outs): its
    // thread calls back into the main thread, which must keep serving it.
    void shutDown() override
    {
        const QDeadlineTimer deadline(shutDownLimitMs);
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (!ContentSync::shared().running() || deadline.hasExpired())
                loop.quit();
        });
        check.start(50);
        if (ContentSync::shared().running())
            loop.exec();
    }

private:
    static constexpr int shutDownLimitMs = 30000;
};

class SelfUpdates : public UpdateChecker {
public:
    void checkForUpdate() override { Updater::shared().checkForUpdate(); }
};

}  // namespace

AppServices productionServices(const std::shared_ptr<const Clock> &clock)
{
    AppServices services;
    services.now = [clock] { return clock->now(); };
    // The day is counted in the clock's zone as it is at the time of asking.
    services.dayInfo = [clock](const QDateTime &instant, const QString &calendar) {
        return SaintData::shared().dayInfo(instant, clock->timeZone(), calendar);
    };
    services.desktop = sessionDesktop();
    services.wallpapers = std::make_shared<RenderedWallpapers>(clock);
    ContentSync::shared().setClock(clock);
    services.syncer = std::make_shared<WebsiteSync>();  // without a site it never goes online
    if (!Site::root())
        SystemLog::write(QStringLiteral("Velicor: ") + Site::noSiteNote());
    services.updates = std::make_shared<SelfUpdates>();
    services.later = [](int ms, std::function<void()> work) { QTimer::singleShot(ms, std::move(work)); };
    return services;
}
