/*
 * Tests for the JsonScan scanner, with QJsonDocument as the reference: each test first calls
 * JsonScan::document to check the whole text and get the root span, then passes that span to
 * members or lastMember. The tests check that the scanner accepts the same texts Qt does and that
 * member spans hold each value's raw bytes. They also check that strings end at the right quote
 * and that key lookup agrees with the object Qt builds.
 */
#include "content/json_scan.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// The scanner must accept exactly the documents QJsonDocument accepts, so that
// a content file is either read by both or rejected by both.
TEST(JsonScan, AcceptsWhatTheJsonParserAccepts)
{
    // No expected verdict is written beside these cases: Qt's verdict on each text is the oracle.
    // The list mixes valid and invalid numbers, literals, escapes, UTF-8 sequences, trailing bytes
    // and very deep bracket runs, so the scanner must agree with Qt on all of them, whichever way
    // Qt decides.
    const QByteArray cases[] = {
        "{}", "[]", " \t\r\n{} \n", "\xEF\xBB\xBF[1]", "[1]\xEF\xBB\xBF", "", " ", "\"text\"", "1", "true",
        "[1,]", "{\"a\":1,}", "[1] x", "[1][2]", "{\"a\"}", "{1:2}", "{\"a\" : 1 , \"b\":[ ]}", "[\"a\"\"b\"]",
        "[01]", "[00]", "[-01]", "[-0]", "[1.]", "[.5]", "[-.5]", "[.]", "[.e5]", "[1.e5]", "[1e]", "[1e+]",
        "[1E+2]", "[1e-2]", "[-]", "[+1]", "[0x10]", "[1.2.3]", "[1e999]", "[1e-400]", "[-1e308]", "[Infinity]",
        "[nan]", "[tru]", "[true ]", "[nul]", "[null]", "[false,true,null]",
        "[\"a\tb\"]", "[\"a\x01\"]", "[\"\\x\"]", "[\"\\u00e9\"]", "[\"\\u00\"]", "[\"\\uZZZZ\"]", "[\"\\ud800\"]",
        "[\"\\\"]", "[\"\\\\\"]", "[\"abc", "[\"\\", "{\"a\\\"b\":1}",
        "[\"\xC3\xA9\"]", "[\"\xFF\"]", "[\"\xE2\x82\"]", "[\"\xED\xA0\x80\"]", "[\"\xF4\x90\x80\x80\"]",
        "[\"\xC0\xAF\"]", "[\xC3\xA9]", "[\"\xF0\x9F\x99\x8F\"]",
        // An escape takes exactly one byte, even one of 0x80 or more: alone it
        // is read as Latin-1, before the rest of a UTF-8 sequence it breaks it.
        "[\"\\\xC3\"]", "[\"\\\xFF\"]", "[\"a\\\x80z\"]", "{\"\\\xE9\":1}", "[\"\\\xC3\xA9\"]",
        "[\"\\\xE2\x82\xAC\"]", "[\"\xC3\"]", "[\"\\\\\xC3\"]", "[\xFF]", "{\"a\":1}\xC3",
        "{\"a\":{\"b\":[1,{\"c\":\"]}\"}]}}", "{\"a\":1,\"a\":2}",
        QByteArray(1024, '[') + QByteArray(1024, ']'), QByteArray(1025, '[') + QByteArray(1025, ']'),
        QByteArray(100000, '[') + QByteArray(100000, ']'),
    };
    // The message prints only the first 40 bytes, percent-encoded, so that control and high bytes
    // show legibly and the 100000-bracket case stays short.
    for (const QByteArray &c : cases) {
        QJsonParseError error{};
        QJsonDocument::fromJson(c, &error);
        const bool parsed = error.error == QJsonParseError::NoError;
        EXPECT_EQ(JsonScan::document(c).has_value(), parsed) << c.left(40).toPercentEncoding().constData();
    }
}

TEST(JsonScan, MembersGiveKeysAndTheExactTextOfEachValue)
{
    // Leading byte order mark, spaces around colons and commas, trailing blanks, and "}]" inside a
    // string within the first value: none of these may shift a member's span.
    const QByteArray text = "\xEF\xBB\xBF { \"a\" : [1, {\"x\":\"}]\"}] , \"b\\u00e9\\\"\":\"s\\\"t\",\"c\":-1.5e3,"
                            "\"d\":{\"e\":null} ,\"f\":true}  ";
    const auto root = JsonScan::document(text);
    ASSERT_TRUE(root);
    const auto members = JsonScan::members(text, *root);
    ASSERT_TRUE(members);
    const QStringList keys{QStringLiteral("a"), QStringLiteral("bé\""), QStringLiteral("c"), QStringLiteral("d"),
                           QStringLiteral("f")};
    // Each value span covers the value's exact bytes, escapes included, and stops before any
    // whitespace that follows it.
    const QByteArray values[] = {"[1, {\"x\":\"}]\"}]", "\"s\\\"t\"", "-1.5e3", "{\"e\":null}", "true"};
    ASSERT_EQ(members->size(), keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const JsonScan::Member &m = members->at(i);
        EXPECT_EQ(m.key, keys[i]);
        EXPECT_EQ(text.mid(m.value.begin, m.value.end - m.value.begin), values[i]) << i;
    }
    // Only objects have members.
    EXPECT_FALSE(JsonScan::members(text, members->at(0).value));
    EXPECT_FALSE(JsonScan::members(text, members->at(2).value));
    const auto inner = JsonScan::members(text, members->at(3).value);
    ASSERT_TRUE(inner);
    ASSERT_EQ(inner->size(), 1);
    EXPECT_EQ(inner->at(0).key, QStringLiteral("e"));
    // An empty object does give a list, with no entries.
    EXPECT_TRUE(JsonScan::members("{}", *JsonScan::document("{}"))->isEmpty());
}

