// Checks on the content files that ship with the program (data/content, copied
// into the application folder's Contents/Resources by the build).

#include "content/saint_data.h"
#include "system/app_bundle.h"
#include "support/run_program.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Tests the content files that ship beside the executable in two ways. It reads calendar.json,
// images.json, art.json, bios.json and sources.tsv straight from the Resources folder and checks
// their shape and cross-references. It also runs the content store, or the program's --days
// export, over those files and checks what they report for chosen days. The helpers shipped and
// shippedObject locate and parse the files, saintIds reads the source list of saint ids that
// biographies and articles must cover, and dayListing runs the export into a temporary home and
// parses it. ShippedCalendar parses calendar.json once and shares it between its two tests, while
// one content store test sets two static switches and resets them at its end.
const QDate firstDay(2020, 1, 1);
// Both bounds are inclusive: the range spans 31 years, 8 of them leap, so firstDay.daysTo(lastDay)
// + 1 is 11323, the count that tables and the full listing are compared against.
const QDate lastDay(2050, 12, 31);

// Derives the resources folder from the executable's path: take the executable's directory, append
// ../Resources, and normalise with cleanPath. An executable in X/Contents/MacOS therefore gives
// X/Contents/Resources.
QString shippedFolder()
{
    QDir bin = QFileInfo(QStringLiteral(KALENDRA_EXECUTABLE)).dir();
    return QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../Resources")));
}

