/*
 * Drives DayResolution through FixtureTables, whose tables and locator are passed to every call,
 * and pins the rules that turn a calendar entry into a day record. These cover the fallback
 * record, the choice of calendar, which celebration wins, when a commemoration is shown, rank
 * labels and colours, Sunday and seasonal paintings, name splitting, and the list of upcoming
 * pictures. Each test fills only the tables it needs through the fixture's chainable calendar,
 * name, credit, article and bio calls, then resolves keys. The Chicago zone is set for the whole
 * fixture, so each key parses to a Chicago day.
 */
#include "day/date_key.h"
#include "day/day_resolution.h"
#include "fixture_tables.h"
#include "support/temp_home.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class DayResolutionTest : public ::testing::Test {
protected:
    ScopedTimeZone zone{"America/Chicago"};
    FixtureTables f;

    // Dereferences the parsed date without a check, so every key passed must be a valid day; the
    // calendar defaults to us.
    DayInfo resolve(const char *key, const QString &calendar = QStringLiteral("us"))
    {
        const QString k = QString::fromUtf8(key);
        return DayResolution::dayInfo(f.tables, f.locator(), k, *DateKey::date(k), calendar);
    }
    // The four bytes are not an image; only the file's presence under that name in the pictures
    // folder is relied on.
    void havePainting(const QString &file)
    {
        QFile out(f.pictures.filePath(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("jpeg");
    }
};

TEST_F(DayResolutionTest, FallbackDayForUnusableEntries)
{
    // Every entry is unusable: not an object, no list, an empty or non-array list, or a row that
    // is not an array. A row that is not an array spoils the entry even beside a well-formed row,
    // as the fifth shows. The sixth leaves no row with a text id and rank. 2051-01-01 is absent,
    // and all seven must give the same fallback.
    f.calendar(QStringLiteral("us"), R"({
        "2024-01-01": "not an object",
        "2024-01-02": {"s": "ORDINARY_TIME"},
        "2024-01-03": {"c": []},
        "2024-01-04": {"c": "text"},
        "2024-01-05": {"c": [["good_id", "WEEKDAY"], "not an array"]},
        "2024-01-06": {"c": [["only_id"], [1, "WEEKDAY"], ["id", 2]]}
    })");
    for (const char *key : {"2024-01-01", "2024-01-02", "2024-01-03", "2024-01-04", "2024-01-05", "2024-01-06",
                            "2051-01-01"}) {
        const DayInfo info = resolve(key);
        EXPECT_EQ(info.dateKey, QString::fromUtf8(key));
        EXPECT_EQ(info.celebration.id, QStringLiteral("unknown")) << key;
        EXPECT_EQ(info.celebration.rank, QStringLiteral("WEEKDAY"));
        EXPECT_EQ(info.fullName, QStringLiteral("Kalendra"));
        EXPECT_EQ(info.headline, QStringLiteral("All Saints, pray for us"));
        EXPECT_EQ(info.subtitle, QStringLiteral("Please update Kalendra for this year's calendar"));
        EXPECT_EQ(info.rankLabel, QString());
        EXPECT_EQ(info.artLabel, QString());
        EXPECT_EQ(info.season, QStringLiteral("ORDINARY_TIME"));
        EXPECT_EQ(info.color, LiturgicalColor::white);
        // The fallback has no image, credit, article, years, bio, art note or commemoration.
        EXPECT_FALSE(info.imageURL || info.credit || info.articleURL || info.years || info.bio || info.artNote
                     || info.commemoration);
    }
}

