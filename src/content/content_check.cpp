#include "content_check.h"

#include "content_readers.h"

#include <QStringDecoder>

#include <algorithm>

namespace ContentCheck {

namespace {

bool readCalendar(const QByteArray &bytes, ContentTables &tables)
{
    ContentTables parsed;
    if (!ContentReaders::readCalendar(bytes, parsed))
        return false;
    const bool anyDay = std::any_of(parsed.calendars.cbegin(), parsed.calendars.cend(),
                                    [](const CalendarTable &table) { return !table.isEmpty(); });
    if (!anyDay)
        return false;
    tables.names = std::move(parsed.names);
    tables.calendars = std::move(parsed.calendars);
    tables.lastYearCovered = parsed.lastYearCovered;
    tables.nationalIndex = std::move(parsed.nationalIndex);
    return true;
}

bool coversToday(const ContentTables &tables, const Expectations &expected)
{
    QStringList calendars = expected.calendars;
    if (calendars.isEmpty()) {
        for (auto it = tables.calendars.cbegin(); it != tables.calendars.cend(); ++it)
            if (!it->isEmpty())
                calendars.append(it.key());
    }
    for (const QString &name : calendars) {
        const auto table = tables.calendars.constFind(name);
        if (table == tables.calendars.cend() || !table->contains(expected.todayKey))
            return false;
    }
    return !calendars.isEmpty();
}

// Every line of the text is a record the reader takes: optional leading
// tabs, an id, a tab and a title that is not blank.
bool isStrictSources(const QByteArray &bytes)
{
    if (!bytes.endsWith('\n'))
        return false;
    if (bytes.trimmed().startsWith('<'))
        return false;  // an HTML or XML page, whatever its lines hold
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return false;
    for (QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        const auto record = ContentReaders::sourcesRecord(line);
        if (!record || record->title.trimmed().isEmpty())
            return false;
    }
    return true;
}

}  // namespace

QString nationalFileName(const QString &id)
{
    if (!ContentReaders::isCalendarId(id))
        return {};
    return QStringLiteral("calendars/") + id + QStringLiteral(".json.gz");
}

bool read(const QString &fileName, const QByteArray &bytes, ContentTables &tables)
{
    if (fileName.startsWith(u"calendars/") && fileName.endsWith(u".json.gz")) {
        const QString id = fileName.mid(10, fileName.size() - 10 - 8);
        return nationalFileName(id) == fileName && ContentReaders::readNational(bytes, id, tables.national);
    }
    if (fileName == u"calendar.json")
        return readCalendar(bytes, tables);
    if (fileName == u"images.json") {
        QHash<QString, ImageCredit> credits;
        if (!ContentReaders::readImages(bytes, credits) || credits.isEmpty())
            return false;
        for (auto it = credits.cbegin(); it != credits.cend(); ++it)
            tables.credits.insert(it.key(), it.value());
        return true;
    }
    if (fileName == u"bios.json" || fileName == u"art.json") {
        QHash<QString, TextRecord> records;
        if (!ContentReaders::readTextRecords(bytes, records) || records.isEmpty())
            return false;
        (fileName == u"bios.json" ? tables.bios : tables.arts) = std::move(records);
        return true;
    }
    if (fileName == u"sources.tsv") {
        QHash<QString, QString> articles;
        if (!ContentReaders::readSources(bytes, articles) || articles.isEmpty())
            return false;
        tables.articles.insert(articles);
        return true;
    }
    return false;
}

bool acceptableDownload(const QString &fileName, const QByteArray &bytes, const Expectations &expected)
{
    ContentTables tables;
    if (!read(fileName, bytes, tables))
        return false;
    if (fileName == u"calendar.json")
        return coversToday(tables, expected);
    if (fileName == u"sources.tsv")
        return isStrictSources(bytes);
    return true;
}

}  // namespace ContentCheck
