/*
 * Runs the program's --days mode against a small content set and checks the JSON file it writes.
 * Before each test, SetUp writes five content files into a fresh temporary home. listing() then
 * runs the program with that home's environment plus a TZ value, checks that it did not crash, its
 * exit status and that stdout is empty, and returns the output file's bytes. The tests check exact
 * bytes, parsed day records, one key per local date in several zones, and the failures for bad
 * dates and unwritable outputs.
 */
#include "support/run_program.h"
#include "support/temp_home.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// A small content set: a few named days with a painting, a biography and an art note.
const QByteArray calendar = R"({"names":{
    "christmas":"The Nativity of the Lord",
    "stephen":"Saint Stephen, the First Martyr",
    "lent_weekday":"Friday of the Fourth Week of Lent",
    "joseph":"Saint Joseph, Spouse of the Blessed Virgin Mary"},
  "calendars":{"us":{
    "2023-12-25":{"s":"CHRISTMAS_TIME","c":[["christmas","SOLEMNITY"]]},
    "2023-12-26":{"s":"CHRISTMAS_TIME","c":[["stephen","FEAST"]]},
    "2024-03-15":{"s":"LENT","c":[["lent_weekday","WEEKDAY"],["louise","OPTIONAL_MEMORIAL",1]]},
    "2024-03-19":{"s":"LENT","c":[["joseph","SOLEMNITY"]]}},
   "general":{}},
  "lastYear":2024})";
// The "stephen" image path climbs out of the folder with "../". The expected 2023-12-26 record
// carries no "img" key, so this entry never reaches the listing.
const QByteArray images = R"({"christmas":{"artist":"Giotto","file":"nativity.jpg"},"stephen":{"file":"../escape.jpg"}})";
// Fills the "b" and "y" keys of the 2023-12-26 record. The first test compares raw bytes, so the
// non-ASCII dash must come through unchanged.
const QByteArray bios = R"({"stephen":{"years":"died c. 36","bio":"Deacon in Jerusalem/Judea, stoned — the first martyr."}})";
// Becomes the "a" key of the 2023-12-25 record.
const QByteArray art = R"({"christmas":{"text":"Fresco in Padua."}})";

class DaysCommand : public ::testing::Test {
protected:
    // Each test gets its own home, and its environment() goes to every run, so the program reads
    // only the content written in SetUp.
    TempHome home;

    void SetUp() override
    {
        // The home is new for each test, so all five files are written again every time.
        home.writeContent(QStringLiteral("calendar.json"), calendar);
        home.writeContent(QStringLiteral("images.json"), images);
        home.writeContent(QStringLiteral("bios.json"), bios);
        home.writeContent(QStringLiteral("art.json"), art);
        home.writeContent(QStringLiteral("sources.tsv"), "christmas\tChristmas\n");
    }