TEST_F(DayResolutionTest, CalendarChoiceFallsBackToUs)
{
    // No general table exists yet, so us is used. The ["short"] row is passed over, a third field
    // of 1 marks the day optional, and an s that is not text falls back to ordinary time. A
    // weekday then takes the season's label and green.
    f.calendar(QStringLiteral("us"), R"({"2024-07-04": {"s": 5, "c": [["short"], ["us_day", "WEEKDAY", 1]]}})");
    const DayInfo info = resolve("2024-07-04", QStringLiteral("general"));
    EXPECT_EQ(info.celebration.id, QStringLiteral("us_day"));
    EXPECT_TRUE(info.celebration.optional);
    EXPECT_EQ(info.season, QStringLiteral("ORDINARY_TIME"));  // "s" that is not text
    EXPECT_EQ(info.rankLabel, QStringLiteral("Ordinary Time"));
    EXPECT_EQ(info.color, LiturgicalColor::green);
    EXPECT_EQ(info.artLabel, QStringLiteral("The painting"));
    EXPECT_FALSE(info.artNote.has_value());

    // Once general has its own table it is used, and a third field of 2 does not mark the
    // celebration optional.
    f.calendar(QStringLiteral("general"), R"({"2024-07-04": {"c": [["general_day", "WEEKDAY", 2]]}})");
    EXPECT_EQ(resolve("2024-07-04", QStringLiteral("general")).celebration.id, QStringLiteral("general_day"));
    EXPECT_FALSE(resolve("2024-07-04", QStringLiteral("general")).celebration.optional);
}

TEST_F(DayResolutionTest, CommemorationOnPrivilegedWeekdays)
{
    f.calendar(QStringLiteral("us"), R"({
        "2024-03-04": {"s": "LENT", "c": [["lent_1_monday", "WEEKDAY"], ["casimir", "OPTIONAL_MEMORIAL", 1]]},
        "2024-03-05": {"s": "LENT", "c": [["lent_1_tuesday", "WEEKDAY"], ["the_memorial", "MEMORIAL"]]},
        "2024-03-06": {"s": "LENT", "c": [["lent_1_wed", "WEEKDAY"], ["feast_x", "FEAST"], ["plain", "OPTIONAL_MEMORIAL", 1], ["john_henry_newman_priest", "OPTIONAL_MEMORIAL", 1]]},
        "2024-02-14": {"s": "LENT", "c": [["ash_wednesday", "WEEKDAY"], ["cyril", "MEMORIAL"]]},
        "2024-03-26": {"s": "LENT", "c": [["holy_tuesday", "WEEKDAY"], ["m", "MEMORIAL"]]},
        "2024-12-16": {"s": "ADVENT", "c": [["advent_weekday", "WEEKDAY"], ["m", "OPTIONAL_MEMORIAL", 1]]},
        "2024-12-17": {"s": "ADVENT", "c": [["advent_weekday", "WEEKDAY"], ["m", "OPTIONAL_MEMORIAL", 1]]},
        "2024-12-24": {"s": "ADVENT", "c": [["advent_weekday", "WEEKDAY"], ["m", "OPTIONAL_MEMORIAL", 1]]},
        "2024-12-26": {"s": "CHRISTMAS_TIME", "c": [["octave_day", "WEEKDAY"], ["m", "MEMORIAL"]]},
        "2024-12-31": {"s": "CHRISTMAS_TIME", "c": [["octave_day", "WEEKDAY"], ["m", "OPTIONAL_MEMORIAL", 1]]},
        "2025-01-02": {"s": "CHRISTMAS_TIME", "c": [["christmas_weekday", "WEEKDAY"], ["m", "MEMORIAL"]]},
        "2024-08-05": {"s": "ORDINARY_TIME", "c": [["ot_weekday", "WEEKDAY"], ["m", "OPTIONAL_MEMORIAL", 1]]},
        "2024-03-07": {"s": "LENT", "c": [["lent_1_thu", "SOLEMNITY"], ["m", "MEMORIAL"]]}
    })");
    f.name(QStringLiteral("casimir"), QStringLiteral("Saint Casimir"))
        .name(QStringLiteral("the_memorial"), QStringLiteral("The Chair of Someone"))
        .name(QStringLiteral("m"), QStringLiteral("Saint M"))
        .name(QStringLiteral("plain"), QStringLiteral("Saint Plain"));
    struct Case { const char *key, *winner; std::optional<const char *> commemoration; };
    // A commemoration appears only when the first row is a WEEKDAY in a privileged stretch. The
    // rows show Lent except Ash Wednesday and Holy Week, Advent from the 17th, and the Christmas
    // octave. It does not appear on 16 December, on 2 January, in Ordinary Time, or when the first
    // row ranks above a weekday. On the third day the preferred optional memorial beats both the
    // FEAST and the earlier optional one. The text is "Commemoration of " plus the name with a
    // leading "The" lower-cased. An id with no name becomes its underscore-separated words
    // capitalised.
    const Case cases[] = {
        {"2024-03-04", "lent_1_monday", "Commemoration of Saint Casimir"},
        {"2024-03-05", "lent_1_tuesday", "Commemoration of the Chair of Someone"},
        {"2024-03-06", "lent_1_wed", "Commemoration of John Henry Newman Priest"},  // preferred memorial
        {"2024-02-14", "ash_wednesday", std::nullopt},
        {"2024-03-26", "holy_tuesday", std::nullopt},
        {"2024-12-16", "advent_weekday", std::nullopt},
        {"2024-12-17", "advent_weekday", "Commemoration of Saint M"},
        {"2024-12-24", "advent_weekday", "Commemoration of Saint M"},
        {"2024-12-26", "octave_day", "Commemoration of Saint M"},
        {"2024-12-31", "octave_day", "Commemoration of Saint M"},
        {"2025-01-02", "christmas_weekday", std::nullopt},
        {"2024-08-05", "ot_weekday", std::nullopt},
        {"2024-03-07", "lent_1_thu", std::nullopt},  // the first is no weekday
    };
    for (const Case &c : cases) {
        const DayInfo info = resolve(c.key);
        EXPECT_EQ(info.celebration.id, QString::fromUtf8(c.winner)) << c.key;
        if (c.commemoration)
            EXPECT_EQ(info.commemoration, QString::fromUtf8(*c.commemoration)) << c.key;
        else
            EXPECT_FALSE(info.commemoration.has_value()) << c.key;
    }
}

