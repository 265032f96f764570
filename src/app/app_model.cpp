#include "app_model.h"

#include "system/settings.h"
#include "system/system_log.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

// Paths compared as text after making them absolute and clean, so that
// "/a/./b.jpg" and "/a/b.jpg" count as the same picture.
QString standardized(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

AppModel::AppModel(AppServices services, QObject *parent) : QObject(parent), m_services(std::move(services))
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
    const DayInfo day = m_services.dayInfo(m_services.now(), Settings::calendar());
    // Published before any screen is handled: the menu shows the new day even
    // when setting the pictures fails.
    m_today = day;
    Q_EMIT todayChanged();

    const bool showText = Settings::showText();
    const QList<ScreenInfo> screens = m_services.desktop->screens();
    // One message per screen, kept in screen order so the last failing screen wins.
    QList<std::optional<QString>> failures(screens.size());
    QList<PictureAssignment> assignments;
    QList<qsizetype> assignedScreen;

    for (qsizetype i = 0; i < screens.size(); ++i) {
        const ScreenInfo &screen = screens[i];
        const WallpaperFile file =
            m_services.wallpapers->wallpaperFile(day, screen.pixelSize, showText, screen.topInset);
        if (!file.path) {
            failures[i] = file.error;
            continue;
        }
        if (onlyIfNeeded) {
            const std::optional<QString> current = m_services.desktop->currentPicture(screen);
            if (current && standardized(*current) == standardized(*file.path))
                continue;
        }
        assignments.append({screen, *file.path});
        assignedScreen.append(i);
    }

    if (!assignments.isEmpty()) {
        const QList<std::optional<QString>> results = m_services.desktop->setPictures(assignments);
        for (qsizetype k = 0; k < assignments.size(); ++k) {
            if (k < results.size() && results[k])
                failures[assignedScreen[k]] = results[k];
        }
    }

    std::optional<QString> pending;
    for (const std::optional<QString> &failure : failures) {
        if (!failure)
            continue;
        SystemLog::write(QStringLiteral("Velicor: ") + *failure);
        pending = failure;
    }
    setLastError(pending);
    m_services.wallpapers->cleanUp(keptWallpaperDays);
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
