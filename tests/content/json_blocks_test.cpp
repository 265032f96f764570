// The scanner reads string bodies 16 bytes at a time and skips containers 64
// bytes at a time. These cases put each byte that matters (quote, backslash,
// control byte, NUL, valid and invalid UTF-8) at every offset around those
// block boundaries and at the very end of the text, and hold the scanner to
// what QJsonDocument makes of the same text.
#include "content/json_scan.h"
#include "support/table_case.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <memory>

namespace {

using kalendra_test::PrintTo;

// The text in a buffer of exactly its size, so that reading past its end is
// an error the sanitizers catch (a QByteArray has a terminating NUL after it).
class ExactBuffer {
public:
    explicit ExactBuffer(const QByteArray &text) : m_data(new char[size_t(text.size())])
    {
        std::copy(text.cbegin(), text.cend(), m_data.get());
        m_bytes = QByteArray::fromRawData(m_data.get(), text.size());
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    std::unique_ptr<char[]> m_data;
    QByteArray m_bytes;
};

std::string shown(const QByteArray &text)
{
    return text.left(200).toPercentEncoding("{}[]\":,").toStdString();
}

// The value Qt parses from the text of `span` alone.
QJsonValue parseAlone(const QByteArray &bytes, JsonScan::Span span)
{
    const QByteArray wrapped = '[' + bytes.mid(span.begin, span.end - span.begin) + ']';
    QJsonParseError error{};
    const QJsonArray array = QJsonDocument::fromJson(wrapped, &error).array();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << shown(wrapped);
    EXPECT_EQ(array.size(), 1) << shown(wrapped);
    return array.at(0);
}

// The scanner accepts `text` exactly when Qt does; when both do, the members
// of an object (walked plainly, walked with the check's outline and looked up
// one by one) are Qt's values. Keys must be distinct.
void expectAsQt(const QByteArray &text)
{
    SCOPED_TRACE(shown(text));
    const ExactBuffer buffer(text);
    const QByteArray &bytes = buffer.bytes();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    JsonScan::Outline outline;
    const auto root = JsonScan::document(bytes, &outline);
    ASSERT_EQ(root.has_value(), error.error == QJsonParseError::NoError);
    if (!root || !document.isObject())
        return;
    const QJsonObject object = document.object();
    const auto plain = JsonScan::members(bytes, *root);
    const auto outlined = JsonScan::members(bytes, *root, &outline);
    ASSERT_TRUE(plain && outlined);
    ASSERT_EQ(plain->size(), object.size());
    ASSERT_EQ(outlined->size(), object.size());
    for (qsizetype k = 0; k < plain->size(); ++k) {
        const JsonScan::Member &member = plain->at(k);
        EXPECT_EQ(outlined->at(k).key, member.key);
        EXPECT_EQ(outlined->at(k).value.begin, member.value.begin);
        EXPECT_EQ(outlined->at(k).value.end, member.value.end);
        // Qt drops a key's leading U+FEFF, which the scanner keeps.
        if (member.key.startsWith(QChar(0xFEFF)))
            continue;
        EXPECT_EQ(parseAlone(bytes, member.value), object.value(member.key)) << member.key.toStdString();
        const auto last = JsonScan::lastMember(bytes, *root, member.key);
        ASSERT_TRUE(last) << member.key.toStdString();
        EXPECT_EQ(last->begin, member.value.begin);
        EXPECT_EQ(last->end, member.value.end);
    }
}

struct ByteCase {
    const char *name;
    QByteArray bytes;  // put inside a string after a run of plain ASCII
};

const ByteCase byteCases[] = {
    {"Quote", "\\\""},
    {"Backslash", "\\\\"},
    {"EscapedSlash", "\\/"},
    {"UnicodeEscape", "\\u00e9"},
    {"ShortUnicodeEscape", "\\u00"},
    {"BadUnicodeEscape", "\\u00g9"},
    {"EscapedHighByte", "\\\xC3"},
    {"EscapedBreaksSequence", "\\\xC3\xA9"},
    {"ControlByte", "\x01"},
    {"Tab", "\t"},
    {"Escape", "\x1F"},
    {"Nul", QByteArray(1, '\0')},
    {"Delete", "\x7F"},
    {"TwoByteUtf8", "\xC3\xA9"},
    {"ThreeByteUtf8", "\xE2\x82\xAC"},
    {"FourByteUtf8", "\xF0\x9F\x99\x8F"},
    {"ByteOrderMark", "\xEF\xBB\xBF"},
    {"LoneContinuation", "\x80"},
    {"OverlongSlash", "\xC0\xAF"},
    {"OverlongThreeBytes", "\xE0\x80\xAF"},
    {"OverlongFourBytes", "\xF0\x80\x80\xAF"},
    {"Surrogate", "\xED\xA0\x80"},
    {"AboveUnicode", "\xF4\x90\x80\x80"},
    {"CutSequence", "\xE2\x82"},
    {"CutBeforeQuote", "\xC3"},
    {"NeverValid", "\xFF"},
    {"BracketsAndComma", "]},{["},
};

class StringBytes : public ::testing::TestWithParam<ByteCase> {};

// Every offset within and around two 16-byte blocks and a 64-byte one: the
// byte lands at each position of a block, at a block's end and on a boundary.
TEST_P(StringBytes, AtEveryOffsetOfABlock)
{
    const QByteArray bytes = GetParam().bytes;
    for (int run = 0; run <= 70; ++run) {
        const QByteArray body = QByteArray(run, 'a') + bytes;
        // Inside a key and inside a value, with plain text after it or not.
        expectAsQt("{\"" + body + "\":1}");
        expectAsQt("{\"k\":\"" + body + "\"}");
        expectAsQt("{\"k\":\"" + body + "tail\",\"m\":[\"" + body + "\",{\"x\":\"" + body + "\"}]}");
        // In an array inside a member, so that skipping it reads the byte.
        expectAsQt("{\"k\":[\"" + body + "\",\"" + body + "\"],\"z\":0}");
        // At the very end of the text: a string that never closes.
        expectAsQt("[\"" + body);
        expectAsQt("{\"k\":\"" + body);
    }
}

INSTANTIATE_TEST_SUITE_P(JsonScan, StringBytes, ::testing::ValuesIn(byteCases), caseName<ByteCase>);

// Escaped quotes and brackets inside strings, with a backslash on each side
// of a 64-byte boundary: a skipped container ends at its own bracket.
TEST(JsonScanBlocks, SkippedContainersEndAtTheirOwnBracket)
{
    const QByteArray tricky[] = {
        "\\\"]}", "]}\\\\", "\\\\\\\"}", "{[", "\\\\", "x\\\"", "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
    };
    for (const QByteArray &inside : tricky) {
        for (int run = 0; run <= 140; ++run) {
            const QByteArray pad(run, ' ');
            const QByteArray value = "[" + pad + "{\"s\":\"" + QByteArray(run % 67, 'b') + inside + "\"}," + pad
                                     + "[\"" + inside + "\"]" + pad + "]";
            expectAsQt("{\"a\":" + value + ",\"b\":{\"c\":" + value + "},\"d\":\"" + inside + "\"}");
        }
    }
}

// Objects and arrays deep enough that a 64-byte block holds no closing
// bracket of the outer one, nested and side by side, large enough to be
// recorded in the outline and small enough not to be.
TEST(JsonScanBlocks, SkipsDeepAndLongContainers)
{
    for (int count : {0, 1, 7, 40, 300}) {
        QByteArray nested;
        for (int k = 0; k < count; ++k)
            nested += "{\"k" + QByteArray::number(k) + "\":[";
        nested += "\"}]\"";
        for (int k = 0; k < count; ++k)
            nested += "]}";
        QByteArray list = "[";
        for (int k = 0; k < count; ++k)
            list += QByteArray(k ? "," : "") + "{\"s\":\"x]\",\"c\":[[\"a\",\"B\"],[\"c\",\"D\",1]]}";
        list += "]";
        expectAsQt("{\"n\":" + nested + ",\"l\":" + list + ",\"o\":{\"l\":" + list + ",\"n\":" + nested
                   + "},\"e\":{}}");
        // Cut anywhere near the end: never accepted, never read past the end.
        const QByteArray whole = "{\"l\":" + list + ",\"n\":" + nested + "}";
        for (qsizetype cut = 1; cut <= 80 && cut < whole.size(); ++cut)
            expectAsQt(whole.left(whole.size() - cut));
    }
}

// The outline records where large containers of the first levels end: a walk
// with it finds the same members as one without, and it answers for nothing
// that is not a recorded container's first byte.
TEST(JsonScanBlocks, OutlineRecordsLargeContainersOfTheFirstLevels)
{
    const QByteArray big = "[\"" + QByteArray(300, 'x') + "\"]";
    const QByteArray text = "{\"a\":{\"b\":{\"c\":" + big + "}," + "\"small\":[1]},\"d\":" + big + "}";
    JsonScan::Outline outline;
    const auto root = JsonScan::document(text, &outline);
    ASSERT_TRUE(root);
    const auto endOf = [&](const QByteArray &prefix) { return outline.endOf(text.indexOf(prefix) + prefix.size()); };
    EXPECT_EQ(outline.endOf(0), text.size()) << "the top level";
    EXPECT_EQ(endOf("\"a\":"), text.indexOf(",\"d\""));
    EXPECT_EQ(endOf("\"b\":"), text.indexOf(",\"small\""));
    EXPECT_EQ(endOf("\"d\":"), text.size() - 1);
    EXPECT_FALSE(endOf("\"c\":")) << "too deep";
    EXPECT_FALSE(endOf("\"small\":")) << "too small";
    EXPECT_FALSE(outline.endOf(1)) << "not a container";
    EXPECT_FALSE(outline.endOf(text.size()));
    expectAsQt(text);

    // A document refused leaves no outline behind.
    EXPECT_FALSE(JsonScan::document(text.left(text.size() - 1), &outline));
    EXPECT_FALSE(outline.endOf(0));
}

}  // namespace