TEST_F(DayResolutionTest, WinnerPrefersContentThenPreferredPaintings)
{
    f.calendar(QStringLiteral("us"), R"({
        "2024-08-05": {"s": "ORDINARY_TIME", "c": [["ot_weekday", "WEEKDAY"], ["first_opt", "OPTIONAL_MEMORIAL", 1], ["josephine_bakhita_virgin", "OPTIONAL_MEMORIAL", 1]]},
        "2024-08-06": {"s": "ORDINARY_TIME", "c": [["ot_weekday", "WEEKDAY"], ["with_article", "OPTIONAL_MEMORIAL", 1], ["with_both", "OPTIONAL_MEMORIAL", 1]]},
        "2024-08-07": {"s": "ORDINARY_TIME", "c": [["ot_weekday", "WEEKDAY"], ["bare", "OPTIONAL_MEMORIAL", 1], ["with_article", "OPTIONAL_MEMORIAL", 1]]},
        "2024-08-08": {"s": "ORDINARY_TIME", "c": [["dominic", "MEMORIAL"], ["with_both", "OPTIONAL_MEMORIAL", 1]]},
        "2024-08-09": {"s": "ORDINARY_TIME", "c": [["ot_weekday", "WEEKDAY"], ["bare", "OPTIONAL_MEMORIAL", 1]]},
        "2024-08-10": {"s": "ORDINARY_TIME", "c": [["lawrence", "MEMORIAL"], ["other_memorial", "MEMORIAL"]]}
    })");
    f.credit(QStringLiteral("josephine_bakhita_virgin")).credit(QStringLiteral("with_both"))
        .article(QStringLiteral("with_article"), QStringLiteral("A"))
        .article(QStringLiteral("with_both"), QStringLiteral("B"))
        .article(QStringLiteral("dominic"), QStringLiteral("Saint Dominic"))
        .article(QStringLiteral("lawrence"), QStringLiteral("Lawrence"));
    struct Case { const char *key, *winner, *rankLabel; };
    // Among optional memorials the one with more content wins: credit and article beat article
    // alone, article beats none, and a preferred id with a credit beats an earlier bare one. With
    // no content the weekday stays. A MEMORIAL beats an optional memorial with full content. Two
    // memorials on one day give the first, labelled Optional Memorial.
    const Case cases[] = {
        {"2024-08-05", "josephine_bakhita_virgin", "Optional Memorial"},
        {"2024-08-06", "with_both", "Optional Memorial"},
        {"2024-08-07", "with_article", "Optional Memorial"},
        {"2024-08-08", "dominic", "Memorial"},
        {"2024-08-09", "ot_weekday", "Ordinary Time"},
        {"2024-08-10", "lawrence", "Optional Memorial"},  // two memorials on one day
    };
    for (const Case &c : cases) {
        const DayInfo info = resolve(c.key);
        EXPECT_EQ(info.celebration.id, QString::fromUtf8(c.winner)) << c.key;
        EXPECT_EQ(info.rankLabel, QString::fromUtf8(c.rankLabel)) << c.key;
        EXPECT_FALSE(info.commemoration.has_value());
    }
}

