/*
 * Tests how national calendar files are read and then used by the saint store. A gzip body first
 * goes through GzipMember::decode with a cap on decoded size. ContentReaders::readNational then
 * parses the JSON and accepts it only when the id matches the expected one and the base is
 * "general". isCalendarId decides which ids may ever become file names. calendar.json's "national"
 * index is filtered to usable ids with text names, and CalendarChoices orders them. SaintData lays
 * a national file's days over the general table, falls back to the general calendar with one log
 * line, and counts the national file in its stamp only while in use.
 */
#include "content/calendar_choices.h"
#include "content/content_check.h"
#include "content/content_readers.h"
#include "content/gzip_member.h"
#include "content/saint_data.h"
#include "system/app_bundle.h"
#include "system/clock.h"
#include "system/system_log.h"
#include "support/gzip_bytes.h"
#include "support/table_case.h"
#include "support/temp_home.h"

#include <QDir>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using kalendra_test::PrintTo;

// A national calendar file's JSON with the members a test wants to change.
QByteArray nationalJson(const QByteArray &id = "ireland", const QByteArray &days = R"({"2024-03-17":{"s":"LENT","c":[["patrick","SOLEMNITY"]]}})",
                        const QByteArray &names = R"({"patrick":"Saint Patrick, Bishop"})", const QByteArray &base = R"("general")")
{
    // The arguments are spliced in as raw text. id lands inside quotes, but days, names and base
    // must already be JSON values. So nationalJson("ireland", "{}", "{}", R"("us")") gives an
    // Ireland file with no days, no names and base "us". The defaults give base "general",
    // lastYear 2050 and one 17 March day.
    return R"({"id":")" + id + R"(","name":"Ireland","base":)" + base + R"(,"lastYear":2050,"names":)" + names
           + R"(,"days":)" + days + "}";
}

// --- gzip ------------------------------------------------------------------

struct GzipCase {
    const char *name;
    QByteArray bytes;
    // The largest decoded size decode may return. With text at 17 bytes, a limit of 17 passes and
    // a limit of 16 fails, so a result exactly at the limit is allowed.
    qsizetype limit;
    bool accepted;
};

// 17 bytes once decoded; every accepted case except the empty one must decode back to exactly
// this.
const QByteArray text = "{\"hello\":\"world\"}";

class GzipDecode : public ::testing::TestWithParam<GzipCase> {};

TEST_P(GzipDecode, AcceptsOneWholeMemberWithinTheLimitOnly)
{
    const GzipCase &c = GetParam();
    const auto decoded = GzipMember::decode(c.bytes, c.limit);
    EXPECT_EQ(decoded.has_value(), c.accepted);
    if (decoded) {
        // EmptyMember is the only accepted case that does not compress text. It is picked out by
        // comparing its bytes with gzipBytes({}), and it must decode to an empty array.
        EXPECT_EQ(*decoded, c.bytes == gzipBytes({}) ? QByteArray() : text);
    }
}

// A gzip member ends with an 8-byte trailer: the CRC-32 (size-8 to size-5), then the decoded
// length. Changing byte size-6 keeps the deflate data and the length valid, so only a CRC check
// can refuse it. XOR with a nonzero value always changes the byte.
QByteArray corruptedChecksum()
{
    QByteArray bytes = gzipBytes(text);
    bytes[bytes.size() - 6] = char(bytes[bytes.size() - 6] ^ 0x5a);  // inside the CRC-32
    return bytes;
}

