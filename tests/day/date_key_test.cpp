/*
 * Checks the conversion between yyyy-MM-dd day keys and instants. Parsing is strict, a key parses
 * to the first instant of that day, and formatting returns the same key in every zone tried.
 * Formatting uses the process zone, or an explicit zone when one is passed. ScopedTimeZone fixes
 * the process zone for each scope, so results do not depend on the machine's zone. The last two
 * tests check colour names and the day record's focus point and long date string.
 */
#include "day/date_key.h"
#include "day/day_info.h"
#include "support/table_case.h"
#include "support/temp_home.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using kalendra_test::PrintTo;

TEST(DateKey, RejectsTextThatIsNotADay)
{
    // Refused: unpadded fields, a two-digit year, other separators, impossible days (30 February,
    // 29 February outside a leap year, month 13, month or day 0), surrounding spaces, full-width
    // digits, letters and a trailing time.
    for (const char *text : {"", "2024-1-05", "2024-01-5", "24-01-05", "2024/01/05", "2024-02-30", "2023-02-29",
                             "2024-13-01", "2024-00-10", "2024-01-00", " 2024-01-05", "2024-01-05 ",
                             "２０２４-01-05", "abcd-ef-gh", "2024-01-05T00:00"})
        EXPECT_FALSE(DateKey::date(QString::fromUtf8(text)).has_value()) << text;
}

TEST(DateKey, RoundTripsInEveryZone)
{
    // The zones span large positive and negative offsets, half-hour offsets and daylight shifts in
    // both hemispheres. The keys add a leap day, daylight-transition days and the years 1 and
    // 9999.
    const QByteArray zones[] = {"UTC", "America/New_York", "Pacific/Kiritimati", "Pacific/Pago_Pago",
                                "Australia/Lord_Howe", "America/Sao_Paulo", "Asia/Tehran"};
    const char *keys[] = {"2024-02-29", "2024-03-10", "2024-11-03", "2023-12-31", "2024-01-01",
                          "2018-11-04", "2050-12-31", "2020-03-29", "0001-01-01", "9999-12-31"};
    for (const QByteArray &zone : zones) {
        ScopedTimeZone tz(zone);
        for (const char *key : keys) {
            const auto instant = DateKey::date(QString::fromUtf8(key));
            ASSERT_TRUE(instant.has_value()) << key << " in " << zone.constData();
            // A key must survive parse then format even in a zone where its day does not start at
            // midnight.
            EXPECT_EQ(DateKey::key(*instant), QString::fromUtf8(key)) << zone.constData();
        }
    }
}

TEST(DateKey, StartOfDayWhenMidnightIsSkipped)
{
    // Brazil moved its clocks forward at midnight on 4 November 2018: the day
    // starts at 01:00 and still has its own key.
    ScopedTimeZone tz("America/Sao_Paulo");
    const auto instant = DateKey::date(QStringLiteral("2018-11-04"));
    ASSERT_TRUE(instant.has_value());
    // The day's start is its first existing instant, so parsing gives 01:00 rather than failing or
    // moving into the previous day.
    EXPECT_EQ(instant->time(), QTime(1, 0));
    EXPECT_EQ(DateKey::key(*instant), QStringLiteral("2018-11-04"));
}

TEST(DateKey, KeyIsTheLocalDay)
{
    ScopedTimeZone tz("America/Los_Angeles");
    // 2024-03-10 06:30 UTC is still 9 March in California.
    const QDateTime utc(QDate(2024, 3, 10), QTime(6, 30), QTimeZone::utc());
    // The one-argument key uses the process zone. Daylight time starts later that morning, so the
    // offset is still UTC−8 and 06:30 UTC is 22:30 on the 9th.
    EXPECT_EQ(DateKey::key(utc), QStringLiteral("2024-03-09"));
}

// An instant's day in an explicit zone, whatever the process's own zone says
// (it is set far from all of them).
struct ZoneCase {
    const char *name;
    const char *zone;
    QDateTime instant;
    const char *key;
};

class KeyInZone : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(KeyInZone, CountsTheDayInTheZoneGiven)
{
    const ZoneCase &c = GetParam();
    // The process zone is put at UTC+14 so that any use of it in place of the zone passed in would
    // shift the day and fail.
    ScopedTimeZone process("Pacific/Kiritimati");
    const QTimeZone zone(c.zone);
    ASSERT_TRUE(zone.isValid()) << c.zone;
    EXPECT_EQ(DateKey::key(c.instant, zone), QString::fromLatin1(c.key));
}

// Builds the UTC instants for the table below; seconds default to 0.
QDateTime utc(int y, int m, int d, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hour, minute, second), Qt::UTC);
}

