// The system clock: the machine's instant, in a zone read from the system.
#include "system/clock.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemClock, FollowsTheSystemZoneOnlyWhenReloaded)
{
    ScopedTimeZone first("Asia/Tokyo");
    SystemClock clock;
    EXPECT_EQ(clock.timeZone().id(), QByteArray("Asia/Tokyo"));
    EXPECT_EQ(clock.now().timeZone().id(), QByteArray("Asia/Tokyo"));
    EXPECT_FALSE(clock.reloadTimeZone());

    ScopedTimeZone second("America/Chicago");
    EXPECT_EQ(clock.timeZone().id(), QByteArray("Asia/Tokyo")) << "kept until reloaded";
    EXPECT_TRUE(clock.reloadTimeZone());
    EXPECT_EQ(clock.timeZone().id(), QByteArray("America/Chicago"));
    EXPECT_EQ(clock.now().timeZone().id(), QByteArray("America/Chicago"));
    EXPECT_FALSE(clock.reloadTimeZone());
}

TEST(SystemClock, NowIsTheMachinesInstant)
{
    const SystemClock clock;
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 now = clock.now().toMSecsSinceEpoch();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

}  // namespace
