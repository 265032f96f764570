/*
 * Tests how SaintData finds, reads and fingerprints its content files. Each name in dataFiles is
 * looked up on its own, in the downloaded content folder first when useDownloaded is set and
 * otherwise in the shipped resources. A downloaded copy that cannot be parsed gives way to the
 * shipped one. The stamp is the first eight hex digits of a SHA-256 over the bytes of the files in
 * use, in dataFiles order, followed by a "name\tsize\n" line for each shipped painting. reload
 * reads everything again and empties any table whose file fails.
 */
#include "content/saint_data.h"
#include "system/app_bundle.h"
#include "system/system_log.h"
#include "support/temp_home.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The two calendars differ in name, rank and lastYear, so every check can tell which copy was
// read.
const QByteArray shippedCalendar = R"({"names":{"s":"Shipped Day"},"calendars":{"us":{"2024-06-01":{"c":[["s","MEMORIAL"]]}}},"lastYear":2030})";
const QByteArray downloadedCalendar = R"({"names":{"d":"Downloaded Day"},"calendars":{"us":{"2024-06-01":{"c":[["d","FEAST"]]}}},"lastYear":2040})";

class SaintDataTest : public ::testing::Test {
protected:
    TempHome home;
    QStringList log;

    void SetUp() override
    {
        AppBundle::setResourcesFolderForTesting(home.path() + QStringLiteral("/shipped"));
        QDir().mkpath(home.path() + QStringLiteral("/shipped"));
        SystemLog::setSinkForTesting([this](const QString &line) { log.append(line); });
        SaintData::useDownloaded = true;
    }
    void TearDown() override
    {
        SystemLog::setSinkForTesting({});
        AppBundle::setResourcesFolderForTesting({});
        SaintData::useDownloaded = true;
    }
    void ship(const QString &name, const QByteArray &bytes) { home.write(QStringLiteral("shipped/") + name, bytes); }
    static QString dayName(const SaintData &store)
    {
        return store.dayInfo(QStringLiteral("2024-06-01"), QDateTime(QDate(2024, 6, 1), QTime(12, 0)), QStringLiteral("us")).fullName;
    }
};

TEST_F(SaintDataTest, NoContentAtAll)
{
    SaintData store;
    // No bytes are read, so the stamp is that of an empty digest. lastYearCovered is 0, only the
    // missing calendar.json is logged, and the day gets the default name.
    EXPECT_EQ(store.stamp(), QStringLiteral("e3b0c442"));
    EXPECT_EQ(store.lastYearCovered(), 0);
    EXPECT_TRUE(store.credits().isEmpty());
    EXPECT_EQ(log, QStringList{QStringLiteral("Velicor: could not read calendar.json")});
    EXPECT_EQ(dayName(store), QStringLiteral("Kalendra"));
}