// Each pair sits one second either side of a local midnight, at offsets of +1 in Berlin, −6 in
// Chicago, +5:30, +14, −11 and a skipped midnight. In the last row, 15:30 in Tokyo is 06:30 UTC,
// 22:30 on the 9th in Los Angeles, so the instant's own zone must not decide the day.
INSTANTIATE_TEST_SUITE_P(
    NearMidnight, KeyInZone,
    ::testing::Values(
        ZoneCase{"UtcLastSecond", "UTC", utc(2024, 12, 31, 23, 59, 59), "2024-12-31"},
        ZoneCase{"UtcFirstSecond", "UTC", utc(2025, 1, 1, 0, 0, 0), "2025-01-01"},
        ZoneCase{"BerlinJustAfterMidnight", "Europe/Berlin", utc(2024, 12, 31, 23, 0, 0), "2025-01-01"},
        ZoneCase{"BerlinJustBeforeMidnight", "Europe/Berlin", utc(2024, 12, 31, 22, 59, 59), "2024-12-31"},
        ZoneCase{"ChicagoStillYesterday", "America/Chicago", utc(2024, 3, 10, 5, 59, 59), "2024-03-09"},
        ZoneCase{"ChicagoMidnight", "America/Chicago", utc(2024, 3, 10, 6, 0, 0), "2024-03-10"},
        ZoneCase{"KolkataHalfHour", "Asia/Kolkata", utc(2024, 6, 30, 18, 30, 0), "2024-07-01"},
        ZoneCase{"KolkataHalfHourBefore", "Asia/Kolkata", utc(2024, 6, 30, 18, 29, 59), "2024-06-30"},
        ZoneCase{"KiribatiAhead", "Pacific/Kiritimati", utc(2024, 6, 30, 10, 0, 0), "2024-07-01"},
        ZoneCase{"PagoPagoBehind", "Pacific/Pago_Pago", utc(2024, 7, 1, 10, 0, 0), "2024-06-30"},
        // No 00:00 on 4 November 2018 in São Paulo: 02:59:59 UTC is 23:59:59 on
        // the 3rd, the next second is 01:00 on the 4th.
        ZoneCase{"SaoPauloBeforeSkippedMidnight", "America/Sao_Paulo", utc(2018, 11, 4, 2, 59, 59), "2018-11-03"},
        ZoneCase{"SaoPauloAfterSkippedMidnight", "America/Sao_Paulo", utc(2018, 11, 4, 3, 0, 0), "2018-11-04"},
        // The same instant seen from a zone given as a local time elsewhere.
        ZoneCase{"TokyoInstantInLosAngeles", "America/Los_Angeles",
                 QDateTime(QDate(2024, 3, 10), QTime(15, 30), QTimeZone("Asia/Tokyo")), "2024-03-09"}),
    caseName<ZoneCase>);

TEST(DateKey, StartOfASkippedDayIsThatDayInItsZone)
{
    // Santiago skipped 00:00 on 11 September 2022; the day starts at 01:00.
    const QTimeZone santiago("America/Santiago");
    // startOfDay gives 01:00, the first instant that exists. One millisecond earlier is
    // 23:59:59.999 on the previous day in the same zone.
    const QDateTime start = QDate(2022, 9, 11).startOfDay(santiago);
    EXPECT_EQ(start.time(), QTime(1, 0));
    EXPECT_EQ(DateKey::key(start, santiago), QStringLiteral("2022-09-11"));
    EXPECT_EQ(DateKey::key(start.addMSecs(-1), santiago), QStringLiteral("2022-09-10"));
}

TEST(DayRecords, ColourRawValuesAndFocusAndDateString)
{
    // Colour names match only the exact lower-case raw values, and each enumerator round-trips
    // through rawValue.
    EXPECT_EQ(liturgicalColor(QStringLiteral("rose")), LiturgicalColor::rose);
    EXPECT_FALSE(liturgicalColor(QStringLiteral("Rose")).has_value());
    EXPECT_FALSE(liturgicalColor(QStringLiteral("purple")).has_value());
    for (LiturgicalColor c : {LiturgicalColor::white, LiturgicalColor::red, LiturgicalColor::green,
                              LiturgicalColor::violet, LiturgicalColor::rose})
        EXPECT_EQ(liturgicalColor(rawValue(c)), c);

    ScopedTimeZone tz("Europe/Rome");
    DayInfo info;
    // Local midnight in the Rome zone set above, so dateString shows that same day.
    info.date = QDateTime(QDate(2022, 12, 25), QTime(0, 0), Qt::LocalTime);
    // Without a credit the focus is centred horizontally and 40% down; a credit's focus replaces
    // it.
    EXPECT_DOUBLE_EQ(info.focus().x, 0.5);
    EXPECT_DOUBLE_EQ(info.focus().y, 0.4);
    EXPECT_EQ(info.dateString(), QStringLiteral("Sunday, December 25, 2022"));
    info.credit = ImageCredit{};
    info.credit->focus = {0.25, 0.75};
    EXPECT_DOUBLE_EQ(info.focus().x, 0.25);
    EXPECT_DOUBLE_EQ(info.focus().y, 0.75);
}

TEST(DayRecords, DateStringIsTheDayOfTheZoneTheInstantCarries)
{
    // Early on Christmas morning in Tokyo is still Christmas Eve in Rome, the
    // process's zone: the record's own zone decides.
    ScopedTimeZone tz("Europe/Rome");
    DayInfo info;
    // 00:30 in Tokyo is 16:30 on the 24th in Rome, so expecting the 25th shows that dateString
    // uses the zone stored in the date.
    info.date = QDateTime(QDate(2022, 12, 25), QTime(0, 30), QTimeZone("Asia/Tokyo"));
    EXPECT_EQ(info.dateString(), QStringLiteral("Sunday, December 25, 2022"));
}

}  // namespace