TEST_F(DayResolutionTest, SpecialRankLabelsAndColours)
{
    f.calendar(QStringLiteral("us"), R"({
        "2024-11-02": {"s": "ORDINARY_TIME", "c": [["commemoration_of_all_the_faithful_departed", "SOLEMNITY"]]},
        "2024-03-28": {"s": "PASCHAL_TRIDUUM", "c": [["thursday_of_the_lords_supper", "TRIDUUM"]]},
        "2024-03-27": {"s": "LENT", "c": [["holy_thursday", "WEEKDAY"]]},
        "2024-11-28": {"s": "ORDINARY_TIME", "c": [["ot_weekday", "WEEKDAY"], ["thanksgiving_day", "OPTIONAL_MEMORIAL", 1]]},
        "2024-01-22": {"s": "ORDINARY_TIME", "c": [["day_of_prayer_for_the_legal_protection_of_unborn_children", "OPTIONAL_MEMORIAL"]]},
        "2024-02-24": {"s": "ORDINARY_TIME", "c": [["x", "MEMORIAL"]]},
        "2024-07-04": {"s": "ORDINARY_TIME", "c": [["ot_weekday", "WEEKDAY"], ["independence_day", "OPTIONAL_MEMORIAL", 1]]}
    })");
    // The holidays are optional memorials beside a weekday, so they need credits to win, by the
    // rule of the previous test.
    f.credit(QStringLiteral("thanksgiving_day"));
    f.credit(QStringLiteral("independence_day"));
    f.name(QStringLiteral("x"), QStringLiteral("Saint X, Martyr"));
    struct Case { const char *key, *rankLabel; LiturgicalColor color; };
    // These ids override the usual label and colour. The all-souls commemoration is violet
    // although ranked SOLEMNITY. Both the TRIDUUM rank and the holy_thursday weekday read Paschal
    // Triduum in white. The two holiday ids read National Holiday, and the prayer-day id reads Day
    // of Prayer. A MEMORIAL whose name ends in Martyr is red.
    const Case cases[] = {
        {"2024-11-02", "Commemoration", LiturgicalColor::violet},
        {"2024-03-28", "Paschal Triduum", LiturgicalColor::white},
        {"2024-03-27", "Paschal Triduum", LiturgicalColor::white},
        {"2024-11-28", "National Holiday", LiturgicalColor::white},
        {"2024-07-04", "National Holiday", LiturgicalColor::white},
        {"2024-01-22", "Day of Prayer", LiturgicalColor::white},
        {"2024-02-24", "Memorial", LiturgicalColor::red},
    };
    for (const Case &c : cases) {
        const DayInfo info = resolve(c.key);
        EXPECT_EQ(info.rankLabel, QString::fromUtf8(c.rankLabel)) << c.key;
        EXPECT_EQ(info.color, c.color) << c.key;
    }
}

