#include "day/calendar_table.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

TEST(CalendarTable, EntriesAreParsedWhenLookedUp)
{
    const QByteArray file = R"({"2024-01-01":{"s":"CHRISTMAS_TIME","c":[["a","SOLEMNITY"]]},"2024-01-02":"odd","2024-01-03":[1]})";
    CalendarTable table;
    // Offsets of the three values in `file`.
    const qsizetype first = file.indexOf("{\"s\"");
    const qsizetype second = file.indexOf("\"odd\"");
    const qsizetype third = file.indexOf("[1]");
    table.insert(QStringLiteral("2024-01-01"), file, first, file.indexOf(",\"2024-01-02\"") - first);
    table.insert(QStringLiteral("2024-01-02"), file, second, 5);
    table.insert(QStringLiteral("2024-01-03"), file, third, 3);
    EXPECT_EQ(table.size(), 3);

    const QJsonValue day = table.value(QStringLiteral("2024-01-01"));
    ASSERT_TRUE(day.isObject());
    EXPECT_EQ(day[QStringLiteral("s")].toString(), QStringLiteral("CHRISTMAS_TIME"));
    EXPECT_EQ(day[QStringLiteral("c")].toArray().at(0).toArray().at(0).toString(), QStringLiteral("a"));
    EXPECT_EQ(table.value(QStringLiteral("2024-01-02")), QJsonValue(QStringLiteral("odd")));
    EXPECT_EQ(table.value(QStringLiteral("2024-01-03")), QJsonValue(QJsonArray{1}));
    EXPECT_TRUE(table.value(QStringLiteral("2024-01-04")).isUndefined());
    EXPECT_FALSE(table.contains(QStringLiteral("2024-01-04")));
}

TEST(CalendarTable, BuiltFromAnObjectHoldsTheSameValues)
{
    const QJsonObject days = QJsonDocument::fromJson(R"({"k1":{"c":[["x","FEAST",1]]},"k2":7,"k3":null,"k4":"t"})").object();
    const CalendarTable table(days);
    EXPECT_EQ(table.size(), days.size());
    for (auto it = days.begin(); it != days.end(); ++it)
        EXPECT_EQ(table.value(it.key()), it.value()) << it.key().toStdString();
}

TEST(CalendarTable, ADeferredTableIsFilledOnceOnItsFirstRead)
{
    const QByteArray file = R"({"2024-01-01":"a","2024-01-02":"b"})";
    int fills = 0;
    const CalendarTable table([&](CalendarTable &t) {
        ++fills;
        t.insert(QStringLiteral("2024-01-01"), file, file.indexOf("\"a\""), 3);
        t.insert(QStringLiteral("2024-01-02"), file, file.indexOf("\"b\""), 3);
    });
    EXPECT_EQ(fills, 0) << "nothing is indexed before the table is read";
    const CalendarTable copy = table;  // as the tables are handed around
    EXPECT_EQ(table.value(QStringLiteral("2024-01-02")), QJsonValue(QStringLiteral("b")));
    EXPECT_TRUE(table.contains(QStringLiteral("2024-01-01")));
    EXPECT_EQ(table.size(), 2);
    EXPECT_FALSE(table.isEmpty());
    EXPECT_EQ(fills, 1);
    EXPECT_TRUE(copy.value(QStringLiteral("2024-01-03")).isUndefined());
    EXPECT_EQ(copy.size(), 2);
    EXPECT_EQ(fills, 2) << "each copy fills itself";

    const CalendarTable empty([](CalendarTable &) {});
    EXPECT_TRUE(empty.isEmpty());
}

}  // namespace