// The refused cases each break one rule. PlainJson has no gzip header. ZlibNotGzip is qCompress
// output with its 4-byte length prefix cut off, leaving a bare zlib stream. CutShort loses part of
// the trailer. TrailingJunk and TrailingZeros show that nothing may follow the member. TwoMembers
// shows that a second whole member is refused too.
INSTANTIATE_TEST_SUITE_P(
    Cases, GzipDecode,
    ::testing::Values(GzipCase{"OneMember", gzipBytes(text), GzipMember::maxDecodedBytes, true},
                      GzipCase{"EmptyMember", gzipBytes({}), GzipMember::maxDecodedBytes, true},
                      GzipCase{"ExactlyAtTheLimit", gzipBytes(text), text.size(), true},
                      GzipCase{"OneByteOverTheLimit", gzipBytes(text), text.size() - 1, false},
                      GzipCase{"NoBytes", QByteArray(), GzipMember::maxDecodedBytes, false},
                      GzipCase{"PlainJson", text, GzipMember::maxDecodedBytes, false},
                      GzipCase{"ZlibNotGzip", qCompress(text).mid(4), GzipMember::maxDecodedBytes, false},
                      GzipCase{"CutShort", gzipBytes(text).chopped(5), GzipMember::maxDecodedBytes, false},
                      GzipCase{"TrailingJunk", gzipBytes(text) + "junk", GzipMember::maxDecodedBytes, false},
                      GzipCase{"TrailingZeros", gzipBytes(text) + QByteArray(8, '\0'), GzipMember::maxDecodedBytes, false},
                      GzipCase{"TwoMembers", gzipBytes(text) + gzipBytes(text), GzipMember::maxDecodedBytes, false},
                      GzipCase{"BadChecksum", corruptedChecksum(), GzipMember::maxDecodedBytes, false}),
    caseName<GzipCase>);

TEST(GzipDecode, BombRefusedAtTheRealLimit)
{
    // One byte more than 32 MiB of zeros squeezes into about 33 KB.
    const QByteArray bomb = gzipBytes(QByteArray(GzipMember::maxDecodedBytes + 1, '\0'));
    // Keeps the compressed input small, so the refusal below shows the cap is applied to decoded
    // bytes; a check on input size alone would let this through.
    ASSERT_LT(bomb.size(), 64 * 1024);
    // Called without a limit, so the default cap is the one being tested.
    EXPECT_FALSE(GzipMember::decode(bomb).has_value());
}

// --- the national calendar file ---------------------------------------------

struct NationalCase {
    const char *name;
    QByteArray bytes;
    // The id the caller expects, as taken from the file's name; readNational compares the file's
    // own id with it.
    const char *id;
    bool accepted;
};

class NationalReader : public ::testing::TestWithParam<NationalCase> {};

TEST_P(NationalReader, AcceptsOnlyAWellFormedFileOfItsOwnId)
{
    const NationalCase &c = GetParam();
    NationalCalendar national;
    // A marker value. It lets a refused read be seen to leave the output untouched, so
    // readNational may only write its result once the whole file is accepted.
    national.id = u"untouched"_s;
    EXPECT_EQ(ContentReaders::readNational(c.bytes, QString::fromLatin1(c.id), national), c.accepted);
    if (!c.accepted) {
        EXPECT_EQ(national.id, u"untouched"_s) << "a refused file changes nothing";
    }
}

