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
#include "app/session_events.h"
#include "app/settings_window.h"
#include "app/single_instance.h"
#include "app/sleep_watch.h"
#include "app/tray_menu.h"
#include "app/window_manager.h"
#include "content/saint_data.h"
#include "system/build_info.h"
#include "system/clock.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>

namespace {

QList<CreditRow> currentCredits()
{
    const SaintData &store = SaintData::shared();
    return creditRows(store.credits().values(), [&store](const QString &id) { return store.name(id); });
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

    // One clock for every part that reads the time or counts days.
    const auto clock = std::make_shared<SystemClock>();
    AppServices services = productionServices(clock);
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
    auto *screens = new ScreenWatch(&session);
    connectSessionEvents(model, {.midnight = new MidnightTimer(*clock, &session),
                                 .sleep = new SleepWatch(&session),
                                 .clock = new ClockWatch(*clock, &session),
                                 .screens = screens});
    desktop->watchWorkspace([screens] { screens->poke(); });
    // Started once the event loop runs, as after launching has finished.
    QTimer::singleShot(0, &model, &AppModel::start);

    const int status = QApplication::exec();
    syncer->shutDown();
    return status;
}
