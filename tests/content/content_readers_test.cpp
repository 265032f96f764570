/*
 * Checks the ContentReaders functions, each of which parses raw bytes into one table and returns
 * whether it did. readCalendar fails only when the bytes are not a JSON object, and then leaves
 * the tables untouched. Once parsed, it gives names, calendars and lastYear each its own value or
 * resets it on its own. readImages and readTextRecords refuse the whole file if any entry has the
 * wrong shape, and keep the old table when they do. readSources reads tab-separated lines,
 * skipping those it cannot use, and refuses only input that is not UTF-8.
 */
#include "content/content_readers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using namespace ContentReaders;

// Nine in every column marks "left as it was". Any other count shows the member was reset from the
// parsed document.
TEST(CalendarReader, MembersOfTheWrongShapeFallBackOneByOne)
{
    struct Case {
        const char *json;
        bool parsed;
        int names, calendars, lastYear;
    };
    // A member of the wrong shape is reset, not partly filled. For example, "b":3 among the names
    // leaves zero names, and "general":[] empties every calendar, "us" included. A lastYear that
    // is a string, a fraction or out of range (1e300) becomes 0, while -3 is kept.
    const Case cases[] = {
        {R"({"names":{"a":"A"},"calendars":{"us":{},"general":{}},"lastYear":2050})", true, 1, 2, 2050},
        {R"({"names":{"a":"A","b":3},"calendars":{"us":{}},"lastYear":2050})", true, 0, 1, 2050},
        {R"({"names":[],"calendars":{"us":{},"general":[]},"lastYear":"2050"})", true, 0, 0, 0},
        {R"({"calendars":{"us":{}},"lastYear":2050.5})", true, 0, 1, 0},
        {R"({"lastYear":1e300})", true, 0, 0, 0},
        {R"({"lastYear":-3})", true, 0, 0, -3},
        {R"({})", true, 0, 0, 0},
        {R"([1,2])", false, 9, 9, 9},
        {R"("text")", false, 9, 9, 9},
        {"", false, 9, 9, 9},
        {"{\"names\":{\"a\":\"\xff\xfe\"}}", false, 9, 9, 9},  // invalid UTF-8
        {R"({"names":{"a":"A"})", false, 9, 9, 9},             // cut off
    };
    // Each case starts from the same filled tables, so a count of 9 can only mean nothing was
    // written.
    for (const Case &c : cases) {
        ContentTables tables;
        tables.names.insert(QStringLiteral("old"), QStringLiteral("Old"));
        // Eight numbered names plus "old" make nine, matching the nine calendars and
        // lastYearCovered of 9.
        for (int i = 0; i < 9 - 1; ++i)
            tables.names.insert(QString::number(i), QString());
        tables.calendars = {{QStringLiteral("1"), {}}, {QStringLiteral("2"), {}}, {QStringLiteral("3"), {}},
                            {QStringLiteral("4"), {}}, {QStringLiteral("5"), {}}, {QStringLiteral("6"), {}},
                            {QStringLiteral("7"), {}}, {QStringLiteral("8"), {}}, {QStringLiteral("9"), {}}};
        tables.lastYearCovered = 9;
        // The return value tells parsed from refused. Every refusal in the list is a non-object,
        // empty, invalid UTF-8 or truncated input.
        EXPECT_EQ(readCalendar(QByteArray(c.json), tables), c.parsed) << c.json;
        EXPECT_EQ(tables.names.size(), c.names) << c.json;
        EXPECT_EQ(tables.calendars.size(), c.calendars) << c.json;
        EXPECT_EQ(tables.lastYearCovered, c.lastYear) << c.json;
    }
}

// A hundred thousand nested arrays at top level must be refused without exhausting the stack.
TEST(CalendarReader, DeepNestingAndHugeInputDoNotCrash)
{
    ContentTables tables;
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    EXPECT_FALSE(readCalendar(deep, tables));
    // Deep nesting inside a calendar goes to readCalendar after the top-level object has been
    // parsed.
    const QByteArray deepInside = "{\"calendars\":{\"us\":" + QByteArray(5000, '[') + QByteArray(5000, ']') + "}}";
    // The return value is not checked here; only that no calendar is kept from the nested value.
    readCalendar(deepInside, tables);
    EXPECT_TRUE(tables.calendars.isEmpty());
}

