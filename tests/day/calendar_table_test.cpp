/*
 * Tests a day table that keeps each entry as an offset and length into the raw file bytes and
 * parses that value only when the day is looked up. It also tests a table built from an already
 * parsed object, and a deferred table driven by two callbacks: find answers a single first lookup,
 * and fill builds the whole index. The counters in the last test fix the order of work: nothing at
 * construction, one find for a first value(), one fill for a first size() or contains(), and no
 * further callback once the index exists.
 */
#include "day/calendar_table.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Qt::StringLiterals;

TEST(CalendarTable, EntriesAreParsedWhenLookedUp)
{
    // The three values are an object, a string and an array, so a lookup must parse any JSON
    // value, not only objects.
    const QByteArray file = R"({"2024-01-01":{"s":"CHRISTMAS_TIME","c":[["a","SOLEMNITY"]]},"2024-01-02":"odd","2024-01-03":[1]})";
    CalendarTable table;
    // Offsets of the three values in `file`.
    const qsizetype first = file.indexOf("{\"s\"");
    const qsizetype second = file.indexOf("\"odd\"");
    const qsizetype third = file.indexOf("[1]");
    // The first span ends just before the comma that opens the next key, so its length is that
    // comma's offset minus the start.
    table.insert(QStringLiteral("2024-01-01"), file, first, file.indexOf(",\"2024-01-02\"") - first);
    // 5 is the length of "odd" with its quotes; 3 is the length of [1].
    table.insert(QStringLiteral("2024-01-02"), file, second, 5);
    table.insert(QStringLiteral("2024-01-03"), file, third, 3);
    EXPECT_EQ(table.size(), 3);

    const QJsonValue day = table.value(QStringLiteral("2024-01-01"));
    ASSERT_TRUE(day.isObject());
    EXPECT_EQ(day[QStringLiteral("s")].toString(), QStringLiteral("CHRISTMAS_TIME"));
    EXPECT_EQ(day[QStringLiteral("c")].toArray().at(0).toArray().at(0).toString(), QStringLiteral("a"));
    EXPECT_EQ(table.value(QStringLiteral("2024-01-02")), QJsonValue(QStringLiteral("odd")));
    EXPECT_EQ(table.value(QStringLiteral("2024-01-03")), QJsonValue(QJsonArray{1}));
    // A key never inserted gives an undefined value rather than null, and contains agrees.
    EXPECT_TRUE(table.value(QStringLiteral("2024-01-04")).isUndefined());
    EXPECT_FALSE(table.contains(QStringLiteral("2024-01-04")));
}

TEST(CalendarTable, BuiltFromAnObjectHoldsTheSameValues)
{
    // k3 is a JSON null, which must be kept as a stored null: the sizes must match and every value
    // must compare equal.
    const QJsonObject days = QJsonDocument::fromJson(R"({"k1":{"c":[["x","FEAST",1]]},"k2":7,"k3":null,"k4":"t"})").object();
    const CalendarTable table(days);
    EXPECT_EQ(table.size(), days.size());
    for (auto it = days.begin(); it != days.end(); ++it)
        EXPECT_EQ(table.value(it.key()), it.value()) << it.key().toStdString();
}

TEST(CalendarTable, ADeferredTableFindsItsFirstDayAloneThenIndexesOnce)
{
    const QByteArray file = R"({"2024-01-01":"a","2024-01-02":"b"})";
    // Returns the span of a key's value in file: the quoted one-letter value, 3 bytes long, for
    // each of the two keys, and no span for any other key.
    const auto spanOf = [&](const QString &key) -> std::optional<std::pair<qsizetype, qsizetype>> {
        const QByteArray text = key == u"2024-01-01" ? "\"a\"" : key == u"2024-01-02" ? "\"b\"" : "";
        if (text.isEmpty())
            return std::nullopt;
        return std::pair{file.indexOf(text), qsizetype(3)};
    };
    struct Case {
        const char *name;
        std::function<void(const CalendarTable &)> firstRead;
        int finds, fills;  // after the first read
    };
    const Case cases[] = {
        {"a day that is there", [](const CalendarTable &t) { EXPECT_EQ(t.value(u"2024-01-02"_s), QJsonValue(u"b"_s)); }, 1, 0},
        {"a day that is not", [](const CalendarTable &t) { EXPECT_TRUE(t.value(u"2024-01-03"_s).isUndefined()); }, 1, 0},
        {"its size", [](const CalendarTable &t) { EXPECT_EQ(t.size(), 2); }, 0, 1},
        {"whether it holds a day", [](const CalendarTable &t) { EXPECT_TRUE(t.contains(u"2024-01-01"_s)); }, 0, 1},
    };
    for (const Case &c : cases) {
        int finds = 0, fills = 0;
        // The table is const, yet reading it runs the callbacks, and fill receives it as a
        // non-const reference to insert into.
        const CalendarTable table(
            file,
            [&](const QString &key) {
                ++finds;
                return spanOf(key);
            },
            [&](CalendarTable &t) {
                // fill inserts both days from their spans; counting its calls shows the index is
                // built once.
                ++fills;
                for (const QString &key : {u"2024-01-01"_s, u"2024-01-02"_s})
                    t.insert(key, file, spanOf(key)->first, spanOf(key)->second);
            },
            true);
        EXPECT_FALSE(table.isEmpty()) << c.name << ": known without reading the table";
        EXPECT_EQ(finds + fills, 0) << c.name << ": nothing is done before the table is read";
        // A first value() for a single day uses find alone, present or not. size and contains need
        // every day, so they call fill.
        c.firstRead(table);
        EXPECT_EQ(finds, c.finds) << c.name;
        EXPECT_EQ(fills, c.fills) << c.name;
        // Every later read goes through the index, made once.
        EXPECT_EQ(table.value(u"2024-01-01"_s), QJsonValue(u"a"_s)) << c.name;
        EXPECT_EQ(table.value(u"2024-01-02"_s), QJsonValue(u"b"_s)) << c.name;
        EXPECT_EQ(table.size(), 2) << c.name;
        // finds stays unchanged and fills ends at exactly 1. Even a second value() after a
        // find-only first read builds the index rather than calling find again.
        EXPECT_EQ(finds, c.finds) << c.name;
        EXPECT_EQ(fills, 1) << c.name;
    }
}

}  // namespace