// A quote ends a string unless an odd run of backslashes comes before it.
TEST(JsonScan, ValuesEndAtTheQuoteNoBackslashEscapes)
{
    // Each value is followed by the member "w", whose string holds an escaped backslash. A string
    // ended at the wrong quote would make "w" vanish or change the value's span.
    const QByteArray values[] = {
        R"("")", R"("\\")", R"("\\\\")", R"("\"")", R"("a\\\"b")", R"("\\\"")", R"(["\\", "]\"", {"k\\":"\\\\"}])",
        R"({"x":"\\\\\""})",
    };
    for (const QByteArray &value : values) {
        const QByteArray text = "{\"v\":" + value + ",\"w\":\"\\\\\"}";
        const auto root = JsonScan::document(text);
        ASSERT_TRUE(root) << value.constData();
        const auto members = JsonScan::members(text, *root);
        ASSERT_TRUE(members) << value.constData();
        ASSERT_EQ(members->size(), 2) << value.constData();
        const JsonScan::Span span = members->at(0).value;
        EXPECT_EQ(text.mid(span.begin, span.end - span.begin), value);
        EXPECT_EQ(members->at(1).key, QStringLiteral("w")) << value.constData();
        // lastMember must find the same exact span that members gives for the key.
        const auto last = JsonScan::lastMember(text, *root, QStringLiteral("v"));
        ASSERT_TRUE(last) << value.constData();
        EXPECT_EQ(text.mid(last->begin, last->end - last->begin), value);
    }
}

TEST(JsonScan, KeysKeepALeadingByteOrderMark)
{
    // U+FEFF is a character like any other inside a key, raw or escaped.
    const QByteArray text = "{\"\xEF\xBB\xBFk\":1,\"\xEF\xBB\xBF\\u0041\":2,\"\\ufeffe\":3,\"m\xEF\xBB\xBF\":4}";
    const auto root = JsonScan::document(text);
    ASSERT_TRUE(root);
    const auto members = JsonScan::members(text, *root);
    ASSERT_TRUE(members);
    const QString bom(QChar(0xFEFF));
    QStringList keys;
    for (const JsonScan::Member &member : *members)
        keys.append(member.key);
    EXPECT_EQ(keys, (QStringList{bom + u'k', bom + u'A', bom + u'e', QStringLiteral("m") + bom}));
}

TEST(JsonScan, LastMemberFindsTheValueAParsedObjectKeeps)
{
    // Repeated, escaped, non-ASCII and look-alike keys.
    const QByteArray text = R"({"a":1, "b" : {"a":2}, "a":[3], "\u0061":"four", "caf\u00e9":5, "café":6,
        "é":7, "ab":8, "a\"":9, "":10})";
    const auto root = JsonScan::document(text);
    ASSERT_TRUE(root);
    const QJsonObject parsed = QJsonDocument::fromJson(text).object();
    // "missing" and "A" are absent from the text, so they must give no span. "A" also shows that
    // lookup is case-sensitive.
    const QStringList keys = parsed.keys() << QStringLiteral("missing") << QStringLiteral("A");
    for (const QString &key : keys) {
        const auto span = JsonScan::lastMember(text, *root, key);
        ASSERT_EQ(span.has_value(), parsed.contains(key)) << key.toStdString();
        if (!span)
            continue;
        // Brackets let a bare number or string parse as a whole document, so it can be compared
        // with Qt's value.
        const QByteArray wrapped = "[" + text.mid(span->begin, span->end - span->begin) + "]";
        EXPECT_EQ(QJsonDocument::fromJson(wrapped).array().at(0), parsed.value(key)) << key.toStdString();
    }
    const auto members = JsonScan::members(text, *root);
    // The first member's value is an array, so looking a key up in it finds nothing.
    EXPECT_FALSE(JsonScan::lastMember(text, members->at(0).value, QStringLiteral("a"))) << "not an object";
    EXPECT_FALSE(JsonScan::lastMember("{}", *JsonScan::document("{}"), QStringLiteral("a")));
}

}  // namespace