TEST(CalendarReader, DayEntriesOfEachCalendarAsAParserReadsThem)
{
    // Escaped keys, a repeated key (the last wins), an entry that is not an
    // object: each calendar's index, made on its first lookup, agrees with Qt.
    const QByteArray json = R"({"calendars":{
        "us":{"2024-01-01":{"c":[["mary","SOLEMNITY"]]},"2024-01-0\u0032":{"c":[["basil","MEMORIAL"]]},
              "2024-01-01":{"c":[["again","FEAST"]]},"2024-01-03":7},
        "general":{"2024-01-01":{"c":[["mary_general","SOLEMNITY"]]}}},"lastYear":2024})";
    // Qt's own parser provides the expected value for each day, including the escaped key and the
    // key given twice.
    const QJsonObject parsed = QJsonDocument::fromJson(json).object()[QStringLiteral("calendars")].toObject();
    // A day looked up first, found without an index.
    for (const QString &calendar : parsed.keys()) {
        const QJsonObject days = parsed[calendar].toObject();
        // A day absent from the JSON is added, so a missing key must give the same undefined
        // QJsonValue that QJsonObject::value returns.
        const QStringList lookedUp = days.keys() << QStringLiteral("2024-01-09");
        for (const QString &day : lookedUp) {
            ContentTables fresh;
            ASSERT_TRUE(readCalendar(json, fresh));
            EXPECT_EQ(fresh.calendars[calendar].value(day), days.value(day)) << day.toStdString();
        }
    }
    // Every day through the index.
    ContentTables tables;
    ASSERT_TRUE(readCalendar(json, tables));
    ASSERT_EQ(tables.calendars.size(), parsed.size());
    for (const QString &calendar : parsed.keys()) {
        const QJsonObject days = parsed[calendar].toObject();
        // Equal sizes show the repeated "2024-01-01" counts once, as in Qt's object.
        EXPECT_EQ(tables.calendars[calendar].size(), days.size()) << calendar.toStdString();
        for (auto it = days.begin(); it != days.end(); ++it)
            EXPECT_EQ(tables.calendars[calendar].value(it.key()), it.value()) << it.key().toStdString();
    }
    // A day never listed reads as undefined, not as null or an empty object.
    EXPECT_TRUE(tables.calendars[QStringLiteral("us")].value(QStringLiteral("2024-01-04")).isUndefined());
}

// Fields that are missing or of the wrong type fall back one by one. A missing or non-string file
// falls back to the entry's key plus ".jpg", and a missing or null artist becomes "Unknown". The
// focus falls back to (0.5, 0.4), so the string "0.1" is ignored. Only a layout of exactly
// "portrait" sets portrait, so "Portrait" does not.
TEST(ImagesReader, DefaultsTypesAndLayout)
{
    QHash<QString, ImageCredit> credits;
    ASSERT_TRUE(readImages(R"({
        "empty": {},
        "full": {"file": "f.png", "commons_file": "File:F.png", "artist": "Giotto", "license": "Public domain",
                 "source_page": "https://commons.example/F", "fx": 0.25, "fy": 0.75, "layout": "portrait"},
        "wrong": {"file": 3, "artist": null, "fx": "0.1", "layout": "Portrait"}
    })", credits));
    ASSERT_EQ(credits.size(), 3);
    const ImageCredit &empty = credits[QStringLiteral("empty")];
    // The credit's id comes from its key in the object, not from a field.
    EXPECT_EQ(empty.id, QStringLiteral("empty"));
    EXPECT_EQ(empty.file, QStringLiteral("empty.jpg"));
    EXPECT_EQ(empty.artist, QStringLiteral("Unknown"));
    EXPECT_TRUE(empty.commonsFile.isEmpty() && empty.license.isEmpty() && empty.sourcePage.isEmpty());
    EXPECT_DOUBLE_EQ(empty.focus.x, 0.5);
    EXPECT_DOUBLE_EQ(empty.focus.y, 0.4);
    EXPECT_FALSE(empty.portrait);
    const ImageCredit &full = credits[QStringLiteral("full")];
    EXPECT_EQ(full.file, QStringLiteral("f.png"));
    EXPECT_EQ(full.commonsFile, QStringLiteral("File:F.png"));
    EXPECT_EQ(full.artist, QStringLiteral("Giotto"));
    EXPECT_DOUBLE_EQ(full.focus.x, 0.25);
    EXPECT_TRUE(full.portrait);
    const ImageCredit &wrong = credits[QStringLiteral("wrong")];
    EXPECT_EQ(wrong.file, QStringLiteral("wrong.jpg"));
    EXPECT_EQ(wrong.artist, QStringLiteral("Unknown"));
    EXPECT_DOUBLE_EQ(wrong.focus.x, 0.5);
    EXPECT_FALSE(wrong.portrait);

    // Any entry that is not an object rejects the file and keeps what was there.
    EXPECT_FALSE(readImages(R"({"ok": {}, "bad": "x"})", credits));
    EXPECT_FALSE(readImages("[]", credits));
    // Both refusals left the three credits from the earlier read in place.
    EXPECT_EQ(credits.size(), 3);
}