TEST_F(SaintDataTest, DownloadedCopiesWinOnlyWhenAllowed)
{
    ship(QStringLiteral("calendar.json"), shippedCalendar);
    ship(QStringLiteral("images.json"), R"({"s":{"artist":"Shipped Artist"}})");
    home.writeContent(QStringLiteral("calendar.json"), downloadedCalendar);

    SaintData online;
    EXPECT_EQ(dayName(online), QStringLiteral("Downloaded Day"));
    EXPECT_EQ(online.lastYearCovered(), 2040);
    // Files are located one by one: the shipped images.json is still read.
    EXPECT_EQ(online.credits().value(QStringLiteral("s")).artist, QStringLiteral("Shipped Artist"));

    SaintData::useDownloaded = false;
    SaintData offline;
    EXPECT_EQ(dayName(offline), QStringLiteral("Shipped Day"));
    EXPECT_EQ(offline.lastYearCovered(), 2030);
    // The calendar bytes in use differ, so the stamps differ.
    EXPECT_NE(online.stamp(), offline.stamp());
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(SaintDataTest, StampIsTheDigestOfAllFilesInOrder)
{
    const QByteArray files[] = {shippedCalendar, R"({})", R"({"a":{"bio":"x"}})", R"({})", "a\tA\n"};
    QByteArray all;
    // File i of dataFiles is written with files[i] and appended to all, so the expected digest
    // covers the five files joined in dataFiles order.
    for (int i = 0; i < 5; ++i) {
        home.writeContent(SaintData::dataFiles()[i], files[i]);
        all += files[i];
    }
    SaintData store;
    // The stamp keeps only the first eight hex characters of the digest.
    EXPECT_EQ(store.stamp(), QString::fromLatin1(QCryptographicHash::hash(all, QCryptographicHash::Sha256).toHex().left(8)));
}

// The shipped paintings count in the stamp by name and size, so a build with
// other paintings draws new wallpapers; without any the stamp is that of the
// content files alone.
TEST_F(SaintDataTest, StampCountsTheShippedPaintings)
{
    ship(QStringLiteral("calendar.json"), shippedCalendar);
    SaintData::useDownloaded = false;
    // With no shipped paintings, the stamp is the digest of calendar.json alone.
    const QString contentOnly = QString::fromLatin1(QCryptographicHash::hash(shippedCalendar, QCryptographicHash::Sha256).toHex().left(8));
    EXPECT_EQ(SaintData().stamp(), contentOnly);

    ship(QStringLiteral("Saints/b.jpg"), QByteArray(2000, 'b'));
    ship(QStringLiteral("Saints/a.jpg"), QByteArray(1500, 'a'));
    const QString withTwo = SaintData().stamp();
    EXPECT_NE(withTwo, contentOnly);
    // Painting lines are sorted by name, so a.jpg comes before b.jpg even though b.jpg was shipped
    // first. Each line is name, tab, byte size.
    EXPECT_EQ(withTwo, QString::fromLatin1(QCryptographicHash::hash(shippedCalendar + "a.jpg\t1500\nb.jpg\t2000\n",
                                                                     QCryptographicHash::Sha256).toHex().left(8)));

    // The same name with a new size changes the stamp, and so does removing a painting.
    ship(QStringLiteral("Saints/a.jpg"), QByteArray(1600, 'a'));  // another copy of the same painting
    const QString replaced = SaintData().stamp();
    EXPECT_NE(replaced, withTwo);
    QFile::remove(home.path() + QStringLiteral("/shipped/Saints/b.jpg"));
    EXPECT_NE(SaintData().stamp(), replaced);
    // Downloaded paintings are not shipped ones: they never change the stamp.
    home.write(QDir(home.path()).relativeFilePath(home.contentFolder() + QStringLiteral("/img/c.jpg")), QByteArray(3000, 'c'));
    SaintData::useDownloaded = true;
    const QString online = SaintData().stamp();
    QFile::remove(home.contentFolder() + QStringLiteral("/img/c.jpg"));
    EXPECT_EQ(SaintData().stamp(), online);
}

TEST_F(SaintDataTest, ReloadEmptiesTablesWhoseFilesFail)
{
    home.writeContent(QStringLiteral("calendar.json"), downloadedCalendar);
    home.writeContent(QStringLiteral("bios.json"), R"({"d":{"years":"1900–1950","bio":"B"}})");
    home.writeContent(QStringLiteral("images.json"), R"({"d":{}})");
    SaintData store;
    EXPECT_EQ(dayName(store), QStringLiteral("Downloaded Day"));
    EXPECT_EQ(store.dayInfo(QStringLiteral("2024-06-01"), QDateTime::currentDateTime(), QStringLiteral("us")).bio,
              QStringLiteral("B"));
    const QString oldStamp = store.stamp();

    // A bios.json with a number inside, and a calendar.json cut off.
    home.writeContent(QStringLiteral("bios.json"), R"({"d":{"years":1900}})");
    home.writeContent(QStringLiteral("calendar.json"), "{\"names\":");
    store.reload();
    // Only the unreadable calendar.json is logged; the bios.json with a number for years fails
    // without a log line.
    EXPECT_EQ(log, QStringList{QStringLiteral("Velicor: could not read calendar.json")});
    EXPECT_EQ(store.lastYearCovered(), 2040);  // kept from the last good read
    EXPECT_EQ(dayName(store), QStringLiteral("Kalendra"));
    EXPECT_NE(store.stamp(), oldStamp);
    EXPECT_EQ(store.credits().size(), 1);
    // images.json still reads, so its one credit remains, and key d gives the single picture file
    // d.jpg.
    EXPECT_EQ(store.allPictureFiles(), QSet<QString>{QStringLiteral("d.jpg")});
}

TEST_F(SaintDataTest, ADownloadedCopyThatCannotBeUsedGivesWayToTheShippedOne)
{
    ship(QStringLiteral("calendar.json"), shippedCalendar);
    const QByteArray shippedImages = R"({"s":{"artist":"Shipped Artist"}})";
    ship(QStringLiteral("images.json"), shippedImages);
    const QByteArray shippedBios = R"({"s":{"bio":"Shipped life"}})";
    ship(QStringLiteral("bios.json"), shippedBios);
    ship(QStringLiteral("sources.tsv"), "s\tShipped article\n");
    struct Case { const char *file; QByteArray downloaded; };
    // Each downloaded file here is expected to be refused: a cut-off or empty calendar, a calendar
    // table that is an array, an images file that is an array or holds a non-object entry, a bios
    // file with a number or with no entries, and an HTML page in place of sources.tsv.
    const Case cases[] = {
        {"calendar.json", "{\"names\":"},
        {"calendar.json", "{}"},
        {"calendar.json", R"({"calendars":{"us":[]}})"},
        {"images.json", "[]"},
        {"images.json", R"({"s":{"artist":"Downloaded"},"x":1})"},
        {"bios.json", R"({"s":{"years":1900}})"},
        {"bios.json", "{}"},
        {"sources.tsv", "<html>Not found</html>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.downloaded.toStdString());
        // All downloaded files are removed each round, so only this case's file is downloaded.
        for (const QString &name : SaintData::dataFiles())
            QFile::remove(home.contentFolder() + u'/' + name);
        home.writeContent(QString::fromLatin1(c.file), c.downloaded);
        log.clear();
        const SaintData store;
        EXPECT_EQ(dayName(store), QStringLiteral("Shipped Day"));
        EXPECT_EQ(store.lastYearCovered(), 2030);
        EXPECT_EQ(store.credits().value(QStringLiteral("s")).artist, QStringLiteral("Shipped Artist"));
        const DayInfo day = store.dayInfo(QStringLiteral("2024-06-01"), QDateTime(QDate(2024, 6, 1), QTime(12, 0)),
                                          QStringLiteral("us"));
        EXPECT_EQ(day.bio, QStringLiteral("Shipped life"));
        EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
        // The stamp is that of the files in use.
        const QByteArray inUse = shippedCalendar + shippedImages + shippedBios + "s\tShipped article\n";
        EXPECT_EQ(store.stamp(),
                  QString::fromLatin1(QCryptographicHash::hash(inUse, QCryptographicHash::Sha256).toHex().left(8)));
    }
}

TEST_F(SaintDataTest, ACalendarWithAnEscapedHighByteIsRead)
{
    // The name holds a backslash before a raw E9 byte, and the store is expected to read it as
    // U+00E9 and not refuse the file.
    home.writeContent(QStringLiteral("calendar.json"),
                      "{\"names\":{\"d\":\"Caf\\\xE9 Day\"},\"calendars\":{\"us\":{\"2024-06-01\":{\"c\":[[\"d\",\"FEAST\"]]}}}}");
    const SaintData store;
    EXPECT_EQ(dayName(store), QStringLiteral("Caf\u00e9 Day"));
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
}

TEST_F(SaintDataTest, EmptyAndUnreadableFilesNeverCrash)
{
    for (const QString &name : SaintData::dataFiles())
        home.writeContent(name, QByteArray());
    SaintData store;
    // Exactly one log line is expected although every file is empty.
    EXPECT_EQ(store.stamp(), QStringLiteral("e3b0c442"));  // empty files add no bytes
    EXPECT_EQ(log.size(), 1);
    // A folder in place of a file is not a content file.
    QDir().mkpath(home.contentFolder() + QStringLiteral("/images.json.d"));
    SaintData again;
    // The folder yields no credits.
    EXPECT_EQ(again.credits().size(), 0);
}

}  // namespace