// Returns the whole file under the resources folder, or an empty array when it cannot be opened,
// so a missing file surfaces in the caller's checks.
QByteArray shipped(const QString &name)
{
    QFile f(shippedFolder() + QLatin1Char('/') + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
// void. On failure it still returns, here an empty object, so later lookups read as empty values
// and fail their own checks; a missing file arrives as empty bytes, which is never an object.
QJsonObject shippedObject(const QString &name)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(shipped(name), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << name.toStdString() << ": " << error.errorString().toStdString();
    EXPECT_TRUE(doc.isObject()) << name.toStdString();
    return doc.object();
}

// Reads the list from the source tree, not the shipped copy. Everything from the first '#' on is
// dropped and the rest trimmed, so 'abc  # note' gives 'abc', and blank or comment-only lines,
// including the empty piece after a final newline, are skipped; repeated ids collapse in the set.
QSet<QString> saintIds()
{
    QFile f(QStringLiteral(KALENDRA_SOURCE_DIR "/data/sources/saints.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QSet<QString> ids;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).section(QLatin1Char('#'), 0, 0).trimmed();
        if (!line.isEmpty())
            ids.insert(line);
    }
    return ids;
}

// The shipped calendar tables, read once for all tests.
class ShippedCalendar : public ::testing::Test {
protected:
    // Filled once by SetUpTestSuite before the suite's first test and then only read by both
    // tests; it is static because SetUpTestSuite is static.
    static QJsonObject calendar;
    static void SetUpTestSuite() { calendar = shippedObject(QStringLiteral("calendar.json")); }
    // A missing key yields an undefined value whose toObject() is empty, so an unknown calendar
    // name gives an empty table and fails the size check rather than crashing.
    static QJsonObject table(const QString &name) { return calendar[QStringLiteral("calendars")][name].toObject(); }
    static QJsonObject names() { return calendar[QStringLiteral("names")].toObject(); }
};
// The out-of-class definition the static member needs; it stays empty until SetUpTestSuite runs.
QJsonObject ShippedCalendar::calendar;

TEST_F(ShippedCalendar, CoversEveryDayOfBothCalendarsAndNothingElse)
{
    EXPECT_EQ(calendar[QStringLiteral("lastYear")].toInt(), 2050);
    // QJsonObject::keys() returns keys sorted, so comparing with the sorted pair also rules out
    // any third calendar.
    EXPECT_EQ(calendar[QStringLiteral("calendars")].toObject().keys(), (QStringList{QStringLiteral("general"), QStringLiteral("us")}));
    for (const QString &cal : {QStringLiteral("general"), QStringLiteral("us")}) {
        const QJsonObject days = table(cal);
        // An equal size together with every date being found below means the table holds exactly
        // the range, with no extra or malformed date keys.
        EXPECT_EQ(days.size(), firstDay.daysTo(lastDay) + 1) << cal.toStdString();
        // ASSERT stops at the first missing date instead of reporting thousands of failures.
        for (QDate d = firstDay; d <= lastDay; d = d.addDays(1))
            ASSERT_TRUE(days.contains(d.toString(Qt::ISODate))) << cal.toStdString() << ' ' << d.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(ShippedCalendar, EveryEntryUsesKnownCodesNamedIdsAndTheOptionalFlagOnlyWhereAllowed)
{
    const QSet<QString> ranks{QStringLiteral("SOLEMNITY"), QStringLiteral("FEAST"), QStringLiteral("MEMORIAL"),
                              QStringLiteral("OPTIONAL_MEMORIAL"), QStringLiteral("SUNDAY"), QStringLiteral("WEEKDAY")};
    const QSet<QString> seasons{QStringLiteral("ADVENT"), QStringLiteral("CHRISTMAS_TIME"), QStringLiteral("LENT"),
                                QStringLiteral("PASCHAL_TRIDUUM"), QStringLiteral("EASTER_TIME"), QStringLiteral("ORDINARY_TIME")};
    // Ids are groups of lowercase letters and digits joined by single underscores: 'a_b2' matches,
    // while 'a__b', '_a', 'A' and the empty string do not.
    const QRegularExpression idPattern(QStringLiteral("^[a-z0-9]+(_[a-z0-9]+)*$"));
    const QJsonObject named = names();
    // Collects ids seen on any day of either calendar; it is used afterwards to require a name for
    // each id and to reject names that no day uses.
    QSet<QString> used;
    for (const QString &cal : {QStringLiteral("general"), QStringLiteral("us")}) {
        const QJsonObject days = table(cal);
        for (auto it = days.begin(); it != days.end(); ++it) {
            const std::string where = cal.toStdString() + ' ' + it.key().toStdString();
            const QJsonObject day = it.value().toObject();
            // Each day is an object with a season code under s and, under c, a non-empty list of
            // [id, rank] or [id, rank, 1] arrays.
            ASSERT_TRUE(seasons.contains(day[QStringLiteral("s")].toString())) << where;
            const QJsonArray list = day[QStringLiteral("c")].toArray();
            ASSERT_FALSE(list.isEmpty()) << where;
            // Reset for every day: one id may appear on many days but only once within a day.
            QSet<QString> seen;
            for (qsizetype i = 0; i < list.size(); ++i) {
                const QJsonArray c = list[i].toArray();
                ASSERT_TRUE(c.size() == 2 || c.size() == 3) << where;
                const QString id = c[0].toString();
                const QString rank = c[1].toString();
                EXPECT_TRUE(idPattern.match(id).hasMatch()) << where << ' ' << id.toStdString();
                EXPECT_TRUE(ranks.contains(rank)) << where << ' ' << rank.toStdString();
                EXPECT_FALSE(seen.contains(id)) << where << " lists " << id.toStdString() << " twice";
                seen.insert(id);
                used.insert(id);
                // The day's own celebration is never optional; after it, optional
                // memorials carry the flag, and so do memorials that the season
                // reduces to a commemoration.
                const bool flagged = c.size() == 3;
                if (flagged) {
                    EXPECT_EQ(c[2].toInt(), 1) << where;
                    // Index 0 is the day's own celebration, so a flag there fails.
                    EXPECT_NE(i, 0) << where << ' ' << id.toStdString();
                    EXPECT_TRUE(rank == QStringLiteral("OPTIONAL_MEMORIAL") || rank == QStringLiteral("MEMORIAL"))
                        << where << ' ' << id.toStdString();
                } else {
                    // Together with the flagged branch, this means every OPTIONAL_MEMORIAL entry
                    // carries the flag, so none can be first in its list.
                    EXPECT_NE(rank, QStringLiteral("OPTIONAL_MEMORIAL")) << where << ' ' << id.toStdString();
                }
            }
        }
    }
    // Only used ids are checked here; a used id with no entry reads as an empty string and fails.
    for (const QString &id : used) {
        const QString name = named[id].toString();
        EXPECT_FALSE(name.isEmpty()) << "no name for " << id.toStdString();
        EXPECT_EQ(name, name.trimmed()) << id.toStdString();
    }
    // No name for an id that no day uses, except the painting keys of one
    // year's Sunday or of a season, named for the credits window.
    const QJsonObject images = shippedObject(QStringLiteral("images.json"));
    // Keys of images.json may be named without any day using them, so they are exempt from the
    // orphan check.
    for (const QString &id : named.keys())
        EXPECT_TRUE(used.contains(id) || images.contains(id)) << id.toStdString();
    // Spot-checks that such image-only keys get readable names in the table.
    EXPECT_EQ(named[QStringLiteral("advent_4_sunday_c")].toString(), QStringLiteral("Fourth Sunday of Advent (Year C)"));
    EXPECT_EQ(named[QStringLiteral("season_LENT_2")].toString(), QStringLiteral("Lent, seasonal painting 2"));
}

// Every day of the range, resolved by the content store from the shipped
// files, is a real celebration of the calendar asked for.
TEST(ShippedContent, EveryDayResolvesToARealCelebrationInBothCalendars)
{
    TempHome home;
    // These two settings are made before the store is constructed and are reset after the last
    // check of this test.
    AppBundle::setResourcesFolderForTesting(shippedFolder());
    SaintData::useDownloaded = false;
    const SaintData store;
    // The store must report the same last year that the calendar table holds.
    EXPECT_EQ(store.lastYearCovered(), 2050);
    for (const QString &cal : {QStringLiteral("general"), QStringLiteral("us")}) {
        for (QDate d = firstDay; d <= lastDay; d = d.addDays(1)) {
            const QString key = d.toString(Qt::ISODate);
            // Each day is queried at noon of that day for the named calendar; the id unknown, an
            // empty full name or an empty rank label counts as a failure.
            const DayInfo info = store.dayInfo(key, QDateTime(d, QTime(12, 0)), cal);
            ASSERT_NE(info.celebration.id, QStringLiteral("unknown")) << cal.toStdString() << ' ' << key.toStdString();
            ASSERT_FALSE(info.fullName.isEmpty()) << cal.toStdString() << ' ' << key.toStdString();
            ASSERT_FALSE(info.rankLabel.isEmpty()) << cal.toStdString() << ' ' << key.toStdString();
        }
    }
    // The two tables differ where the calendars do: the general calendar keeps
    // Epiphany on 6 January, Ascension and Corpus Christi on Thursdays.
    struct Case { const char *calendar, *date, *id; };
    // Each case pins the celebration id that one calendar gives on a date where the calendars
    // differ, or where a moved celebration displaces another one.
    const Case cases[] = {
        {"general", "2024-01-06", "epiphany_of_the_lord"},
        // The United States keep Saint André Bessette on 6 January when it is a weekday.
        {"us", "2024-01-06", "andre_bessette_religious"},
        {"us", "2024-01-07", "epiphany_of_the_lord"},
        {"general", "2024-01-07", "baptism_of_the_lord"},
        {"us", "2024-01-08", "baptism_of_the_lord"},
        {"general", "2024-05-09", "ascension_of_the_lord"},
        {"us", "2024-05-12", "ascension_of_the_lord"},
        {"general", "2024-05-12", "easter_time_7_sunday"},
        {"general", "2024-05-30", "most_holy_body_and_blood_of_christ"},
        {"us", "2024-06-02", "most_holy_body_and_blood_of_christ"},
        // Corpus Christi on Thursday 24 June 2038 moves the Baptist to the 25th.
        {"general", "2038-06-24", "most_holy_body_and_blood_of_christ"},
        {"general", "2038-06-25", "nativity_of_john_the_baptist"},
        {"us", "2038-06-24", "nativity_of_john_the_baptist"},
        // Days only the United States keep.
        {"us", "2024-01-22", "day_of_prayer_for_the_legal_protection_of_unborn_children"},
        {"general", "2024-01-22", "vincent_of_saragossa_deacon"},
        {"us", "2024-01-23", "vincent_of_saragossa_deacon"},
        {"general", "2024-11-28", "ordinary_time_34_thursday"},
        {"general", "2026-07-04", "elizabeth_of_portugal"},
        {"us", "2026-07-04", "independence_day"},
    };
    // Parses the date again to build the noon moment while passing the original string as the key,
    // as the full sweep above does.
    for (const Case &c : cases) {
        const QDate d = QDate::fromString(QString::fromLatin1(c.date), Qt::ISODate);
        EXPECT_EQ(store.dayInfo(QString::fromLatin1(c.date), QDateTime(d, QTime(12, 0)), QString::fromLatin1(c.calendar))
                      .celebration.id.toStdString(),
                  c.id)
            << c.calendar << ' ' << c.date;
    }
    // Sets useDownloaded back to true and clears the test folder, so later tests do not see this
    // test's settings.
    SaintData::useDownloaded = true;
    AppBundle::setResourcesFolderForTesting({});
}

TEST(ShippedContent, BiographiesAreWellFormedAndCoverEverySaint)
{
    const QJsonObject bios = shippedObject(QStringLiteral("bios.json"));
    const QJsonObject names = shippedObject(QStringLiteral("calendar.json"))[QStringLiteral("names")].toObject();
    // A sentence ends with . ! or ? (perhaps before a closing quote) followed
    // by a capital or the end; "c. 1181" does not end one.
    const QRegularExpression sentenceEnd(QStringLiteral("[.!?][\"”]?(?=\\s+[A-Z“\"]|$)"));
    const QSet<QString> saints = saintIds();
    // An empty or unreadable source list would otherwise let every coverage check below pass
    // without checking anything.
    ASSERT_FALSE(saints.isEmpty());
    for (const QString &id : saints)
        EXPECT_TRUE(bios.contains(id)) << "no biography for " << id.toStdString();
    for (auto it = bios.begin(); it != bios.end(); ++it) {
        const std::string id = it.key().toStdString();
        // Every biography must belong to an id that the calendar names, so orphaned records fail.
        EXPECT_TRUE(names.contains(it.key())) << id << " is not in the calendar";
        const QJsonObject record = it.value().toObject();
        for (auto field = record.begin(); field != record.end(); ++field) {
            ASSERT_TRUE(field.value().isString()) << id;
            const QString text = field.value().toString();
            EXPECT_FALSE(text.isEmpty()) << id;
            // simplified() trims the text and collapses any whitespace run to one space, so
            // equality rules out leading, trailing or doubled spaces and any tab or newline.
            EXPECT_EQ(text, text.simplified()) << id << ": stray spaces or line breaks";
        }
        const QStringList fields = record.keys();
        // QSet::contains with a set tests for a subset: a record may hold years, bio or both, but
        // no other field.
        EXPECT_TRUE(QSet<QString>({QStringLiteral("years"), QStringLiteral("bio")}).contains(QSet<QString>(fields.begin(), fields.end())))
            << id;
        const QString bio = record[QStringLiteral("bio")].toString();
        // Counts sentence ends with the pattern above. In 'He lived c. 1181 in Rome. He died.' the
        // dot after c is followed by a digit and is not counted, the dot before 'He' is counted,
        // and the final dot matches at the end, giving 2.
        const qsizetype sentences = bio.count(sentenceEnd);
        // The text must end with a full stop, either alone or before a straight or curly closing
        // quote; a text ending in ! or ? fails.
        EXPECT_TRUE(bio.endsWith(QLatin1Char('.')) || bio.endsWith(QStringLiteral(".”")) || bio.endsWith(QStringLiteral(".\""))) << id;
        // Saints from the source list must give their years and run to 2 or 3 sentences; other
        // records may have a single sentence and need no years.
        if (saints.contains(it.key())) {
            EXPECT_FALSE(record[QStringLiteral("years")].toString().isEmpty()) << id;
            EXPECT_TRUE(sentences >= 2 && sentences <= 3) << id << ": " << sentences << " sentences";
        } else {
            EXPECT_TRUE(sentences >= 1 && sentences <= 3) << id << ": " << sentences << " sentences";
        }
        // A missing years field reads as an empty string of length 0, which passes this limit.
        EXPECT_LE(record[QStringLiteral("years")].toString().size(), 48) << id;
    }
}

TEST(ShippedContent, ArticleTitlesAreWellFormedAndSorted)
{
    const QJsonObject names = shippedObject(QStringLiteral("calendar.json"))[QStringLiteral("names")].toObject();
    const QByteArray bytes = shipped(QStringLiteral("sources.tsv"));
    ASSERT_FALSE(bytes.isEmpty());
    ASSERT_TRUE(bytes.endsWith('\n'));
    QStringList ids;
    // The file must end with a newline, which chopped(1) drops so the split yields no final empty
    // line; a blank line inside the file still fails the two-cell check.
    for (const QByteArray &raw : bytes.chopped(1).split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const QStringList cells = line.split(QLatin1Char('\t'));
        // Exactly one tab per line: a line without a tab, or a title containing one, fails.
        ASSERT_EQ(cells.size(), 2) << line.toStdString();
        const QString &id = cells[0];
        const QString &title = cells[1];
        EXPECT_TRUE(names.contains(id)) << id.toStdString();
        EXPECT_EQ(title, title.trimmed()) << id.toStdString();
        EXPECT_FALSE(title.isEmpty()) << id.toStdString();
        EXPECT_TRUE(title.at(0).isUpper() || title.at(0).isDigit()) << title.toStdString();
        // Titles are written as people read them: spaces, not underscores or %-escapes.
        EXPECT_FALSE(title.contains(QLatin1Char('_')) || title.contains(QLatin1Char('%'))) << title.toStdString();
        ids.append(id);
    }
    QStringList sorted = ids;
    // sort() compares case-sensitively by UTF-16 code units, so 'a_b' must come before 'ab'
    // because '_' (0x5F) sorts below 'b' (0x62).
    sorted.sort();
    EXPECT_EQ(ids, sorted);
    // A set of the same size as the list means no id appears twice.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
    // Every saint from the source list needs an article line; lines for other named ids are also
    // allowed.
    for (const QString &id : saintIds())
        EXPECT_TRUE(ids.contains(id)) << "no article for " << id.toStdString();
}

// Every credit names a painting that ships in Resources/Saints, decodes, and
// is large enough to fill a screen's painting area; its note is short prose.
TEST(ShippedContent, EveryCreditNamesAShippedPaintingThatDecodes)
{
    const QJsonObject images = shippedObject(QStringLiteral("images.json"));
    const QJsonObject art = shippedObject(QStringLiteral("art.json"));
    ASSERT_FALSE(images.isEmpty());
    // This is the biography pattern with one difference: an apostrophe also counts as a closing or
    // opening quote.
    const QRegularExpression sentenceEnd(QStringLiteral("[.!?][\"”']?(?=\\s+[A-Z“\"']|$)"));
    // Several credits may share one painting, so each file is decoded only once.
    QSet<QString> checked;
    for (auto it = images.begin(); it != images.end(); ++it) {
        const std::string key = it.key().toStdString();
        const QJsonObject credit = it.value().toObject();
        const QString file = credit[QStringLiteral("file")].toString();
        ASSERT_FALSE(file.isEmpty()) << key;
        EXPECT_FALSE(credit[QStringLiteral("artist")].toString().isEmpty()) << key;
        // The licence must be exactly this string, including case and spacing.
        EXPECT_EQ(credit[QStringLiteral("license")].toString(), QStringLiteral("Public domain")) << key;
        // Not known for certain, so not claimed.
        EXPECT_FALSE(credit.contains(QStringLiteral("commons_file"))) << key;
        EXPECT_FALSE(credit.contains(QStringLiteral("source_page"))) << key;
        for (const char *axis : {"fx", "fy"}) {
            const double v = credit[QLatin1String(axis)].toDouble(-1);
            EXPECT_TRUE(v >= 0 && v <= 1) << key << ' ' << axis;
        }

        // Each credit key needs a note in art.json: a missing note reads as an empty object, whose
        // empty label fails and whose empty text counts 0 sentences.
        const QJsonObject note = art[it.key()].toObject();
        const QString text = note[QStringLiteral("text")].toString();
        EXPECT_FALSE(note[QStringLiteral("label")].toString().isEmpty()) << key;
        const qsizetype sentences = text.count(sentenceEnd);
        EXPECT_TRUE(sentences >= 2 && sentences <= 3) << key << ": " << sentences << " sentences";
        EXPECT_EQ(text, text.simplified()) << key;

        // The checks below concern the file itself. For a file shared by several credits, the
        // layout is compared only with the credit that comes first in key order.
        if (checked.contains(file))
            continue;
        checked.insert(file);
        QImageReader reader(shippedFolder() + QStringLiteral("/Saints/") + file);
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << file.toStdString() << ": " << reader.errorString().toStdString();
        // The longer side must lie between 1000 and 3200 pixels whatever the orientation: 1200 by
        // 1800 passes and 800 by 900 fails.
        EXPECT_GE(std::max(image.width(), image.height()), 1000) << file.toStdString();
        EXPECT_LE(std::max(image.width(), image.height()), 3200) << file.toStdString();
        // The credit must say portrait exactly when the image is taller than wide, so a square
        // image must not be marked portrait.
        EXPECT_EQ(credit[QStringLiteral("layout")].toString() == QStringLiteral("portrait"), image.height() > image.width())
            << key;
    }
}

// The paintings inside the application are exactly those of data/paintings,
// and each is named by a credit.
TEST(ShippedContent, EveryShippedPaintingIsNamedByACredit)
{
    // Holds the files that credits name; several credits may name one file, so this set can be
    // smaller than images.json.
    QSet<QString> named;
    const QJsonObject images = shippedObject(QStringLiteral("images.json"));
    for (auto it = images.begin(); it != images.end(); ++it)
        named.insert(it.value()[QStringLiteral("file")].toString());
    // Both listings include hidden files and are sorted by name, so a stray hidden file on either
    // side makes them differ.
    const QStringList shipped = QDir(shippedFolder() + QStringLiteral("/Saints")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    const QStringList sources = QDir(QStringLiteral(KALENDRA_SOURCE_DIR "/data/paintings")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_EQ(shipped, sources);
    for (const QString &file : shipped)
        EXPECT_TRUE(named.contains(file)) << file.toStdString() << " is named by no credit";
    // Every shipped file is named and the sizes match, so the named set equals the shipped set and
    // no credit names a file that is not shipped.
    EXPECT_EQ(named.size(), shipped.size());
}

// Runs the program's --days export from first to last into days.json inside the temporary home,
// using that home's environment, and returns the parsed object keyed by date. It uses EXPECT so it
// can return a value; unreadable output gives an empty object, which the caller's size or field
// checks then catch.
QJsonObject dayListing(const TempHome &home, const QString &first, const QString &last)
{
    const QString out = home.path() + QStringLiteral("/days.json");
    const ProgramResult r = runKalendra({QStringLiteral("--days"), first, last, out}, home.environment());
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile f(out);
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

// Days with a painting of their own show it; days without one show a painting
// of their season's rotation, a different one each day.
TEST(ShippedContent, DaysShowTheirPaintingsInTheDayListing)
{
    TempHome home;
    const QJsonObject days = dayListing(home, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"));
    // A common year, so there must be exactly one entry for each of its 365 days.
    ASSERT_EQ(days.size(), 365);
    struct Case { const char *date, *name, *file; };
    const Case cases[] = {
        {"2026-03-25", "The Annunciation of the Lord", "fra_angelico_annunciation_san_marco.jpg"},
        {"2026-04-02", "Holy Thursday", "leonardo_last_supper.jpg"},
        {"2026-04-03", "Good Friday of the Passion of the Lord", "raphael_mond_crucifixion.jpg"},
        {"2026-04-05", "Easter Sunday of the Resurrection of the Lord", "piero_resurrection.jpg"},
        {"2026-03-01", "Second Sunday of Lent", "raphael_transfiguration.jpg"},
        {"2026-08-06", "The Transfiguration of the Lord", "raphael_transfiguration.jpg"},
        {"2026-05-31", "The Most Holy Trinity", "rublev_trinity.jpg"},
        {"2026-11-22", "Our Lord Jesus Christ, King of the Universe", "christ_in_majesty_baltarga.jpg"},
        {"2026-12-25", "The Nativity of the Lord (Christmas)", "correggio_holy_night_nativity.jpg"},
        // Sundays whose painting belongs to one year's Gospel: Year A, then Year B.
        {"2026-02-01", "Fourth Sunday in Ordinary Time", "bloch_sermon_on_the_mount.jpg"},
        {"2026-12-20", "Fourth Sunday of Advent", "leonardo_annunciation_uffizi.jpg"},
    };
    for (const Case &c : cases) {
        // A missing date gives an empty object, whose empty strings fail every check in this loop.
        const QJsonObject day = days[QString::fromLatin1(c.date)].toObject();
        EXPECT_EQ(day[QStringLiteral("t")].toString(), QString::fromUtf8(c.name)) << c.date;
        EXPECT_EQ(day[QStringLiteral("img")].toString(), QString::fromLatin1(c.file)) << c.date;
        EXPECT_FALSE(day[QStringLiteral("by")].toString().isEmpty()) << c.date;
        EXPECT_FALSE(day[QStringLiteral("a")].toString().isEmpty()) << c.date;
    }

    // Lent weekdays without a painting of their own: one of the Passion
    // paintings of the Lent rotation, three different ones on three days.
    QSet<QString> lent;
    // Collects the distinct files of the Lent rotation from keys with the season_LENT_ prefix; at
    // least three are needed for three days to differ.
    const QJsonObject images = shippedObject(QStringLiteral("images.json"));
    for (auto it = images.begin(); it != images.end(); ++it)
        if (it.key().startsWith(QStringLiteral("season_LENT_")))
            lent.insert(it.value()[QStringLiteral("file")].toString());
    ASSERT_GE(lent.size(), 3);
    QSet<QString> shown;
    // Three consecutive Lent weekdays: each must show a painting from the rotation, and all three
    // must differ.
    for (const char *date : {"2026-03-10", "2026-03-11", "2026-03-12"}) {
        const QJsonObject day = days[QString::fromLatin1(date)].toObject();
        EXPECT_EQ(day[QStringLiteral("r")].toString(), QStringLiteral("Lent")) << date;
        EXPECT_TRUE(lent.contains(day[QStringLiteral("img")].toString())) << date << ' ' << day[QStringLiteral("img")].toString().toStdString();
        shown.insert(day[QStringLiteral("img")].toString());
    }
    EXPECT_EQ(shown.size(), 3);
    // The same for Easter Time, and an Ordinary Time weekday falls back to its own season's paintings.
    EXPECT_TRUE(images.contains(QStringLiteral("season_EASTER_TIME_1")));
    // Only the presence of some painting is checked here; which painting appears is not fixed.
    EXPECT_FALSE(days[QStringLiteral("2026-04-21")][QStringLiteral("img")].toString().isEmpty());
    EXPECT_FALSE(days[QStringLiteral("2026-07-14")][QStringLiteral("img")].toString().isEmpty());
}

// Corrections to the calendar engine, as the day listing (United States) shows them.
TEST(ShippedContent, CalendarCorrectionsInTheDayListing)
{
    TempHome home;
    // One listing covers every date used by the cases and the full-year sweep below.
    const QJsonObject days = dayListing(home, QStringLiteral("2020-01-01"), QStringLiteral("2038-12-31"));
    struct Case { const char *date, *name, *rank; };
    const Case cases[] = {
        // The Baptism of the Lord is a feast every year.
        {"2026-01-11", "The Baptism of the Lord", "Feast"},
        {"2024-01-08", "The Baptism of the Lord", "Feast"},
        {"2029-01-08", "The Baptism of the Lord", "Feast"},
        // A feast outranks the Immaculate Heart, which is omitted that year.
        {"2038-07-03", "Saint Thomas, Apostle", "Feast"},
        // Added by decrees of 2021 and 2025, never before.
        {"2020-07-29", "Saint Martha", "Memorial"},
        {"2021-07-29", "Saints Martha, Mary and Lazarus", "Memorial"},
        {"2021-09-17", "Saint Hildegard of Bingen, Abbess and Doctor of the Church", "Optional Memorial"},
        {"2025-09-05", "Saint Teresa of Calcutta, Virgin", "Optional Memorial"},
        // Independence Day, kept like Thanksgiving; a Sunday keeps its own celebration.
        {"2026-07-04", "Independence Day", "National Holiday"},
        {"2025-07-04", "Independence Day", "National Holiday"},
        {"2027-07-04", "Fourteenth Sunday in Ordinary Time", "Sunday"},
    };
    for (const Case &c : cases) {
        const QJsonObject day = days[QString::fromLatin1(c.date)].toObject();
        // Titles and ranks are decoded as UTF-8 so that expected strings with non-ASCII characters
        // compare correctly.
        EXPECT_EQ(day[QStringLiteral("t")].toString(), QString::fromUtf8(c.name)) << c.date;
        EXPECT_EQ(day[QStringLiteral("r")].toString(), QString::fromUtf8(c.rank)) << c.date;
    }
    // Before their decrees these days are the weekday (or another saint).
    struct Absent { const char *date, *name; };
    // Only the title is compared, so the day may show anything except the named celebration.
    const Absent absent[] = {
        {"2020-09-17", "Saint Hildegard of Bingen, Abbess and Doctor of the Church"},
        {"2020-09-05", "Saint Teresa of Calcutta, Virgin"},
        {"2024-09-05", "Saint Teresa of Calcutta, Virgin"},
        {"2038-07-03", "The Immaculate Heart of the Blessed Virgin Mary"},
    };
    for (const Absent &a : absent)
        EXPECT_NE(days[QString::fromLatin1(a.date)][QStringLiteral("t")].toString(), QString::fromUtf8(a.name)) << a.date;
    // In Lent Gregory of Narek is commemorated from 2021 on; in 2020 he is not listed.
    EXPECT_EQ(days[QStringLiteral("2021-02-27")][QStringLiteral("m")].toString(),
              QStringLiteral("Commemoration of Saint Gregory of Narek, Abbot and Doctor of the Church"));
    // The year 2020 is a leap year, so this checks all 366 of its days; the name must appear in
    // neither the title t nor the commemoration field m.
    for (QDate d(2020, 1, 1); d < QDate(2021, 1, 1); d = d.addDays(1)) {
        const QJsonObject day = days[d.toString(Qt::ISODate)].toObject();
        EXPECT_FALSE(day[QStringLiteral("t")].toString().contains(QStringLiteral("Narek")) ||
                     day[QStringLiteral("m")].toString().contains(QStringLiteral("Narek")))
            << d.toString(Qt::ISODate).toStdString();
    }
}

// Well-known days, as the program's own --days listing (United States) shows them.
TEST(ShippedContent, WellKnownDaysInTheDayListing)
{
    TempHome home;
    const QString out = home.path() + QStringLiteral("/days.json");
    QStringList env = home.environment();
    // Appends a TZ setting to the temporary home's environment, for the program run only; the
    // listing must still hold exactly one entry per date.
    env.append(QStringLiteral("TZ=America/Chicago"));
    // Unlike dayListing, failures here stop the test, since every check below reads this listing.
    const ProgramResult r = runKalendra({QStringLiteral("--days"), firstDay.toString(Qt::ISODate), lastDay.toString(Qt::ISODate), out}, env);
    ASSERT_FALSE(r.crashed);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject days = QJsonDocument::fromJson(f.readAll()).object();
    // Expects 11323 entries, one for each day of the whole range.
    ASSERT_EQ(days.size(), firstDay.daysTo(lastDay) + 1);
    // No entry may carry the bare program name as its title.
    for (auto it = days.begin(); it != days.end(); ++it)
        ASSERT_NE(it.value()[QStringLiteral("t")].toString(), QStringLiteral("Kalendra")) << it.key().toStdString();

    struct Case { const char *date, *name, *rank, *color; };
    // Titles shared by cases that repeat across years.
    const char *easter = "Easter Sunday of the Resurrection of the Lord";
    const char *ash = "Ash Wednesday";
    const char *pentecost = "Pentecost Sunday";
    const char *advent = "First Sunday of Advent";
    const char *christmas = "The Nativity of the Lord (Christmas)";
    const char *thanksgiving = "Thanksgiving Day";
    // Each case checks the title t, the label r and the colour c; r is not always a rank, since
    // for Ash Wednesday and the Triduum days the expected value is the season's name.
    const Case cases[] = {
        {"2020-04-12", easter, "Solemnity", "white"},
        {"2024-03-31", easter, "Solemnity", "white"},
        {"2025-04-20", easter, "Solemnity", "white"},
        {"2035-03-25", easter, "Solemnity", "white"},
        {"2038-04-25", easter, "Solemnity", "white"},
        {"2050-04-10", easter, "Solemnity", "white"},
        {"2020-02-26", ash, "Lent", "violet"},
        {"2024-02-14", ash, "Lent", "violet"},
        {"2038-03-10", ash, "Lent", "violet"},
        {"2024-05-19", pentecost, "Solemnity", "red"},
        {"2038-06-13", pentecost, "Solemnity", "red"},
        {"2020-11-29", advent, "Sunday", "violet"},
        {"2024-12-01", advent, "Sunday", "violet"},
        {"2050-11-27", advent, "Sunday", "violet"},
        {"2020-12-25", christmas, "Solemnity", "white"},
        {"2050-12-25", christmas, "Solemnity", "white"},
        {"2023-11-23", thanksgiving, "National Holiday", "white"},
        {"2024-11-28", thanksgiving, "National Holiday", "white"},
        {"2049-11-25", thanksgiving, "National Holiday", "white"},
        {"2024-01-07", "The Epiphany of the Lord", "Solemnity", "white"},
        {"2024-05-12", "The Ascension of the Lord", "Solemnity", "white"},
        {"2024-01-22", "Day of Prayer for the Legal Protection of Unborn Children", "Day of Prayer", "white"},
        {"2023-01-23", "Day of Prayer for the Legal Protection of Unborn Children", "Day of Prayer", "white"},
        {"2024-12-09", "The Immaculate Conception of the Blessed Virgin Mary", "Solemnity", "white"},
        {"2024-03-28", "Holy Thursday", "Paschal Triduum", "white"},
        {"2024-03-29", "Good Friday of the Passion of the Lord", "Paschal Triduum", "red"},
        {"2025-11-02", "The Commemoration of All the Faithful Departed (All Souls’ Day)", "Commemoration", "violet"},
        // Days the calendar engine gets wrong and the generator corrects.
        {"2035-03-17", "Saint Joseph, Spouse of the Blessed Virgin Mary", "Solemnity", "white"},
        {"2022-06-23", "The Nativity of Saint John the Baptist", "Solemnity", "white"},
        {"2028-06-24", "The Nativity of Saint John the Baptist", "Solemnity", "white"},
        {"2030-06-29", "Saints Peter and Paul, Apostles", "Solemnity", "red"},
        {"2042-05-26", "Blessed Virgin Mary, Mother of the Church", "Memorial", "white"},
        {"2026-06-13", "The Immaculate Heart of the Blessed Virgin Mary", "Memorial", "white"},
    };
    for (const Case &c : cases) {
        const QJsonObject day = days[QString::fromLatin1(c.date)].toObject();
        // Expected titles are decoded as UTF-8 because some contain non-ASCII characters, such as
        // a curly apostrophe.
        EXPECT_EQ(day[QStringLiteral("t")].toString(), QString::fromUtf8(c.name)) << c.date;
        EXPECT_EQ(day[QStringLiteral("r")].toString(), QString::fromUtf8(c.rank)) << c.date;
        EXPECT_EQ(day[QStringLiteral("c")].toString(), QString::fromUtf8(c.color)) << c.date;
    }

    // A saint's day carries life dates and a biography; a memorial in Lent is
    // only commemorated on the weekday.
    const QJsonObject aquinas = days[QStringLiteral("2025-01-28")].toObject();
    EXPECT_EQ(aquinas[QStringLiteral("t")].toString(), QStringLiteral("Saint Thomas Aquinas, Priest and Doctor of the Church"));
    // The years in y are joined by an en dash, and the biography b must be present.
    EXPECT_EQ(aquinas[QStringLiteral("y")].toString(), QStringLiteral("1225–1274"));
    EXPECT_FALSE(aquinas[QStringLiteral("b")].toString().isEmpty());
    // On this Lent weekday r names the season, and m carries the memorial as a commemoration line.
    const QJsonObject lent = days[QStringLiteral("2024-03-07")].toObject();
    EXPECT_EQ(lent[QStringLiteral("r")].toString(), QStringLiteral("Lent"));
    EXPECT_EQ(lent[QStringLiteral("m")].toString(), QStringLiteral("Commemoration of Saints Perpetua and Felicity, Martyrs"));
}

}  // namespace
