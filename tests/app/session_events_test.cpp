// The midnight timer and the session's events on a fake clock: when a new day
// is announced, and what the model does on a new day, a wake and a set clock.
#include "app/clock_watch.h"
#include "app/midnight_timer.h"
#include "app/screen_watch.h"
#include "app/session_events.h"
#include "app/sleep_watch.h"
#include "model_harness.h"
#include "support/event_loop.h"
#include "support/fake_clock.h"
#include "support/table_case.h"
#include "support/temp_home.h"

#include <QDBusConnection>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using kalendra_test::PrintTo;

constexpr qint64 minute = 60 * 1000;
constexpr qint64 hour = 60 * minute;

QDateTime at(int y, int m, int d, QTime time, const char *zone)
{
    return QDateTime(QDate(y, m, d), time, QTimeZone(zone));
}

// The process's own zone is far from every zone below, so a timer that counted
// in it instead of the clock's zone would wait the wrong time.
class MidnightTimerTest : public ::testing::Test {
protected:
    ScopedTimeZone processZone{"Pacific/Kiritimati"};
};

struct WaitCase {
    const char *name;
    QDateTime now;  // in the clock's zone
    qint64 waitMs;
};

class MidnightWait : public MidnightTimerTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(MidnightWait, WaitsUntilTheClocksNextMidnight)
{
    const WaitCase &c = GetParam();
    ASSERT_TRUE(c.now.isValid());
    FakeClock clock(c.now, c.now.timeZone());
    MidnightTimer timer(clock);
    timer.arm();
    EXPECT_TRUE(timer.isArmed());
    EXPECT_EQ(timer.armedWait(), std::chrono::milliseconds(c.waitMs));
}

INSTANTIATE_TEST_SUITE_P(
    Zones, MidnightWait,
    ::testing::Values(
        WaitCase{"BerlinEvening", at(2024, 12, 15, QTime(21, 0), "Europe/Berlin"), 3 * hour},
        WaitCase{"TokyoMorning", at(2024, 12, 15, QTime(6, 30), "Asia/Tokyo"), 17 * hour + 30 * minute},
        WaitCase{"UtcLastSecond", at(2024, 12, 31, QTime(23, 59, 59), "UTC"), 1000},
        // Clocks go back at 02:00: the evening before midnight is as usual, the
        // day after has 25 hours.
        WaitCase{"NewYorkFallBack", at(2024, 11, 3, QTime(0, 0), "America/New_York"), 25 * hour},
        // Brazil went to summer time at midnight on 4 November 2018: there was
        // no 00:00, the day began at 01:00, half an hour after 23:30.
        WaitCase{"SaoPauloMidnightSkipped", at(2018, 11, 3, QTime(23, 30), "America/Sao_Paulo"), 30 * minute},
        WaitCase{"SantiagoMidnightSkipped", at(2022, 9, 10, QTime(23, 0), "America/Santiago"), 1 * hour}),
    caseName<WaitCase>);

// The clock is set (or the zone changes) after arming on 15 December at 23:00
// in Berlin; re-arming waits for the next midnight of the new time and
// announces a new day only when the date moved.
struct MoveCase {
    const char *name;
    QDateTime after;
    bool newDay;
    qint64 waitMs;
};

class ClockMoves : public MidnightTimerTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ClockMoves, RearmingFollowsTheClock)
{
    const MoveCase &c = GetParam();
    FakeClock clock(at(2024, 12, 15, QTime(23, 0), "Europe/Berlin"), QTimeZone("Europe/Berlin"));
    MidnightTimer timer(clock);
    QSignalSpy days(&timer, &MidnightTimer::newDay);
    timer.arm();
    ASSERT_EQ(timer.armedWait(), std::chrono::milliseconds(hour));

    clock.set(c.after, c.after.timeZone());
    timer.rearm();
    EXPECT_EQ(days.size(), c.newDay ? 1 : 0);
    EXPECT_EQ(timer.armedWait(), std::chrono::milliseconds(c.waitMs));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ClockMoves,
    ::testing::Values(
        MoveCase{"SameDayLater", at(2024, 12, 15, QTime(23, 30), "Europe/Berlin"), false, 30 * minute},
        MoveCase{"BackwardsADay", at(2024, 12, 14, QTime(22, 0), "Europe/Berlin"), true, 2 * hour},
        MoveCase{"BackwardsSameDay", at(2024, 12, 15, QTime(8, 0), "Europe/Berlin"), false, 16 * hour},
        MoveCase{"ForwardsPastMidnight", at(2024, 12, 16, QTime(10, 0), "Europe/Berlin"), true, 14 * hour},
        // Same instant, a zone where it is already the 16th.
        MoveCase{"ZoneAhead", at(2024, 12, 16, QTime(7, 0), "Asia/Tokyo"), true, 17 * hour},
        // Same instant, a zone where it is 17:00 on the 15th.
        MoveCase{"ZoneBehind", at(2024, 12, 15, QTime(17, 0), "America/New_York"), false, 7 * hour}),
    caseName<MoveCase>);