// Accepted: an empty days object, and a third celebration element of 1. Refused: no gzip, bytes
// after the member, truncated or non-object JSON, another id, an id like ../us even when it
// matches, a base other than general, a missing base or days, days not an object, an impossible
// date (2024-02-30), an entry that is not an object, an entry without s or with an empty c, a
// celebration without a rank or with a number as its id, a flag of 2, a non-text name, or lastYear
// given as text.
INSTANTIATE_TEST_SUITE_P(
    Cases, NationalReader,
    ::testing::Values(
        NationalCase{"WellFormed", gzipBytes(nationalJson()), "ireland", true},
        NationalCase{"NoDaysDiffer", gzipBytes(nationalJson("ireland", "{}")), "ireland", true},
        NationalCase{"OptionalMemorialFlag",
                     gzipBytes(nationalJson("ireland", R"({"2024-01-02":{"s":"CHRISTMAS_TIME","c":[["a","WEEKDAY"],["b","OPTIONAL_MEMORIAL",1]]}})")),
                     "ireland", true},
        NationalCase{"NotCompressed", nationalJson(), "ireland", false},
        NationalCase{"TrailingData", gzipBytes(nationalJson()) + "\n", "ireland", false},
        NationalCase{"NotJson", gzipBytes("{\"id\":\"ireland\","), "ireland", false},
        NationalCase{"TopLevelArray", gzipBytes("[]"), "ireland", false},
        NationalCase{"OtherId", gzipBytes(nationalJson("wales")), "ireland", false},
        NationalCase{"IdThatNamesNoFile", gzipBytes(nationalJson("../us")), "../us", false},
        NationalCase{"OtherBase", gzipBytes(nationalJson("ireland", "{}", "{}", R"("us")")), "ireland", false},
        NationalCase{"NoBase", gzipBytes(R"({"id":"ireland","days":{}})"), "ireland", false},
        NationalCase{"NoDays", gzipBytes(R"({"id":"ireland","base":"general"})"), "ireland", false},
        NationalCase{"DaysNotAnObject", gzipBytes(nationalJson("ireland", "[]")), "ireland", false},
        NationalCase{"BadDateKey", gzipBytes(nationalJson("ireland", R"({"2024-02-30":{"s":"LENT","c":[["a","WEEKDAY"]]}})")), "ireland", false},
        NationalCase{"EntryNotAnObject", gzipBytes(nationalJson("ireland", R"({"2024-03-17":"patrick"})")), "ireland", false},
        NationalCase{"EntryWithoutSeason", gzipBytes(nationalJson("ireland", R"({"2024-03-17":{"c":[["a","FEAST"]]}})")), "ireland", false},
        NationalCase{"EntryWithoutCelebrations", gzipBytes(nationalJson("ireland", R"({"2024-03-17":{"s":"LENT","c":[]}})")), "ireland", false},
        NationalCase{"CelebrationWithoutRank", gzipBytes(nationalJson("ireland", R"({"2024-03-17":{"s":"LENT","c":[["a"]]}})")), "ireland", false},
        NationalCase{"CelebrationWithNumberForId", gzipBytes(nationalJson("ireland", R"({"2024-03-17":{"s":"LENT","c":[[1,"FEAST"]]}})")), "ireland", false},
        NationalCase{"OptionalFlagNotOne", gzipBytes(nationalJson("ireland", R"({"2024-03-17":{"s":"LENT","c":[["a","FEAST",2]]}})")), "ireland", false},
        NationalCase{"NameNotText", gzipBytes(nationalJson("ireland", "{}", R"({"patrick":7})")), "ireland", false},
        NationalCase{"LastYearNotWhole", gzipBytes(R"({"id":"ireland","base":"general","lastYear":"2050","days":{}})"), "ireland", false}),
    caseName<NationalCase>);

TEST(NationalReader, KeepsItsDaysAndNames)
{
    NationalCalendar national;
    ASSERT_TRUE(ContentReaders::readNational(gzipBytes(nationalJson()), u"ireland"_s, national));
    EXPECT_EQ(national.id, u"ireland"_s);
    EXPECT_EQ(national.name, u"Ireland"_s);
    EXPECT_EQ(national.lastYear, 2050);
    EXPECT_EQ(national.names.value(u"patrick"_s), u"Saint Patrick, Bishop"_s);
    EXPECT_EQ(national.days.size(), 1);
    // Days are kept as raw JSON objects keyed by ISO date text, and the season is read later from
    // member s.
    EXPECT_EQ(national.days.value(u"2024-03-17"_s).toObject().value("s"_L1).toString(), u"LENT"_s);
}

struct IdCase {
    const char *name;
    const char *id;
    bool valid;
};

class CalendarId : public ::testing::TestWithParam<IdCase> {};

