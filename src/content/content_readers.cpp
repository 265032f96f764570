#include "content_readers.h"

#include "gzip_member.h"
#include "json_scan.h"

#include "day/date_key.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ContentReaders {

namespace {

std::optional<QJsonObject> parseObject(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// A JSON number that is a whole number within the range of int.
std::optional<int> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || d < std::numeric_limits<int>::min()
        || d > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(d);
}

QString textOr(const QJsonObject &object, QLatin1String key, const QString &fallback)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : fallback;
}

// The value at `span` of text that JsonScan::document() accepted.
QJsonValue parseSpan(const QByteArray &bytes, JsonScan::Span span)
{
    QByteArray wrapped;
    wrapped.reserve(span.end - span.begin + 2);
    wrapped.append('[').append(bytes.constData() + span.begin, span.end - span.begin).append(']');
    return QJsonDocument::fromJson(wrapped).array().at(0);
}

double numberOr(const QJsonObject &object, QLatin1String key, double fallback)
{
    const QJsonValue value = object.value(key);
    return value.isDouble() && std::isfinite(value.toDouble()) ? value.toDouble() : fallback;
}

}  // namespace

bool readCalendar(const QByteArray &bytes, ContentTables &tables)
{
    // The whole file is checked first, as a JSON parser would; then only the
    // small members are parsed. Day entries stay as JSON text in their tables
    // and are parsed when a day is resolved (CalendarTable).
    JsonScan::Outline outline;
    const auto root = JsonScan::document(bytes, &outline);
    if (!root)
        return false;
    const auto members = JsonScan::members(bytes, *root, &outline);
    if (!members)
        return false;
    // As in a parsed object, the last of two equal keys wins.
    std::optional<JsonScan::Span> namesSpan, calendarsSpan, lastYearSpan, nationalSpan;
    for (const JsonScan::Member &member : *members) {
        if (member.key == u"names")
            namesSpan = member.value;
        else if (member.key == u"national")
            nationalSpan = member.value;
        else if (member.key == u"calendars")
            calendarsSpan = member.value;
        else if (member.key == u"lastYear")
            lastYearSpan = member.value;
    }

    tables.names.clear();
    const QJsonValue names = namesSpan ? parseSpan(bytes, *namesSpan) : QJsonValue();
    if (names.isObject()) {
        const QJsonObject object = names.toObject();
        QHash<QString, QString> parsed;
        parsed.reserve(object.size());
        bool allTexts = true;
        for (auto it = object.constBegin(); it != object.constEnd() && allTexts; ++it) {
            allTexts = it.value().isString();
            parsed.insert(it.key(), it.value().toString());
        }
        if (allTexts)
            tables.names = std::move(parsed);
    }

    tables.calendars.clear();
    if (const auto calendars = calendarsSpan ? JsonScan::members(bytes, *calendarsSpan, &outline) : std::nullopt) {
        QHash<QString, CalendarTable> parsed;
        bool allObjects = true;
        for (const JsonScan::Member &calendar : *calendars) {
            const JsonScan::Span days = calendar.value;
            allObjects = days.begin < days.end && bytes.at(days.begin) == '{';
            if (!allObjects)
                break;
            // Each calendar is indexed when it is first needed: drawing one day
            // indexes nothing, and the whole file was checked above.
            const auto findOne = [bytes, days](const QString &key) -> std::optional<std::pair<qsizetype, qsizetype>> {
                const auto value = JsonScan::lastMember(bytes, days, key);
                if (!value)
                    return std::nullopt;
                return std::pair{value->begin, value->end - value->begin};
            };
            const auto fill = [bytes, days](CalendarTable &table) {
                table.reserve(12000);  // 31 years of days
                JsonScan::forEachMember(bytes, days, [&](const JsonScan::Member &day) {
                    table.insert(day.key, bytes, day.value.begin, day.value.end - day.value.begin);
                });
                table.squeeze();
            };
            // The whole file was checked: an object with anything but
            // spaces between its braces has a member.
            qsizetype first = days.begin + 1;
            while (first < days.end && (bytes.at(first) == ' ' || bytes.at(first) == '\t' ||
                                        bytes.at(first) == '\n' || bytes.at(first) == '\r'))
                ++first;
            const bool hasDays = first < days.end && bytes.at(first) != '}';
            parsed.insert(calendar.key, CalendarTable(bytes, findOne, fill, hasDays));
        }
        if (allObjects)
            tables.calendars = std::move(parsed);
    }

    tables.lastYearCovered = lastYearSpan ? wholeNumber(parseSpan(bytes, *lastYearSpan)).value_or(0) : 0;

    // The index of the national calendars: only ids that may name a file, and
    // never the two calendars the tables above hold.
    tables.nationalIndex.clear();
    const QJsonValue national = nationalSpan ? parseSpan(bytes, *nationalSpan) : QJsonValue();
    const QJsonObject index = national.toObject();
    for (auto it = index.constBegin(); it != index.constEnd(); ++it) {
        const QString name = it.value().toString().trimmed();
        if (isCalendarId(it.key()) && it.key() != u"general" && it.key() != u"us" && !name.isEmpty())
            tables.nationalIndex.insert(it.key(), name);
    }
    return true;
}

