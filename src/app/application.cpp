#include "application.h"

#include "app/app_model.h"
#include "app/clock_watch.h"
#include "app/credits_window.h"
#include "app/cross_icon.h"
#include "app/first_launch.h"
#include "app/graphical_session.h"
#include "app/login_item.h"
#include "app/midnight_timer.h"
#include "app/production_services.h"
#include "app/screen_watch.h"
#include "app/settings_window.h"
#include "app/single_instance.h"
#include "app/sleep_watch.h"
#include "app/tray_menu.h"
#include "app/window_manager.h"
#include "content/saint_data.h"
#include "system/build_info.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>

namespace {

constexpr qint64 repeatedWakeMs = 30 * 1000;

QList<CreditRow> currentCredits()
{
    const SaintData &store = SaintData::shared();
    return creditRows(store.credits().values(), [&store](const QString &id) { return store.name(id); });
}

// Connects the events of the session to the model's reactions.
void watchSession(AppModel &model, Desktop &desktop, QObject *owner)
{
    auto *midnight = new MidnightTimer(owner);
    auto *sleep = new SleepWatch(owner);
    auto *clock = new ClockWatch(owner);
    auto *screens = new ScreenWatch(owner);

    QObject::connect(midnight, &MidnightTimer::newDay, &model, &AppModel::calendarDayChanged);
    // logind and the clock both report a resume; act on the first report of each.
    auto lastWake = std::make_shared<QElapsedTimer>();
    const auto woke = [&model, midnight, lastWake] {
        midnight->arm();  // without announcing a new day: the wake refreshes fully anyway
        if (lastWake->isValid() && lastWake->elapsed() < repeatedWakeMs)
            return;
        lastWake->start();
        model.wokeFromSleep();
    };
    QObject::connect(sleep, &SleepWatch::woke, &model, woke);
    QObject::connect(sleep, &SleepWatch::goingToSleep, &model, [lastWake] { lastWake->invalidate(); });
    QObject::connect(clock, &ClockWatch::clockChanged, &model, [woke, midnight](bool jumped) {
        if (jumped)
            woke();
        else
            midnight->rearm();
    });
    QObject::connect(clock, &ClockWatch::timeZoneChanged, midnight, &MidnightTimer::rearm);
    QObject::connect(screens, &ScreenWatch::changed, &model, &AppModel::screensChanged);
    desktop.watchWorkspace([screens] { screens->poke(); });
    midnight->arm();
}

}  // namespace

int runApplication(int argc, char **argv)
{
    if (const auto problem = GraphicalSession::problem(GraphicalSession::current())) {
        std::fputs(qPrintable(*problem + u'\n'), stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalendra"));
    // The launcher's name, so docks and Wayland compositors match windows to it.
    QApplication::setDesktopFileName(QString::fromLatin1(BuildInfo::bundleIdentifier()));
    // The program lives in the tray: closing a window must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance;
    if (!instance.claim())
        return instance.askRunningInstanceToShowSettings() ? 0 : 1;

    AppServices services = productionServices();
    AppModel *modelPointer = nullptr;
    WindowManager windows({
        .settings = [&modelPointer] {
            return new SettingsWindow(LoginItem::isOn(),
                                      {.wallpaperSettingChanged = [&modelPointer] { modelPointer->refresh(false); },
                                       .launchAtLoginChanged = [](bool on) { LoginItem::set(on); }},
                                      SaintData::shared().calendarChoices());
        },
        .credits = [] { return new CreditsWindow(currentCredits()); },
        .quit = [] { QApplication::quit(); },
    });
    services.firstLaunch = [&windows, later = services.later] {
        FirstLaunch::run(later, [&windows] { windows.showSettings(); });
    };
    const std::shared_ptr<Desktop> desktop = services.desktop;
    const std::shared_ptr<ContentSyncer> syncer = services.syncer;
    AppModel model(std::move(services));
    modelPointer = &model;

    TrayMenu menu(model, {
        .showSettings = [&windows] { windows.showSettings(); },
        .showCredits = [&windows] { windows.showCredits(); },
        .quit = [] { QApplication::quit(); },
        .openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); },
    });
    QSystemTrayIcon tray(CrossIcon::icon());
    tray.setToolTip(QStringLiteral("Kalendra"));
    tray.setContextMenu(menu.menu());
    // A left click opens the same menu where the tray hands clicks to the program.
    QObject::connect(&tray, &QSystemTrayIcon::activated, menu.menu(), [&menu](QSystemTrayIcon::ActivationReason why) {
        if (why == QSystemTrayIcon::Trigger)
            menu.menu()->popup(QCursor::pos());
    });
    tray.show();

    QObject::connect(&instance, &SingleInstance::showSettingsRequested, &windows, &WindowManager::showSettings);

    QObject session;
    watchSession(model, *desktop, &session);
    // Started once the event loop runs, as after launching has finished.
    QTimer::singleShot(0, &model, &AppModel::start);

    const int status = QApplication::exec();
    syncer->shutDown();
    return status;
}