// Each value must be an object whose members are all strings. A number, a nested object, a bare
// string, an array, an empty body or a cut-off "{" refuses the file.
TEST(TextRecordReader, WholeFileMustBeObjectsOfTexts)
{
    QHash<QString, TextRecord> bios{{QStringLiteral("kept"), {}}};
    for (const char *bad : {R"({"a": {"years": "1200", "bio": 3}})", R"({"a": "text"})", R"({"a": {"b": {}}})",
                            "[]", "", "{"})
        EXPECT_FALSE(readTextRecords(QByteArray(bad), bios)) << bad;
    // No refusal cleared the table.
    EXPECT_TRUE(bios.contains(QStringLiteral("kept")));
    // A good read replaces the table, so "kept" is gone. An empty record "b" is accepted and
    // stored as an empty record.
    ASSERT_TRUE(readTextRecords(R"({"a": {"years": "1200–1250", "bio": "B"}, "b": {}})", bios));
    EXPECT_FALSE(bios.contains(QStringLiteral("kept")));
    EXPECT_EQ(bios[QStringLiteral("a")][QStringLiteral("years")], QStringLiteral("1200–1250"));
    EXPECT_TRUE(bios[QStringLiteral("b")].isEmpty());
}

// Tabs before the key are skipped, the key runs to the next tab, and the rest of the line is the
// title with surrounding spaces and tabs trimmed. The key itself is not trimmed. Lines with no tab
// or a blank title are skipped, and a repeated key takes its last title.
TEST(SourcesReader, LinesTabsAndTrimming)
{
    QHash<QString, QString> articles;
    ASSERT_TRUE(readSources("a\tTitle A  \n"
                            "no tab here\n"
                            "b\t\n"
                            "\t\tc\tTitle C\textra\n"
                            "\n"
                            "d\t \t Padded \t\n"
                            "a\tTitle A again\n"
                            " e \tKey not trimmed\n",
                            articles));
    EXPECT_EQ(articles.value(QStringLiteral("a")), QStringLiteral("Title A again"));
    EXPECT_FALSE(articles.contains(QStringLiteral("no tab here")));
    EXPECT_FALSE(articles.contains(QStringLiteral("b")));
    // Only the first tab after the key splits the line, so a later tab stays inside the title.
    EXPECT_EQ(articles.value(QStringLiteral("c")), QStringLiteral("Title C\textra"));
    EXPECT_EQ(articles.value(QStringLiteral("d")), QStringLiteral("Padded"));
    EXPECT_EQ(articles.value(QStringLiteral(" e ")), QStringLiteral("Key not trimmed"));
    EXPECT_EQ(articles.size(), 4);

    // Bytes that are not valid UTF-8 refuse the whole input, and the four articles from the
    // earlier read remain.
    EXPECT_FALSE(readSources("x\tbad \xc3\x28 utf-8\n", articles));
    EXPECT_EQ(articles.size(), 4);
}

}  // namespace
