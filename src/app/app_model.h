#pragma once

#include "app/app_services.h"
#include "app/refresh_worker.h"

#include <QObject>
#include <QTimer>

#include <optional>

// The long-lived controller: decides when the wallpaper is brought up to date,
// sets every screen's picture, starts content synchronisation, and publishes
// the day it shows and the last problem for the menu. Main thread only; the
// desktop's part of each refresh runs on the refresh worker's thread.
class AppModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<DayInfo> today READ today NOTIFY todayChanged)
    Q_PROPERTY(std::optional<QString> lastError READ lastError NOTIFY lastErrorChanged)

public:
    static constexpr int timerIntervalSeconds = 900;
    static constexpr int syncIntervalSeconds = 10800;  // the timer syncs only after more than this
    static constexpr int syncDelayAfterWakeMs = 20000;
    static constexpr int keptWallpaperDays = 3;

    explicit AppModel(AppServices services, QObject *parent = nullptr);

    const std::optional<DayInfo> &today() const { return m_today; }
    const std::optional<QString> &lastError() const { return m_lastError; }
    QDateTime lastSync() const { return m_lastSync; }
    bool started() const { return m_started; }

    // Starts the periodic timer, runs the first-launch actions, refreshes and
    // synchronises. Only the first call has any effect.
    void start();
    // Brings today, the desktop pictures and lastError up to date. With
    // onlyIfNeeded, a screen already showing the right file is left alone.
    // Today is published at once; the pictures and lastError follow when the
    // desktop has answered. A request while a refresh runs is kept and run
    // once after it (a full refresh wins over a partial one).
    void refresh(bool onlyIfNeeded);
    // Whether a refresh runs or waits to run.
    bool refreshing() const { return m_worker.busy() || m_waiting.has_value(); }
    void syncContent();

    // Events, wired by the program to their sources.
    void timerFired();          // every 900 seconds
    void wokeFromSleep();       // full refresh, synchronisation 20 seconds later
    void calendarDayChanged();  // full refresh, then synchronisation
    void screensChanged();      // screens or workspace: partial refresh

Q_SIGNALS:
    void todayChanged();
    void lastErrorChanged();

private:
    void setLastError(const std::optional<QString> &error);
    void startRefresh(bool onlyIfNeeded);
    void finishRefresh(const ScreenRefresh::Result &result);

    AppServices m_services;
    std::optional<DayInfo> m_today;
    std::optional<QString> m_lastError;
    QTimer m_timer;
    bool m_started = false;
    QDateTime m_lastSync;  // invalid: never
    std::optional<bool> m_waiting;  // a refresh asked for while one ran: its onlyIfNeeded
    RefreshWorker m_worker;         // last: it ends its thread before the rest goes
};