TEST_F(DayResolutionTest, SundayPaintingsFollowTheCycle)
{
    // 2024-01-21 is in cycle b (Advent 2023 began cycle b).
    f.calendar(QStringLiteral("us"), R"({
        "2024-01-21": {"s": "ORDINARY_TIME", "c": [["ordinary_time_3_sunday", "SUNDAY"]]},
        "2025-01-26": {"s": "ORDINARY_TIME", "c": [["sunday_of_the_word_of_god", "SUNDAY"]]},
        "2024-01-28": {"s": "ORDINARY_TIME", "c": [["sunday_of_the_word_of_god", "SUNDAY"]]},
        "2024-02-04": {"s": "ORDINARY_TIME", "c": [["ordinary_time_5_sunday", "FEAST"]]}
    })");
    // Both the cycled and plain keys have credits, so the cycle letter alone decides which is
    // chosen.
    f.credit(QStringLiteral("ordinary_time_3_sunday_b")).credit(QStringLiteral("ordinary_time_3_sunday"))
        .credit(QStringLiteral("ordinary_time_5_sunday_b"));
    // arts is filled directly, mapping a painting key to its note text and label.
    f.tables.arts.insert(QStringLiteral("ordinary_time_3_sunday_b"),
                         {{QStringLiteral("text"), QStringLiteral("Note B")}, {QStringLiteral("label"), QStringLiteral("Icon")}});
    f.bio(QStringLiteral("ordinary_time_3_sunday"), QStringLiteral("Mark 1:14-20"), QStringLiteral("Plain"));
    havePainting(QStringLiteral("ordinary_time_3_sunday_b.jpg"));

    DayInfo info = resolve("2024-01-21");
    EXPECT_EQ(info.credit->id, QStringLiteral("ordinary_time_3_sunday_b"));
    EXPECT_EQ(info.artNote, QStringLiteral("Note B"));
    EXPECT_EQ(info.artLabel, QStringLiteral("Icon"));
    // The painting key is cycled, while the bio is looked up under it first and then under the
    // plain id.
    EXPECT_EQ(info.bio, QStringLiteral("Plain"));  // no bio under the cycled key
    f.bio(QStringLiteral("ordinary_time_3_sunday_b"), QStringLiteral("Mark 1:14-20"), QStringLiteral("Cycle B"));
    EXPECT_EQ(resolve("2024-01-21").bio, QStringLiteral("Cycle B"));

    // The Sunday of the Word of God takes the third Sunday's cycled painting…
    info = resolve("2024-01-28");
    EXPECT_EQ(info.credit->id, QStringLiteral("ordinary_time_3_sunday_b"));
    // …and its own key when the cycled one has none (2025 is cycle c).
    info = resolve("2025-01-26");
    // The uncycled ordinary_time_3_sunday credit is not used for it, although it exists.
    EXPECT_FALSE(info.credit.has_value());
    EXPECT_EQ(info.celebration.id, QStringLiteral("sunday_of_the_word_of_god"));
    // Only the SUNDAY rank takes per-year paintings.
    EXPECT_EQ(resolve("2024-02-04").credit, std::nullopt);
}

TEST_F(DayResolutionTest, SeasonalRotationCyclesThroughNumberedPaintings)
{
    f.calendar(QStringLiteral("us"), R"({
        "2024-02-19": {"s": "LENT", "c": [["lent_1_monday", "WEEKDAY"]]},
        "2024-02-20": {"s": "LENT", "c": [["lent_1_tuesday", "WEEKDAY"]]},
        "2024-02-21": {"s": "LENT", "c": [["lent_1_wednesday", "WEEKDAY"]]},
        "2024-02-22": {"s": "LENT", "c": [["lent_1_thursday", "WEEKDAY"]]}
    })");
    // season_ADVENT_2 belongs to another season, so Lent has three numbered keys. Weekdays with no
    // painting of their own rotate through them.
    for (const char *key : {"season_LENT_10", "season_LENT_9", "season_LENT_1", "season_ADVENT_2"})
        f.credit(QString::fromUtf8(key));
    // 2024-02-19 is day 738937 of the era counted with the Julian calendar before 1582.
    EXPECT_EQ(DayResolution::dayOfEra(*DateKey::date(QStringLiteral("2024-02-19"))), 738937);
    const char *expected[] = {"season_LENT_1", "season_LENT_9", "season_LENT_10", "season_LENT_1"};
    // The keys sort by number, not as text: 1, 9, 10. Day 738937 mod 3 = 1 picks season_LENT_9,
    // 738938 gives 2 for LENT_10, 738939 gives 0 for LENT_1, then LENT_9 again.
    const char *keys[] = {"2024-02-19", "2024-02-20", "2024-02-21", "2024-02-22"};
    // 738937 mod 3 = 1: the rotation starts at the second of the sorted keys.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(resolve(keys[i]).credit->id, QString::fromUtf8(expected[(i + 1) % 3])) << keys[i];
}

