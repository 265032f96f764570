#include "app_model.h"

#include "desktop/main_thread_call.h"
#include "system/settings.h"
#include "system/system_log.h"

#include <QPointer>

AppModel::AppModel(AppServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_worker(m_services.desktop)
{
    m_timer.setInterval(timerIntervalSeconds * 1000);
    connect(&m_timer, &QTimer::timeout, this, &AppModel::timerFired);
}

void AppModel::start()
{
    if (m_started)
        return;
    m_started = true;
    m_timer.start();
    if (m_services.firstLaunch)
        m_services.firstLaunch();
    refresh(false);
    syncContent();
}

void AppModel::refresh(bool onlyIfNeeded)
{
    if (m_worker.busy()) {
        // Published even so: the menu shows the new day while the desktop is slow.
        m_today = m_services.dayInfo(m_services.now(), Settings::calendar());
        Q_EMIT todayChanged();
        m_waiting = m_waiting.value_or(true) && onlyIfNeeded;
        return;
    }
    startRefresh(onlyIfNeeded);
}

void AppModel::startRefresh(bool onlyIfNeeded)
{
    const DayInfo day = m_services.dayInfo(m_services.now(), Settings::calendar());
    // Published before any screen is handled: the menu shows the new day even
    // when setting the pictures fails.
    m_today = day;
    Q_EMIT todayChanged();

    const bool showText = Settings::showText();
    // Called on the worker's thread; the wallpapers are drawn on this one.
    auto fileFor = [wallpapers = m_services.wallpapers, day, showText](const ScreenInfo &screen) {
        WallpaperFile file;
        MainThreadCall::run([&] { file = wallpapers->wallpaperFile(day, screen.pixelSize, showText, screen.topInset); });
        return ScreenRefresh::ScreenFile{file.path, file.error};
    };
    QPointer<AppModel> self(this);
    m_worker.start(std::move(fileFor), onlyIfNeeded, [self](const ScreenRefresh::Result &result) {
        if (self)
            self->finishRefresh(result);
    });
}

void AppModel::finishRefresh(const ScreenRefresh::Result &result)
{
    for (const QString &failure : result.failures)
        SystemLog::write(QStringLiteral("Velicor: ") + failure);
    setLastError(result.problem);
    m_services.wallpapers->cleanUp(keptWallpaperDays);

    if (m_waiting) {
        const bool onlyIfNeeded = *m_waiting;
        m_waiting.reset();
        startRefresh(onlyIfNeeded);
    }
}

void AppModel::syncContent()
{
    m_lastSync = m_services.now();
    QPointer<AppModel> self(this);
    m_services.syncer->sync(Settings::calendar(), [self](bool changed) {
        if (self && changed)
            self->refresh(false);
    });
    m_services.updates->checkForUpdate();
}

void AppModel::timerFired()
{
    if (!m_started)
        return;
    refresh(true);
    if (!m_lastSync.isValid() || m_lastSync.secsTo(m_services.now()) > syncIntervalSeconds)
        syncContent();
}

void AppModel::wokeFromSleep()
{
    if (!m_started)  // events count only once the model runs
        return;
    refresh(false);
    QPointer<AppModel> self(this);
    m_services.later(syncDelayAfterWakeMs, [self] {
        if (self)
            self->syncContent();
    });
}

void AppModel::calendarDayChanged()
{
    if (!m_started)  // events count only once the model runs
        return;
    refresh(false);
    syncContent();
}

void AppModel::screensChanged()
{
    if (!m_started)  // events count only once the model runs
        return;
    refresh(true);
}

void AppModel::setLastError(const std::optional<QString> &error)
{
    if (error == m_lastError)
        return;
    m_lastError = error;
    Q_EMIT lastErrorChanged();
}