TEST_P(CalendarId, OnlyLowercaseLettersAndHyphensAfterALetter)
{
    // The same id must pass isCalendarId exactly when nationalFileName gives a non-empty name.
    EXPECT_EQ(ContentReaders::isCalendarId(QString::fromUtf8(GetParam().id)), GetParam().valid);
    // Only a valid id ever becomes a file name.
    EXPECT_EQ(ContentCheck::nationalFileName(QString::fromUtf8(GetParam().id)).isEmpty(), !GetParam().valid);
}

// Forty characters is the longest accepted id. A leading hyphen, capitals, digits, underscores,
// slashes, dots and non-ASCII letters are all refused, so no accepted id can reach outside the
// calendars folder.
INSTANTIATE_TEST_SUITE_P(Cases, CalendarId,
                         ::testing::Values(IdCase{"Word", "ireland", true}, IdCase{"Hyphenated", "new-zealand", true},
                                           IdCase{"OneLetter", "a", true},
                                           IdCase{"FortyCharacters", "abcdefghijabcdefghijabcdefghijabcdefghij", true},
                                           IdCase{"FortyOneCharacters", "abcdefghijabcdefghijabcdefghijabcdefghijk", false},
                                           IdCase{"Empty", "", false}, IdCase{"LeadingHyphen", "-ireland", false},
                                           IdCase{"Capital", "Ireland", false}, IdCase{"Digit", "ireland2", false},
                                           IdCase{"Underscore", "new_zealand", false}, IdCase{"Slash", "a/b", false},
                                           IdCase{"DotDot", "..", false}, IdCase{"NonAscii", "m\xc3\xa9xico", false}),
                         caseName<IdCase>);

TEST(CalendarIndex, KeepsOnlyUsableIdsWithNames)
{
    ContentTables tables;
    ASSERT_TRUE(ContentReaders::readCalendar(
        R"({"calendars":{"general":{}},"national":{"ireland":"Ireland","new-zealand":"New Zealand","us":"United States",
            "general":"World","Bad_Id":"Bad","../x":"Escape","wales":"","poland":3}})",
        tables));
    // Six of the eight index entries are dropped. us and general are refused even though they are
    // valid ids. Bad_Id and ../x fail the id rule. wales has an empty name, and poland's name is a
    // number.
    const QHash<QString, QString> expected{{u"ireland"_s, u"Ireland"_s}, {u"new-zealand"_s, u"New Zealand"_s}};
    EXPECT_EQ(tables.nationalIndex, expected);

    // An index that is not an object, or none at all: no national calendars,
    // and the file is read as before.
    for (const QByteArray &json : {R"({"calendars":{"general":{}},"national":["ireland"]})"_ba,
                                  R"({"calendars":{"general":{}}})"_ba}) {
        ContentTables plain;
        // A stale entry is planted first. An array index or a missing one must leave the index
        // empty and not keep old entries, while readCalendar still returns true.
        plain.nationalIndex.insert(u"stale"_s, u"Stale"_s);
        ASSERT_TRUE(ContentReaders::readCalendar(json, plain));
        EXPECT_TRUE(plain.nationalIndex.isEmpty()) << json.constData();
    }
}

TEST(CalendarChoices, GeneralAndUnitedStatesFirstThenByName)
{
    const QHash<QString, QString> index{{u"wales"_s, u"Wales"_s},
                                        {u"argentina"_s, u"Argentina"_s},
                                        {u"new-zealand"_s, u"New Zealand"_s},
                                        {u"europe"_s, u"europe"_s}};
    QStringList ids;
    for (const CalendarChoice &choice : CalendarChoices::ordered(index))
        ids << choice.id + u'=' + choice.name;
    // general and us lead with fixed names even though the index lacks them. The rest sort by
    // display name, not by raw code points: lowercase "europe" lands between Argentina and New
    // Zealand, where a plain comparison would put it after Wales.
    EXPECT_EQ(ids, (QStringList{u"general=General Roman Calendar"_s, u"us=United States"_s, u"argentina=Argentina"_s,
                                u"europe=europe"_s, u"new-zealand=New Zealand"_s, u"wales=Wales"_s}));
}

