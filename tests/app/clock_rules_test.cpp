#include "app/clock_rules.h"
#include "app/single_instance.h"
#include "support/table_case.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using kalendra_test::PrintTo;

struct MidnightCase {
    const char *name;
    const char *zone;
    QDateTime local;  // date and time in that zone
    qint64 expectMs;
};

class NextMidnight : public ::testing::TestWithParam<MidnightCase> {};

TEST_P(NextMidnight, CountsRealTime)
{
    const MidnightCase &c = GetParam();
    const QDateTime now(c.local.date(), c.local.time(), QTimeZone(c.zone));
    ASSERT_TRUE(now.isValid());
    EXPECT_EQ(ClockRules::msUntilNextMidnight(now), c.expectMs);
}

constexpr qint64 hour = 3600 * 1000;

INSTANTIATE_TEST_SUITE_P(
    Cases, NextMidnight,
    ::testing::Values(
        MidnightCase{"Evening", "Europe/Berlin", QDateTime(QDate(2024, 12, 15), QTime(21, 0)), 3 * hour},
        MidnightCase{"RightAtMidnight", "Europe/Berlin", QDateTime(QDate(2024, 12, 15), QTime(0, 0)), 24 * hour},
        MidnightCase{"LastMillisecond", "UTC", QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)), 1},
        MidnightCase{"LeapDay", "UTC", QDateTime(QDate(2024, 2, 28), QTime(12, 0)), 12 * hour},
        // A day of 23 hours: clocks go forward at 02:00.
        MidnightCase{"SpringForward", "America/New_York", QDateTime(QDate(2024, 3, 10), QTime(0, 0)), 23 * hour},
        // A day of 25 hours.
        MidnightCase{"FallBack", "America/New_York", QDateTime(QDate(2024, 11, 3), QTime(0, 0)), 25 * hour},
        // No 00:00 on 2022-09-11 in Chile: the day starts at 01:00, one real hour after 23:00.
        MidnightCase{"MidnightSkipped", "America/Santiago", QDateTime(QDate(2022, 9, 10), QTime(23, 0)), 1 * hour}),
    caseName<MidnightCase>);

TEST(ClockJump, AMinuteOrMoreCounts)
{
    EXPECT_FALSE(ClockRules::isJump(1000, 1000));
    EXPECT_FALSE(ClockRules::isJump(1000, 1000 + 59999)) << "a small correction";
    EXPECT_TRUE(ClockRules::isJump(1000, 1000 + 60000));
    EXPECT_TRUE(ClockRules::isJump(0, 8 * hour)) << "a night asleep";
    EXPECT_TRUE(ClockRules::isJump(0, -2 * hour)) << "the clock set back";
}

TEST(SingleInstanceTest, ALaterStartAsksTheRunningOneForItsSettings)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"kalendra"_s);
    SingleInstance running(path);
    ASSERT_TRUE(running.claim());
    QSignalSpy requests(&running, &SingleInstance::showSettingsRequested);

    SingleInstance later(path);
    EXPECT_FALSE(later.claim());
    EXPECT_TRUE(later.askRunningInstanceToShowSettings());
    EXPECT_TRUE(requests.wait(5000));
    EXPECT_EQ(requests.size(), 1);
}

TEST(SingleInstanceTest, NobodyAnswersWhenNothingRuns)
{
    QTemporaryDir folder;
    SingleInstance alone(folder.filePath(u"kalendra"_s));
    EXPECT_FALSE(alone.askRunningInstanceToShowSettings());
}

}  // namespace
