// Facts of the national calendars that ship with the program, through
// `--days FIRST LAST OUTPUT CALENDAR` on the shipped content alone.
#include "support/run_program.h"
#include "support/table_case.h"
#include "support/temp_home.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using kalendra_test::PrintTo;

struct NationalDay {
    const char *name;
    const char *calendar;
    const char *date;
    const char *titleHolds;  // a part of the day's name ("t")
    const char *rank;        // the day's rank label ("r")
    const char *image = nullptr;  // the painting ("img"); not checked when null
};

class NationalDays : public ::testing::TestWithParam<NationalDay> {};

TEST_P(NationalDays, ShippedCalendarKeepsTheDay)
{
    const NationalDay &c = GetParam();
    TempHome home;  // nothing downloaded
    const QString out = home.path() + u"/days.json"_s;
    const ProgramResult r = runKalendra({u"--days"_s, QString::fromLatin1(c.date), QString::fromLatin1(c.date), out,
                                         QString::fromLatin1(c.calendar)},
                                        home.environment() + QStringList{u"TZ=UTC"_s});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QByteArray()) << "the calendar is known and its file reads";
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject day = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String(c.date)).toObject();
    EXPECT_TRUE(day.value("t"_L1).toString().contains(QString::fromUtf8(c.titleHolds))) << day.value("t"_L1).toString().toStdString();
    EXPECT_EQ(day.value("r"_L1).toString(), QString::fromUtf8(c.rank)) << day.value("t"_L1).toString().toStdString();
    if (c.image) {
        EXPECT_EQ(day.value("img"_L1).toString(), QLatin1String(c.image));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NationalDays,
    ::testing::Values(
        NationalDay{"PatrickInIreland", "ireland", "2025-03-17", "Patrick", "Solemnity"},
        NationalDay{"PatrickNotInTheGeneralCalendar", "general", "2025-03-17", "Monday of the", "Lent"},
        // 17 March 2024 is a Sunday of Lent, which comes first: Saint Patrick moves to the Monday.
        NationalDay{"PatrickGivesWayToASundayOfLent", "ireland", "2024-03-17", "Fifth Sunday of Lent", "Sunday"},
        NationalDay{"PatrickMovedToTheMonday", "ireland", "2024-03-18", "Patrick", "Solemnity"},
        // In 2025, 23 April falls in the Easter octave.
        NationalDay{"GeorgeInEngland", "england", "2024-04-23", "George", "Solemnity"},
        NationalDay{"DavidInWales", "wales", "2025-03-01", "David", "Solemnity"},
        // National Marian days show a painting of Mary where the set has one that fits.
        NationalDay{"CzestochowaInPoland", "poland", "2025-08-26", "Częstochowa", "Solemnity",
                    "raphael_small_cowper_madonna.jpg"},
        NationalDay{"QueenOfPolandInPoland", "poland", "2025-05-03", "Queen of Poland", "Solemnity",
                    "fra_angelico_coronation_of_the_virgin_louvre.jpg"},
        NationalDay{"GuadalupeInMexico", "mexico", "2025-12-12", "Guadalupe", "Solemnity"},
        NationalDay{"HelpOfChristiansInAustralia", "australia", "2025-05-24", "Help of Christians", "Solemnity",
                    "raphael_madonna_of_foligno.jpg"},
        // 6 January 2024 is a Saturday: kept where Epiphany stays on its date,
        // the next day where it moves to the Sunday.
        NationalDay{"EpiphanyOnItsDateInIreland", "ireland", "2024-01-06", "Epiphany", "Solemnity"},
        NationalDay{"EpiphanyOnItsDateInPoland", "poland", "2024-01-06", "Epiphany", "Solemnity"},
        NationalDay{"EpiphanyOnSundayInCanada", "canada", "2024-01-07", "Epiphany", "Solemnity"},
        NationalDay{"NoEpiphanyOnTheSaturdayInCanada", "canada", "2024-01-06", "Christmas Weekday", "Christmas Time"}),
    caseName<NationalDay>);

TEST(NationalDays, UnknownCalendarIsTheGeneralOneWithALogLine)
{
    TempHome home;
    const QString general = home.path() + u"/general.json"_s;
    const QString unknown = home.path() + u"/unknown.json"_s;
    const QStringList env = home.environment() + QStringList{u"TZ=UTC"_s};
    ASSERT_EQ(runKalendra({u"--days"_s, u"2025-01-01"_s, u"2025-12-31"_s, general, u"general"_s}, env).exitCode, 0);
    const ProgramResult r = runKalendra({u"--days"_s, u"2025-01-01"_s, u"2025-12-31"_s, unknown, u"atlantis"_s}, env);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "kalendra: Velicor: calendar \"atlantis\" is unknown or cannot be read; using the General Roman "
                     "Calendar\n");
    QFile a(general), b(unknown);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), a.readAll());
}

}  // namespace