TEST(ContentCheck, NationalFileJudgedByItsName)
{
    ContentTables tables;
    const QByteArray file = gzipBytes(nationalJson());
    // The expected id comes from the path, between calendars/ and .json.gz. Ireland's bytes under
    // a wales name are refused, and so is any path with a .. part.
    EXPECT_FALSE(ContentCheck::read(u"calendars/wales.json.gz"_s, file, tables)) << "id differs from the name";
    EXPECT_FALSE(ContentCheck::read(u"calendars/../ireland.json.gz"_s, file, tables));
    // Neither refused read wrote tables.national.
    EXPECT_TRUE(tables.national.id.isEmpty());
    // The same bytes pass the download check under their own name; the third argument is given as
    // empty.
    EXPECT_TRUE(ContentCheck::acceptableDownload(u"calendars/ireland.json.gz"_s, file, {}));
    EXPECT_TRUE(ContentCheck::read(u"calendars/ireland.json.gz"_s, file, tables));
    EXPECT_EQ(tables.national.id, u"ireland"_s);
}

// --- the store with national calendars ----------------------------------------

// The general table names two days; Ireland changes one and adds a name.
const QByteArray calendarJson = R"({"names":{"gen_a":"General A","gen_b":"General B","patrick":"Saint Patrick"},
  "calendars":{"general":{"2024-03-16":{"s":"LENT","c":[["gen_a","WEEKDAY"]]},"2024-03-17":{"s":"LENT","c":[["gen_b","SUNDAY"]]}},
               "us":{"2024-03-16":{"s":"LENT","c":[["us_a","WEEKDAY"]]},"2024-03-17":{"s":"LENT","c":[["us_b","SUNDAY"]]}}},
  "national":{"ireland":"Ireland","wales":"Wales"},"lastYear":2050})";

// The file also names patrick "Not this one", so a test can show that calendar.json's name wins
// for an id both files know. brigid exists only here and takes ownName.
QByteArray irelandFile(const QByteArray &ownName = "Lá Fhéile Bríde")
{
    return gzipBytes(nationalJson("ireland",
                                  R"({"2024-03-17":{"s":"LENT","c":[["patrick","SOLEMNITY"],["brigid","FEAST"]]}})",
                                  R"({"patrick":"Not this one","brigid":")" + ownName + R"("})"));
}

class NationalStore : public ::testing::Test {
protected:
    TempHome home;
    QStringList log;

    void SetUp() override
    {
        // Shipped resources come from a temp folder and log lines are caught in log. useDownloaded
        // is a static, so it is set here and reset in TearDown.
        AppBundle::setResourcesFolderForTesting(home.path() + u"/shipped"_s);
        QDir().mkpath(home.path() + u"/shipped"_s);
        SystemLog::setSinkForTesting([this](const QString &line) { log.append(line); });
        SaintData::useDownloaded = true;
        ship(u"calendar.json"_s, calendarJson);
    }
    void TearDown() override
    {
        // Restores the global hooks so later tests get the default resources and log sink.
        SystemLog::setSinkForTesting({});
        AppBundle::setResourcesFolderForTesting({});
        SaintData::useDownloaded = true;
    }
    void ship(const QString &name, const QByteArray &bytes) { home.write(u"shipped/"_s + name, bytes); }
    static DayInfo day(const SaintData &store, const QString &key, const QString &calendar)
    {
        // The same ISO string gives both the day key and the date-time passed with it.
        return store.dayInfo(key, QDate::fromString(key, Qt::ISODate).startOfDay(), calendar);
    }
    // What a calendar shows on the two days, as "first celebration name" pairs.
    static QStringList both(const SaintData &store, const QString &calendar)
    {
        return {day(store, u"2024-03-16"_s, calendar).fullName, day(store, u"2024-03-17"_s, calendar).fullName};
    }
};