    // TZ is appended after the home's entries, so in OneEntryPerLocalDayInEveryZone the zone is
    // the only thing that changes between runs.
    QStringList env(const QByteArray &tz) const
    {
        QStringList e = home.environment();
        e.append(QStringLiteral("TZ=") + QString::fromLatin1(tz));
        return e;
    }
    // Runs --days and returns the raw bytes written (empty when no file).
    QByteArray listing(const QString &first, const QString &last, int expectedStatus = 0, const QByteArray &tz = "UTC")
    {
        const QString out = home.path() + QStringLiteral("/listing.json");
        // Without this removal, a run that writes nothing would hand back the previous case's file
        // instead of an empty array.
        QFile::remove(out);
        const ProgramResult r = runKalendra({QStringLiteral("--days"), first, last, out}, env(tz));
        EXPECT_FALSE(r.crashed);
        EXPECT_EQ(r.exitCode, expectedStatus) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        QFile f(out);
        // A missing output gives an empty QByteArray. That is how failed runs differ from an empty
        // range, which writes "{}".
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(DaysCommand, WritesCompactSortedJsonWithTheDayRecords)
{
    const QByteArray bytes = listing(QStringLiteral("2023-12-25"), QStringLiteral("2023-12-26"));
    // The listing has no whitespace and sorts keys at both levels. Record keys come out
    // alphabetically (a, by, c, img, r, t). Ranks become "Solemnity" and "Feast", and the colours
    // are white and red.
    EXPECT_EQ(bytes,
              QByteArray(R"({"2023-12-25":{"a":"Fresco in Padua.","by":"Giotto","c":"white","img":"nativity.jpg",)"
                         R"("r":"Solemnity","t":"The Nativity of the Lord"},)"
                         R"("2023-12-26":{"b":"Deacon in Jerusalem/Judea, stoned — the first martyr.","c":"red",)"
                         R"("r":"Feast","t":"Saint Stephen, the First Martyr","y":"died c. 36"}})"));
}

TEST_F(DaysCommand, CommemorationAndFallbackDays)
{
    // 2024-03-15 has a second celebration, "louise", which has no entry in "names". 2024-03-16 is
    // not in the calendar at all.
    const QJsonObject days = QJsonDocument::fromJson(listing(QStringLiteral("2024-03-15"), QStringLiteral("2024-03-16"))).object();
    EXPECT_EQ(days[QStringLiteral("2024-03-15")][QStringLiteral("m")].toString(), QStringLiteral("Commemoration of Louise"));
    EXPECT_EQ(days[QStringLiteral("2024-03-15")][QStringLiteral("c")].toString(), QStringLiteral("violet"));
    const QJsonObject fallback = days[QStringLiteral("2024-03-16")].toObject();
    // The fallback record equals exactly these three keys, so it carries no image, biography or
    // art note, and "r" is an empty string.
    EXPECT_EQ(fallback, QJsonObject({{QStringLiteral("t"), QStringLiteral("Kalendra")},
                                     {QStringLiteral("r"), QString()},
                                     {QStringLiteral("c"), QStringLiteral("white")}}));
}

TEST_F(DaysCommand, OneEntryPerLocalDayInEveryZone)
{
    // first and last are both included, so {"2023-12-30", "2024-01-02", 4} covers 30, 31, 1 and 2.
    struct Range { const char *first, *last; int days; };
    const Range ranges[] = {
        {"2023-12-30", "2024-01-02", 4},   // year end
        {"2024-02-27", "2024-03-01", 4},   // leap day
        {"2023-02-27", "2023-03-01", 3},
        {"2024-03-09", "2024-03-11", 3},   // spring forward in America
        {"2024-10-26", "2024-11-04", 10},  // fall back in Europe and America
        {"2018-11-03", "2018-11-05", 3},   // midnight skipped in Brazil
        {"2024-06-01", "2024-06-01", 1},
    };
    // Every range runs in every zone. The keys must stay consecutive calendar dates, so a skipped
    // midnight or a repeated hour may neither drop nor double a day.
    for (const QByteArray tz : {"UTC", "America/New_York", "Europe/London", "America/Sao_Paulo", "Pacific/Kiritimati",
                                "Pacific/Pago_Pago", "Australia/Lord_Howe"}) {
        for (const Range &range : ranges) {
            const QJsonObject days = QJsonDocument::fromJson(
                listing(QString::fromLatin1(range.first), QString::fromLatin1(range.last), 0, tz)).object();
            // ASSERT_EQ ends the test at the first wrong count, before the key walk below piles up
            // follow-on failures.
            ASSERT_EQ(days.size(), range.days) << range.first << " in " << tz.constData();
            QDate expected = QDate::fromString(QString::fromLatin1(range.first), Qt::ISODate);
            // keys() comes back sorted, and ISO dates sort in day order. Stepping expected one day
            // per key therefore checks both the first date and that there are no gaps.
            for (const QString &key : days.keys()) {
                EXPECT_EQ(key, expected.toString(Qt::ISODate)) << tz.constData();
                expected = expected.addDays(1);
            }
        }
    }
}

TEST_F(DaysCommand, BadKeysEmptyRangesAndUnwritableOutput)
{
    // A first date after the last is not an error: the status is 0 and an empty object is written.
    EXPECT_EQ(listing(QStringLiteral("2024-03-02"), QStringLiteral("2024-03-01")), QByteArray("{}"));
    // 30 February does not exist, so the run fails with status 1 and writes no file.
    EXPECT_EQ(listing(QStringLiteral("2024-02-30"), QStringLiteral("2024-03-01"), 1), QByteArray());
    EXPECT_EQ(listing(QStringLiteral("2024-03-01"), QStringLiteral("tomorrow"), 1), QByteArray());
    EXPECT_EQ(listing(QString(), QStringLiteral("2024-03-01"), 1), QByteArray());

    // An output that cannot be written is a failure, told in one line.
    const QString missing = home.path() + QStringLiteral("/missing/folder/out.json");
    // Two unwritable targets: a path under folders that do not exist, and the home folder itself,
    // which is a directory.
    for (const QString &out : {missing, home.path()}) {
        const ProgramResult r = runKalendra({QStringLiteral("--days"), QStringLiteral("2024-03-01"),
                                             QStringLiteral("2024-03-01"), out},
                                            env("UTC"));
        EXPECT_EQ(r.exitCode, 1) << out.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        // The message must appear exactly once, which keeps the failure to a single line.
        EXPECT_EQ(r.err.count("Could not write "), 1) << r.err.toStdString();
        // The line names the output path followed by ": ".
        EXPECT_TRUE(r.err.contains("Could not write " + out.toUtf8() + ": ")) << r.err.toStdString();
    }
    // A failed write does not create the missing folders.
    EXPECT_FALSE(QFile::exists(missing));
}

}  // namespace
