/*
 * Checks ContentCheck's two entry points. acceptableDownload decides from a file name, a
 * downloaded body and an Expectations value (the calendars held before and today's date) whether
 * the body may replace the stored copy. read parses one file into a ContentTables and reports
 * success. A table-driven case list covers each content file with good bodies, empty or wrongly
 * shaped JSON, cut-off or HTML text, bad UTF-8 and an unknown file name. A second test shows that
 * read touches only the table its file feeds, and touches nothing when it fails.
 */
#include "content/content_check.h"

#include <gtest/gtest.h>

namespace {

// A fixed date keeps the calendar cases from depending on the clock; bothCalendars has an entry on
// this date in both "us" and "general".
const QString today = QStringLiteral("2025-03-10");
const QByteArray bothCalendars = R"({"names":{"a":"A"},"calendars":{
    "us":{"2025-03-10":{"c":[["a","FEAST"]]},"2025-03-11":{}},
    "general":{"2025-03-10":{"c":[["a","FEAST"]]}}},"lastYear":2025})";

// A file the sync may keep is exactly one the store's readers can use: valid
// JSON that reads as nothing, or text that is not what the program reads,
// never replaces a good copy.
TEST(ContentCheck, DownloadsMustReadAsTheirTables)
{
    // Expects "us" and "general" to be present. The cases show that each must still exist, be
    // non-empty and cover today.
    const ContentCheck::Expectations usAndGeneral{{QStringLiteral("us"), QStringLiteral("general")}, today};
    // No calendar is expected before, so only the body's own rules apply: at least one calendar
    // covers today, and any calendar that has days covers it too.
    const ContentCheck::Expectations nothingBefore{{}, today};
    struct Case {
        const char *file;
        QByteArray body;
        ContentCheck::Expectations expected;
        bool accepted;
        const char *what;
    };
    // Some cases are accepted only under nothingBefore: an empty "general" beside a "us" that
    // covers today passes, yet fails under usAndGeneral. Only image credits take an empty
    // Expectations.
    const Case cases[] = {
        {"calendar.json", bothCalendars, usAndGeneral, true, "both calendars, today in each"},
        {"calendar.json", bothCalendars, nothingBefore, true, "no calendar before"},
        {"calendar.json", "{}", usAndGeneral, false, "empty object"},
        {"calendar.json", "[]", nothingBefore, false, "empty array"},
        {"calendar.json", R"({"names":{"a":"A"},"lastYear":2025})", nothingBefore, false, "no calendars"},
        {"calendar.json", R"({"calendars":{"us":{"2025-03-10":{}}}})", usAndGeneral, false, "a calendar went missing"},
        {"calendar.json", R"({"calendars":{"us":{"2025-03-10":{}},"general":{}}})", usAndGeneral, false,
         "a calendar gone empty"},
        {"calendar.json", R"({"calendars":{"us":{"2025-03-10":{}},"general":{}}})", nothingBefore, true,
         "an empty calendar beside one that covers today"},
        {"calendar.json", R"({"calendars":{"us":{},"general":{}}})", nothingBefore, false, "only empty calendars"},
        {"calendar.json", "{\"calendars\":{\"us\":{ \t\r\n },\"general\":{\n}}}", nothingBefore, false,
         "only calendars with nothing but spaces"},
        {"calendar.json", "{\"calendars\":{\"us\":{\n \"2025-03-10\":{}},\"general\":{ }}}", nothingBefore, true,
         "spaces before a calendar's first day"},
        {"calendar.json", R"({"calendars":{"us":{"2025-03-10":{}},"general":{"2025-03-11":{}}}})", nothingBefore,
         false, "a calendar with days that does not cover today"},
        {"calendar.json", R"({"calendars":{"us":{"2025-03-09":{}},"general":{"2025-03-10":{}}}})", usAndGeneral,
         false, "us no longer covers today"},
        {"calendar.json", R"({"calendars":{"us":{"2025-03-10":{}},"general":[]}})", nothingBefore, false,
         "a calendar that is not an object"},
        {"calendar.json", "{\"names\":{\"a\":\"\\\xC3\"},\"calendars\":{\"us\":{\"2025-03-10\":{}}}}",
         {{QStringLiteral("us")}, today}, true, "an escaped byte of 0x80 or more"},
        {"images.json", R"({"a":{"file":"a.jpg"}})", {}, true, "one credit"},
        {"images.json", "{}", {}, false, "empty object"},
        {"images.json", "[]", {}, false, "empty array"},
        {"images.json", R"([{"file":"a.jpg"}])", {}, false, "an array of credits"},
        {"images.json", R"({"a":{"file":"a.jpg"},"b":2})", {}, false, "a credit that is not an object"},
        {"bios.json", R"({"a":{"bio":"B"}})", {}, true, "one record"},
        {"bios.json", "{}", {}, false, "empty object"},
        {"bios.json", R"({"a":{"years":1900}})", {}, false, "a number"},
        {"art.json", R"({"a":{"text":"T"}})", {}, true, "one record"},
        {"art.json", "[]", {}, false, "empty array"},
        {"sources.tsv", "a\tA\n\tb\tB  \n\n", {}, true, "records, a leading tab, an empty line"},
        {"sources.tsv", "a\tA", {}, false, "no line feed at the end"},
        {"sources.tsv", "a\tA\nb\tThe first ha", {}, false, "cut off in a title"},
        {"sources.tsv", "a\tA\nb", {}, false, "cut off in an id"},
        {"sources.tsv", "a\tA\nb\n", {}, false, "a line without a tab"},
        {"sources.tsv", "a\tA\nb\t \n", {}, false, "a blank title"},
        {"sources.tsv", "\n\n", {}, false, "no record"},
        {"sources.tsv", "<!DOCTYPE html>\n<html><body>Not found</body></html>\n", {}, false, "an HTML page"},
        {"sources.tsv", "<html>\t<body>\n<p>\tgone</p>\n", {}, false, "an HTML page with tabs"},
        {"sources.tsv", "a\t\xff\xfe\n", {}, false, "not UTF-8"},
        {"notes.txt", "a\tA\n", {}, false, "not a content file"},
    };
    // The streamed message names the file and the case, so a failure points to one row.
    for (const Case &c : cases)
        EXPECT_EQ(ContentCheck::acceptableDownload(QString::fromLatin1(c.file), c.body, c.expected), c.accepted)
            << c.file << ": " << c.what;
}