bool isCalendarId(QStringView id)
{
    if (id.isEmpty() || id.size() > 40 || id.front() < u'a' || id.front() > u'z')
        return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) { return (c >= u'a' && c <= u'z') || c == u'-'; });
}

bool isDayEntry(const QJsonValue &entry)
{
    if (!entry.isObject())
        return false;
    const QJsonObject object = entry.toObject();
    const QJsonValue season = object.value(QLatin1String("s"));
    const QJsonValue list = object.value(QLatin1String("c"));
    if (!season.isString() || !list.isArray() || list.toArray().isEmpty())
        return false;
    const QJsonArray items = list.toArray();
    return std::all_of(items.begin(), items.end(), [](const QJsonValue &item) {
        const QJsonArray fields = item.toArray();
        if (!item.isArray() || fields.size() < 2 || fields.size() > 3)
            return false;
        if (fields[0].toString().isEmpty() || fields[1].toString().isEmpty())
            return false;
        return fields.size() == 2 || (fields[2].isDouble() && fields[2].toDouble() == 1.0);
    });
}

bool readNational(const QByteArray &bytes, const QString &id, NationalCalendar &national)
{
    const auto decoded = GzipMember::decode(bytes);
    if (!decoded || !isCalendarId(id))
        return false;
    const QByteArray &text = *decoded;
    JsonScan::Outline outline;
    const auto root = JsonScan::document(text, &outline);
    if (!root)
        return false;
    const auto members = JsonScan::members(text, *root, &outline);
    if (!members)
        return false;
    std::optional<JsonScan::Span> idSpan, nameSpan, baseSpan, lastYearSpan, namesSpan, daysSpan;
    for (const JsonScan::Member &member : *members) {
        if (member.key == u"id")
            idSpan = member.value;
        else if (member.key == u"name")
            nameSpan = member.value;
        else if (member.key == u"base")
            baseSpan = member.value;
        else if (member.key == u"lastYear")
            lastYearSpan = member.value;
        else if (member.key == u"names")
            namesSpan = member.value;
        else if (member.key == u"days")
            daysSpan = member.value;
    }
    if (!idSpan || parseSpan(text, *idSpan) != QJsonValue(id))
        return false;
    if (!baseSpan || parseSpan(text, *baseSpan) != QJsonValue(QStringLiteral("general")))
        return false;
    const QJsonValue name = nameSpan ? parseSpan(text, *nameSpan) : QJsonValue();
    if (nameSpan && !name.isString())
        return false;
    std::optional<int> lastYear;
    if (lastYearSpan && !(lastYear = wholeNumber(parseSpan(text, *lastYearSpan))))
        return false;

    NationalCalendar parsed;
    parsed.id = id;
    parsed.name = name.toString();
    parsed.lastYear = lastYear.value_or(0);
    if (namesSpan) {
        const QJsonValue names = parseSpan(text, *namesSpan);
        if (!names.isObject())
            return false;
        const QJsonObject object = names.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (!it.value().isString())
                return false;
            parsed.names.insert(it.key(), it.value().toString());
        }
    }
    if (!daysSpan)
        return false;
    bool allDays = true;
    const bool isObject = JsonScan::forEachMember(text, *daysSpan, [&](const JsonScan::Member &day) {
        if (!allDays)
            return;
        allDays = DateKey::day(day.key).has_value() && isDayEntry(parseSpan(text, day.value));
        parsed.days.insert(day.key, text, day.value.begin, day.value.end - day.value.begin);
    }, &outline);
    if (!isObject || !allDays)
        return false;
    national = std::move(parsed);
    return true;
}

