// The calendar argument of the command-line modes, run through the built
// executable: --calendars, and --days in each kind of calendar.
#include "support/gzip_bytes.h"
#include "support/run_program.h"
#include "support/table_case.h"
#include "support/temp_home.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using kalendra_test::PrintTo;

// Two days in each table; Ireland has its own 17 March and a name of its own.
const QByteArray calendar = R"({"names":{"gen_a":"General A","gen_b":"General B","us_a":"US A","us_b":"US B"},
  "calendars":{"general":{"2024-03-16":{"s":"LENT","c":[["gen_a","WEEKDAY"]]},"2024-03-17":{"s":"LENT","c":[["gen_b","SUNDAY"]]}},
               "us":{"2024-03-16":{"s":"LENT","c":[["us_a","WEEKDAY"]]},"2024-03-17":{"s":"LENT","c":[["us_b","SUNDAY"]]}}},
  "national":{"gondor":"Gondor","ireland":"Ireland","new-zealand":"New Zealand","atlantis":"Atlantis"},"lastYear":2050})";
const QByteArray ireland = gzipBytes(
    R"({"id":"ireland","name":"Ireland","base":"general","lastYear":2050,"names":{"patrick":"Saint Patrick, Bishop"},)"
    R"("days":{"2024-03-17":{"s":"LENT","c":[["patrick","SOLEMNITY"]]}}})");

class CalendarCommands : public ::testing::Test {
protected:
    TempHome home;

    void SetUp() override
    {
        home.writeContent(u"calendar.json"_s, calendar);
        home.writeContent(u"calendars/ireland.json.gz"_s, ireland);
        // Atlantis is in the index but its file is damaged; Gondor has none.
        // (Neither ships with the program, which would stand in for them.)
        home.writeContent(u"calendars/atlantis.json.gz"_s, ireland.left(20));
    }
    QStringList env() const { return home.environment() + QStringList{u"TZ=UTC"_s}; }
};

TEST_F(CalendarCommands, CalendarsListsIdsAndNamesInTheOrderOffered)
{
    const ProgramResult r = runKalendra({u"--calendars"_s}, env());
    ASSERT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "general\tGeneral Roman Calendar\nus\tUnited States\natlantis\tAtlantis\ngondor\tGondor\n"
                     "ireland\tIreland\nnew-zealand\tNew Zealand\n");
    EXPECT_EQ(r.err, QByteArray());
}

TEST(CalendarsCommand, WithoutAnIndexOnlyTheTwoTables)
{
    TempHome home;
    home.writeContent(u"calendar.json"_s, R"({"calendars":{"us":{"2024-01-01":{"s":"X","c":[["a","FEAST"]]}}}})");
    const ProgramResult r = runKalendra({u"--calendars"_s}, home.environment());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "general\tGeneral Roman Calendar\nus\tUnited States\n");
}

struct DaysCase {
    const char *name;
    QStringList calendarArgument;  // after the output path
    const char *march16;
    const char *march17;
    const char *logged;  // the id named in a log line on standard error, or nullptr
};

class DaysInCalendar : public CalendarCommands, public ::testing::WithParamInterface<DaysCase> {};

TEST_P(DaysInCalendar, ListsTheDaysOfTheCalendarGiven)
{
    const DaysCase &c = GetParam();
    const QString out = home.path() + u"/days.json"_s;
    const ProgramResult r =
        runKalendra(QStringList{u"--days"_s, u"2024-03-16"_s, u"2024-03-17"_s, out} + c.calendarArgument, env());
    ASSERT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QByteArray());
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject days = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(days.value("2024-03-16"_L1).toObject().value("t"_L1).toString(), QString::fromUtf8(c.march16));
    EXPECT_EQ(days.value("2024-03-17"_L1).toObject().value("t"_L1).toString(), QString::fromUtf8(c.march17));
    if (c.logged) {
        EXPECT_EQ(r.err, "kalendra: Velicor: calendar \"" + QByteArray(c.logged)
                             + "\" is unknown or cannot be read; using the General Roman Calendar\n");
    } else {
        EXPECT_EQ(r.err, QByteArray());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DaysInCalendar,
    ::testing::Values(DaysCase{"NoArgumentIsUs", {}, "US A", "US B", nullptr},
                      DaysCase{"Us", {u"us"_s}, "US A", "US B", nullptr},
                      DaysCase{"General", {u"general"_s}, "General A", "General B", nullptr},
                      DaysCase{"National", {u"ireland"_s}, "General A", "Saint Patrick, Bishop", nullptr},
                      DaysCase{"NationalWithoutFile", {u"gondor"_s}, "General A", "General B", "gondor"},
                      DaysCase{"NationalWithDamagedFile", {u"atlantis"_s}, "General A", "General B", "atlantis"},
                      DaysCase{"UnknownId", {u"narnia"_s}, "General A", "General B", "narnia"},
                      DaysCase{"NotAnId", {u"Ireland"_s}, "General A", "General B", "Ireland"},
                      DaysCase{"PathLike", {u"../calendars/ireland"_s}, "General A", "General B", "../calendars/ireland"}),
    caseName<DaysCase>);

// The listings of the shipped content in the two calendars it always had, over
// the whole range, are those the program wrote before it knew national
// calendars (SHA-256 of the files written by that build). A change to the
// shipped general or us content changes them on purpose, and them alone.
struct ShippedCase {
    const char *name;
    QStringList calendarArgument;
    const char *sha256;
};

class ShippedListing : public ::testing::TestWithParam<ShippedCase> {};

TEST_P(ShippedListing, UnchangedByteForByte)
{
    TempHome home;  // nothing downloaded: the shipped content alone
    const QString out = home.path() + u"/days.json"_s;
    const ProgramResult r = runKalendra(
        QStringList{u"--days"_s, u"2020-01-01"_s, u"2050-12-31"_s, out} + GetParam().calendarArgument,
        home.environment() + QStringList{u"TZ=UTC"_s});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex(), GetParam().sha256);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShippedListing,
    ::testing::Values(ShippedCase{"Default", {}, "cfa923a77723aaa03204e92ac283be66506a70cb9af80fe3dfa8efbbd832c82c"},
                      ShippedCase{"Us", {u"us"_s}, "cfa923a77723aaa03204e92ac283be66506a70cb9af80fe3dfa8efbbd832c82c"},
                      ShippedCase{"General", {u"general"_s}, "ce0990b07a85594722ea2ce87f97eb08eaa758095616af61248c25bac7dd206c"}),
    caseName<ShippedCase>);

}  // namespace