TEST_F(MidnightTimerTest, FiresIntoTheNewDayAndWaitsAgainWhenEarly)
{
    FakeClock clock(at(2024, 12, 15, QTime(23, 59, 59, 950), "Europe/Berlin"), QTimeZone("Europe/Berlin"));
    MidnightTimer timer(clock);
    QSignalSpy days(&timer, &MidnightTimer::newDay);
    timer.arm();
    ASSERT_EQ(timer.armedWait(), 50ms);

    // The wait passes but the clock still shows the old day (it was set back
    // a little): no new day, only another wait.
    spinUntil([] { return false; }, 200);
    EXPECT_EQ(days.size(), 0);
    EXPECT_TRUE(timer.isArmed());

    clock.set(at(2024, 12, 16, QTime(0, 0, 0, 10), "Europe/Berlin"));
    ASSERT_TRUE(spinUntil([&] { return days.size() == 1; }, 5000));
    EXPECT_EQ(timer.armedWait(), std::chrono::milliseconds(24 * hour - 10));
}

// The wiring of the session's events to a model that reads the same fake clock.
class SessionEventsTest : public ::testing::Test {
protected:
    ScopedTimeZone processZone{"Pacific/Kiritimati"};
    TempHome home;
    ModelHarness h;
    FakeClock clock{at(2024, 12, 15, QTime(21, 0), "Europe/Berlin"), QTimeZone("Europe/Berlin")};
    SystemClock systemClock;
    MidnightTimer midnight{clock};
    SleepWatch sleep{QDBusConnection(QStringLiteral("no bus"))};
    ClockWatch clockWatch{systemClock};
    ScreenWatch screens;

    void SetUp() override
    {
        h.desktop->screenList = {screen(QStringLiteral("eDP-1"), 1920, 1080)};
        setNow(clock.now());
        connectSessionEvents(h.model, {.midnight = &midnight, .sleep = &sleep, .clock = &clockWatch, .screens = &screens});
        h.model.start();
        ASSERT_EQ(h.syncer->calendars.size(), 1);
        ASSERT_EQ(h.dayRequests.size(), 1);
    }

    void setNow(const QDateTime &now)
    {
        clock.set(now);
        h.now = clock.now();
    }
    QString today() const { return h.model.today() ? h.model.today()->dateKey : QString(); }
    qsizetype refreshes() const { return h.dayRequests.size() - 1; }
    qsizetype syncs() const { return h.syncer->calendars.size() - 1; }
};

TEST_F(SessionEventsTest, MidnightRefreshesAndSyncs)
{
    EXPECT_EQ(midnight.armedWait(), std::chrono::milliseconds(3 * hour));
    setNow(at(2024, 12, 15, QTime(23, 59, 59, 900), "Europe/Berlin"));
    midnight.rearm();
    setNow(at(2024, 12, 16, QTime(0, 0, 0, 1), "Europe/Berlin"));
    ASSERT_TRUE(spinUntil([&] { return refreshes() == 1; }, 5000));
    EXPECT_EQ(today(), QStringLiteral("2024-12-16"));
    EXPECT_EQ(syncs(), 1);
    EXPECT_TRUE(h.delayed.isEmpty());
}

TEST_F(SessionEventsTest, WakeRefreshesAtOnceAndSyncsAfterTheDelay)
{
    // Asleep past midnight: the wake refreshes the new day without a second
    // refresh for the day change, and the timer waits for the next midnight.
    setNow(at(2024, 12, 16, QTime(7, 0), "Europe/Berlin"));
    QSignalSpy days(&midnight, &MidnightTimer::newDay);
    Q_EMIT sleep.woke();
    EXPECT_EQ(refreshes(), 1);
    EXPECT_EQ(today(), QStringLiteral("2024-12-16"));
    EXPECT_EQ(days.size(), 0);
    EXPECT_EQ(midnight.armedWait(), std::chrono::milliseconds(17 * hour));

    ASSERT_EQ(h.delayed.size(), 1);
    EXPECT_EQ(h.delayed[0].first, AppModel::syncDelayAfterWakeMs);
    EXPECT_EQ(syncs(), 0);
    h.delayed[0].second();
    EXPECT_EQ(syncs(), 1);

    // The clock's report of the same resume is not a second wake.
    Q_EMIT clockWatch.clockChanged(true);
    EXPECT_EQ(refreshes(), 1);
    EXPECT_EQ(h.delayed.size(), 1);

    // After the next sleep, a jump of the clock alone counts as the wake.
    Q_EMIT sleep.goingToSleep();
    Q_EMIT clockWatch.clockChanged(true);
    EXPECT_EQ(refreshes(), 2);
    EXPECT_EQ(h.delayed.size(), 2);
}

TEST_F(SessionEventsTest, ASetClockOrANewZoneAnnouncesOnlyARealNewDay)
{
    // A small correction within the day: nothing to do but wait again.
    setNow(at(2024, 12, 15, QTime(22, 0), "Europe/Berlin"));
    Q_EMIT clockWatch.clockChanged(false);
    EXPECT_EQ(refreshes(), 0);
    EXPECT_EQ(midnight.armedWait(), std::chrono::milliseconds(2 * hour));

    // Set to the next morning: a new day, refreshed and synchronised.
    setNow(at(2024, 12, 16, QTime(9, 0), "Europe/Berlin"));
    Q_EMIT clockWatch.clockChanged(false);
    EXPECT_EQ(refreshes(), 1);
    EXPECT_EQ(syncs(), 1);
    EXPECT_EQ(today(), QStringLiteral("2024-12-16"));

    // Travelling west across the date line the day goes back: a new day too.
    clock.set(clock.now(), QTimeZone("Pacific/Pago_Pago"));
    h.now = clock.now();
    Q_EMIT clockWatch.timeZoneChanged();
    EXPECT_EQ(refreshes(), 2);
    EXPECT_EQ(today(), QStringLiteral("2024-12-15"));
}

}  // namespace