TEST_F(DayResolutionTest, NamesArticlesAndBiography)
{
    f.calendar(QStringLiteral("us"), R"({
        "2024-10-01": {"s": "ORDINARY_TIME", "c": [["therese", "MEMORIAL"]]}
    })");
    f.name(QStringLiteral("therese"), QStringLiteral("Saint Thérèse of the Child Jesus, Virgin and Doctor of the Church"))
        .article(QStringLiteral("therese"), QStringLiteral("Thérèse of Lisieux"))
        .bio(QStringLiteral("therese"), QStringLiteral("1873–1897"), QStringLiteral("A Carmelite."));
    // The name splits at its comma: headline before it, subtitle after. The article title becomes
    // a Wikipedia URL with spaces as underscores and accented letters percent-encoded as UTF-8.
    const DayInfo info = resolve("2024-10-01");
    EXPECT_EQ(info.headline, QStringLiteral("Saint Thérèse of the Child Jesus"));
    EXPECT_EQ(info.subtitle, QStringLiteral("Virgin and Doctor of the Church"));
    ASSERT_TRUE(info.articleURL.has_value());
    EXPECT_EQ(info.articleURL->toString(QUrl::FullyEncoded),
              QStringLiteral("https://en.wikipedia.org/wiki/Th%C3%A9r%C3%A8se_of_Lisieux"));
    EXPECT_EQ(info.years, QStringLiteral("1873–1897"));
    EXPECT_EQ(info.bio, QStringLiteral("A Carmelite."));
}

TEST_F(DayResolutionTest, UpcomingPictureFilesInOrderWithoutRepeats)
{
    f.calendar(QStringLiteral("us"), R"({
        "2024-05-01": {"s": "EASTER_TIME", "c": [["a", "MEMORIAL"]]},
        "2024-05-02": {"s": "EASTER_TIME", "c": [["b", "MEMORIAL"]]},
        "2024-05-03": {"s": "EASTER_TIME", "c": [["a", "MEMORIAL"]]},
        "2024-05-04": {"s": "EASTER_TIME", "c": [["c", "MEMORIAL"]]},
        "2024-05-05": {"s": "EASTER_TIME", "c": [["hostile", "MEMORIAL"]]}
    })");
    // A credit without a file name uses the id plus .jpg. b and c share one file, and the hostile
    // credit's path-like name must not be listed.
    f.credit(QStringLiteral("a")).credit(QStringLiteral("b"), QStringLiteral("shared.jpg"))
        .credit(QStringLiteral("c"), QStringLiteral("shared.jpg"))
        .credit(QStringLiteral("hostile"), QStringLiteral("../../etc/passwd"));
    const QTimeZone chicago("America/Chicago");
    const auto clock = [&] { return QDateTime(QDate(2024, 5, 1), QTime(9, 0), chicago); };
    // Fourteen days from the clock's day cover all five entries. Files come in day order, and the
    // repeated a.jpg on the 3rd and shared.jpg for c are dropped. Zero days gives an empty list.
    EXPECT_EQ(DayResolution::upcomingPictureFiles(f.tables, f.locator(), 14, QStringLiteral("us"), clock, chicago),
              QStringList({QStringLiteral("a.jpg"), QStringLiteral("shared.jpg")}));
    EXPECT_TRUE(
        DayResolution::upcomingPictureFiles(f.tables, f.locator(), 0, QStringLiteral("us"), clock, chicago).isEmpty());

    // The days are counted in the zone given, not in the instant's: 03:00 UTC
    // on 2 May is still 1 May in Chicago, 2 May in Berlin.
    const auto early = [] { return QDateTime(QDate(2024, 5, 2), QTime(3, 0), Qt::UTC); };
    // With one day only the start day counts. 03:00 UTC is 22:00 on 1 May in Chicago at UTC−5 and
    // 05:00 on 2 May in Berlin at UTC+2.
    EXPECT_EQ(DayResolution::upcomingPictureFiles(f.tables, f.locator(), 1, QStringLiteral("us"), early, chicago),
              QStringList{QStringLiteral("a.jpg")});
    EXPECT_EQ(DayResolution::upcomingPictureFiles(f.tables, f.locator(), 1, QStringLiteral("us"), early,
                                                  QTimeZone("Europe/Berlin")),
              QStringList{QStringLiteral("shared.jpg")});
}

}  // namespace