TEST_F(NationalStore, OwnDaysOverTheGeneralTableAndNamesAfterCalendarJson)
{
    ship(u"calendars/ireland.json.gz"_s, irelandFile());
    // The 17 March name is calendar.json's "Saint Patrick", not the national file's "Not this
    // one". brigid, unknown to calendar.json, takes the national file's name.
    SaintData store;
    // 16 March is not in Ireland's file: the general table's day.
    EXPECT_EQ(both(store, u"ireland"_s), (QStringList{u"General A"_s, u"Saint Patrick"_s}));
    EXPECT_EQ(store.name(u"brigid"_s), u"Lá Fhéile Bríde"_s) << "a name only the national file has";
    // The file's SOLEMNITY rank is shown as the label Solemnity.
    EXPECT_EQ(day(store, u"2024-03-17"_s, u"ireland"_s).rankLabel, u"Solemnity"_s);
    // The other calendars are as they were, also after Ireland was used.
    EXPECT_EQ(both(store, u"general"_s), (QStringList{u"General A"_s, u"General B"_s}));
    // us_a and us_b have no entry in names, so the shown names come from the ids: us_a gives Us A.
    EXPECT_EQ(both(store, u"us"_s), (QStringList{u"Us A"_s, u"Us B"_s}));
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
}

TEST_F(NationalStore, CalendarsOfferedFromTheIndex)
{
    SaintData store;
    QStringList ids;
    for (const CalendarChoice &choice : store.calendarChoices())
        ids << choice.id;
    // general and us come first, then the index's calendars in name order: Ireland before Wales.
    EXPECT_EQ(ids, (QStringList{u"general"_s, u"us"_s, u"ireland"_s, u"wales"_s}));
    EXPECT_EQ(store.nationalFileName(u"ireland"_s), u"calendars/ireland.json.gz"_s);
    EXPECT_EQ(store.nationalFileName(u"poland"_s), QString()) << "not in the index";
    // us is a built-in table, not a national calendar, so it has no national file name.
    EXPECT_EQ(store.nationalFileName(u"us"_s), QString());
}

TEST_F(NationalStore, DownloadedCopyPreferredAndShippedOneWhenItCannotBeRead)
{
    ship(u"calendars/ireland.json.gz"_s, irelandFile("Shipped Brigid"));
    home.writeContent(u"calendars/ireland.json.gz"_s, irelandFile("Downloaded Brigid"));
    {
        SaintData store;
        // An Ireland day is asked for first, putting the national file in use, and only then is
        // brigid's name looked up.
        day(store, u"2024-03-17"_s, u"ireland"_s);
        EXPECT_EQ(store.name(u"brigid"_s), u"Downloaded Brigid"_s);
    }
    {
        // With downloads off, the shipped copy is read even though a downloaded one exists. The
        // flag is put back inside the block.
        SaintData::useDownloaded = false;
        SaintData store;
        day(store, u"2024-03-17"_s, u"ireland"_s);
        EXPECT_EQ(store.name(u"brigid"_s), u"Shipped Brigid"_s);
        SaintData::useDownloaded = true;
    }
    // A downloaded copy of another calendar, or a damaged one, gives way.
    for (const QByteArray &bad : {gzipBytes(nationalJson("wales")), irelandFile().chopped(3), QByteArray("{}")}) {
        home.writeContent(u"calendars/ireland.json.gz"_s, bad);
        SaintData store;
        EXPECT_EQ(day(store, u"2024-03-17"_s, u"ireland"_s).fullName, u"Saint Patrick"_s);
        EXPECT_EQ(store.name(u"brigid"_s), u"Shipped Brigid"_s);
    }
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
}

struct FallbackCase {
    const char *name;
    const char *calendar;
    const char *shippedIreland;  // nullptr: no file
    const char *logged;          // the id as the log line shows it
};