bool readImages(const QByteArray &bytes, QHash<QString, ImageCredit> &credits)
{
    const auto root = parseObject(bytes);
    if (!root)
        return false;
    for (auto it = root->constBegin(); it != root->constEnd(); ++it)
        if (!it.value().isObject())
            return false;
    for (auto it = root->constBegin(); it != root->constEnd(); ++it) {
        const QJsonObject entry = it.value().toObject();
        ImageCredit credit;
        credit.id = it.key();
        credit.file = textOr(entry, QLatin1String("file"), it.key() + QStringLiteral(".jpg"));
        credit.commonsFile = textOr(entry, QLatin1String("commons_file"), QString());
        credit.artist = textOr(entry, QLatin1String("artist"), QStringLiteral("Unknown"));
        credit.license = textOr(entry, QLatin1String("license"), QString());
        credit.sourcePage = textOr(entry, QLatin1String("source_page"), QString());
        credit.focus = {numberOr(entry, QLatin1String("fx"), 0.5), numberOr(entry, QLatin1String("fy"), 0.4)};
        credit.portrait = entry.value(QLatin1String("layout")) == QLatin1String("portrait");
        credits.insert(credit.id, credit);
    }
    return true;
}

bool readTextRecords(const QByteArray &bytes, QHash<QString, TextRecord> &table)
{
    const auto root = parseObject(bytes);
    if (!root)
        return false;
    QHash<QString, TextRecord> parsed;
    parsed.reserve(root->size());
    for (auto it = root->constBegin(); it != root->constEnd(); ++it) {
        if (!it.value().isObject())
            return false;
        const QJsonObject record = it.value().toObject();
        TextRecord texts;
        for (auto member = record.constBegin(); member != record.constEnd(); ++member) {
            if (!member.value().isString())
                return false;
            texts.insert(member.key(), member.value().toString());
        }
        parsed.insert(it.key(), std::move(texts));
    }
    table = std::move(parsed);
    return true;
}

bool readSources(const QByteArray &bytes, QHash<QString, QString> &articles)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return false;
    for (QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        if (const auto record = sourcesRecord(line))
            articles.insert(record->id.toString(), record->title.toString());
    }
    return true;
}

std::optional<SourcesRecord> sourcesRecord(QStringView line)
{
    qsizetype start = 0;
    while (start < line.size() && line[start] == u'\t')
        ++start;
    const qsizetype tab = line.indexOf(u'\t', start);
    if (tab < 0 || tab + 1 >= line.size())
        return std::nullopt;
    QStringView title = line.mid(tab + 1);
    while (!title.isEmpty() && (title.front() == u' ' || title.front() == u'\t'))
        title = title.mid(1);
    while (!title.isEmpty() && (title.back() == u' ' || title.back() == u'\t'))
        title.chop(1);
    return SourcesRecord{line.mid(start, tab - start), title};
}

}  // namespace ContentReaders
