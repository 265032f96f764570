#include "session_events.h"

#include "app/app_model.h"
#include "app/clock_watch.h"
#include "app/midnight_timer.h"
#include "app/screen_watch.h"
#include "app/sleep_watch.h"

#include <QElapsedTimer>

#include <memory>

void connectSessionEvents(AppModel &model, const SessionEvents &events)
{
    MidnightTimer *midnight = events.midnight;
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
    if (events.sleep) {
        QObject::connect(events.sleep, &SleepWatch::woke, &model, woke);
        QObject::connect(events.sleep, &SleepWatch::goingToSleep, &model, [lastWake] { lastWake->invalidate(); });
    }
    if (events.clock) {
        QObject::connect(events.clock, &ClockWatch::clockChanged, &model, [woke, midnight](bool jumped) {
            if (jumped)
                woke();
            else
                midnight->rearm();
        });
        QObject::connect(events.clock, &ClockWatch::timeZoneChanged, midnight, &MidnightTimer::rearm);
    }
    if (events.screens)
        QObject::connect(events.screens, &ScreenWatch::changed, &model, &AppModel::screensChanged);
    midnight->arm();
}