class NationalFallback : public NationalStore, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(NationalFallback, GeneralCalendarWithOneLogLine)
{
    const FallbackCase &c = GetParam();
    if (c.shippedIreland)
        ship(u"calendars/ireland.json.gz"_s, c.shippedIreland);
    // A file for an id the index does not name is never read.
    ship(u"calendars/poland.json.gz"_s, gzipBytes(nationalJson("poland")));
    SaintData store;
    const QString calendar = QString::fromUtf8(c.calendar);
    // Asked twice, yet the log below holds one line, so the fallback is reported once and not on
    // each lookup.
    EXPECT_EQ(both(store, calendar), (QStringList{u"General A"_s, u"General B"_s}));
    EXPECT_EQ(both(store, calendar), (QStringList{u"General A"_s, u"General B"_s}));
    EXPECT_EQ(store.upcomingPictureFiles(3, calendar, SystemClock()), QStringList());
    // The calendar id is logged as given, with control characters shown as ?: "ire\nland" is
    // logged as ire?land.
    EXPECT_EQ(log, QStringList{u"Velicor: calendar \""_s + QString::fromUtf8(c.logged)
                               + u"\" is unknown or cannot be read; using the General Roman Calendar"_s});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NationalFallback,
    ::testing::Values(FallbackCase{"NotInTheIndex", "poland", nullptr, "poland"},
                      FallbackCase{"NoFile", "ireland", nullptr, "ireland"},
                      FallbackCase{"BadFile", "ireland", "not gzip", "ireland"},
                      FallbackCase{"NotAnId", "../calendars/ireland", nullptr, "../calendars/ireland"},
                      FallbackCase{"Empty", "", nullptr, ""},
                      FallbackCase{"ControlCharacters", "ire\nland", nullptr, "ire?land"}),
    caseName<FallbackCase>);

TEST_F(NationalStore, StampFollowsTheNationalFileInUseOnly)
{
    ship(u"calendars/ireland.json.gz"_s, irelandFile("One"));
    QString generalStamp;
    QString irelandStamp;
    {
        SaintData store;
        day(store, u"2024-03-17"_s, u"general"_s);
        generalStamp = store.stamp();
        day(store, u"2024-03-17"_s, u"ireland"_s);
        irelandStamp = store.stamp();
        EXPECT_NE(irelandStamp, generalStamp);
        // us uses no national file, so the stamp goes back to the general one. The stamp follows
        // the calendar in use, not the last file loaded.
        day(store, u"2024-03-17"_s, u"us"_s);
        EXPECT_EQ(store.stamp(), generalStamp);
    }
    ship(u"calendars/ireland.json.gz"_s, irelandFile("Two"));
    SaintData store;
    day(store, u"2024-03-17"_s, u"general"_s);
    EXPECT_EQ(store.stamp(), generalStamp) << "a national file not in use changes nothing";
    day(store, u"2024-03-17"_s, u"ireland"_s);
    // The new shipped Ireland file gives a stamp unlike both the old Ireland stamp and the general
    // one.
    EXPECT_NE(store.stamp(), irelandStamp);
    EXPECT_NE(store.stamp(), generalStamp);
}

TEST_F(NationalStore, ReloadReadsTheNationalFileAnew)
{
    home.writeContent(u"calendars/ireland.json.gz"_s, irelandFile("Before"));
    SaintData store;
    day(store, u"2024-03-17"_s, u"ireland"_s);
    EXPECT_EQ(store.name(u"brigid"_s), u"Before"_s);
    home.writeContent(u"calendars/ireland.json.gz"_s, irelandFile("After"));
    // reload must drop the Ireland file read earlier, so the next Ireland day reads the new
    // downloaded copy.
    store.reload();
    day(store, u"2024-03-17"_s, u"ireland"_s);
    EXPECT_EQ(store.name(u"brigid"_s), u"After"_s);
}

}  // namespace