// A failed read must leave the earlier table as it was; a successful one replaces the whole table
// rather than merging into it.
TEST(ContentCheck, ReadFillsOnlyItsOwnTableAndOnlyWhenUsable)
{
    ContentTables tables;
    tables.bios.insert(QStringLiteral("old"), {{QStringLiteral("bio"), QStringLiteral("kept")}});
    // "{}" is not a usable bios table, so the "old" record survives.
    EXPECT_FALSE(ContentCheck::read(QStringLiteral("bios.json"), "{}", tables));
    EXPECT_EQ(tables.bios.size(), 1);
    EXPECT_TRUE(ContentCheck::read(QStringLiteral("bios.json"), R"({"new":{"bio":"B"}})", tables));
    // After a good read only "new" is left: the "old" record was dropped, not kept beside it.
    EXPECT_EQ(tables.bios.keys(), QStringList{QStringLiteral("new")});

    // One calendar read sets calendars, names and lastYearCovered together.
    EXPECT_TRUE(ContentCheck::read(QStringLiteral("calendar.json"), bothCalendars, tables));
    EXPECT_EQ(tables.calendars.size(), 2);
    EXPECT_EQ(tables.lastYearCovered, 2025);
    EXPECT_EQ(tables.names.value(QStringLiteral("a")), QStringLiteral("A"));
    // A body with lastYear but no calendars is refused, and lastYearCovered keeps 2025. The year
    // is not taken from a file that was rejected.
    EXPECT_FALSE(ContentCheck::read(QStringLiteral("calendar.json"), R"({"lastYear":2090})", tables));
    EXPECT_EQ(tables.lastYearCovered, 2025);
    EXPECT_EQ(tables.calendars.size(), 2);
}

}  // namespace
