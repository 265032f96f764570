// The JSON scanner against QJsonDocument: both accept and refuse the same
// documents, and for a document both accept the scanner's members (keys as it
// decodes them, value spans as it finds them) give the values Qt parses.
#include "content/json_scan.h"
#include "fuzz_check.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// The value Qt parses from the text of one span alone.
std::optional<QJsonValue> parseAlone(const QByteArray &bytes, JsonScan::Span span)
{
    QByteArray wrapped;
    wrapped.append('[').append(bytes.constData() + span.begin, span.end - span.begin).append(']');
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

bool sameMembers(const QList<JsonScan::Member> &a, const QList<JsonScan::Member> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const JsonScan::Member &x, const JsonScan::Member &y) {
        return x.key == y.key && x.value.begin == y.value.begin && x.value.end == y.value.end;
    });
}

void compare(const QByteArray &bytes, JsonScan::Span span, const QJsonValue &expected, const JsonScan::Outline &outline)
{
    fuzzCheck(span.begin >= 0 && span.begin < span.end && span.end <= bytes.size(), "span inside the text");
    const auto members = JsonScan::members(bytes, span);
    fuzzCheck(members.has_value() == expected.isObject(), "an object exactly where Qt finds one");
    const auto outlined = JsonScan::members(bytes, span, &outline);
    fuzzCheck(outlined.has_value() == members.has_value() && (!members || sameMembers(*members, *outlined)),
              "the check's outline gives the members a plain walk finds");
    if (!members) {
        const auto alone = parseAlone(bytes, span);
        fuzzCheck(alone.has_value(), "a value span holds one whole value");
        fuzzCheck(*alone == expected, "a value span holds Qt's value");
        return;
    }
    // As in a parsed object, the last of two equal keys wins.
    QHash<QString, JsonScan::Span> last;
    for (const JsonScan::Member &member : *members) {
        // Qt keeps a key's leading U+FEFF inside the object but drops it from
        // the keys it hands out, and its look-ups of such keys are not
        // consistent; the scanner keeps it as a character of the key. Objects
        // holding such a key are compared by acceptance only.
        if (member.key.startsWith(QChar(0xFEFF)))
            return;
        last.insert(member.key, member.value);
    }
    const QJsonObject object = expected.toObject();
    fuzzCheck(last.size() == object.size(), "as many distinct keys as Qt");
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const auto found = last.constFind(it.key());
        fuzzCheck(found != last.constEnd(), "every key Qt decodes");
        compare(bytes, *found, it.value(), outline);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const bool qtAccepts = error.error == QJsonParseError::NoError && (document.isObject() || document.isArray());
    JsonScan::Outline outline;
    const auto span = JsonScan::document(bytes, &outline);
    fuzzCheck(span.has_value() == qtAccepts, "accepted exactly when QJsonDocument accepts");
    fuzzCheck(span.has_value() == JsonScan::document(bytes).has_value(), "accepted alike with an outline or without");
    if (span)
        compare(bytes, *span, document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array()),
                outline);
    return 0;
}
