#pragma once

#include "day/content_tables.h"

#include <QByteArray>
#include <QJsonValue>
#include <QStringView>

#include <optional>

// Readers of the five content files. Each takes the file's bytes and fills its
// part of the tables, or returns false and leaves the tables as they were.
namespace ContentReaders {

// calendar.json: names, calendar tables and the last year covered.
bool readCalendar(const QByteArray &bytes, ContentTables &tables);
// images.json: painting credits (inserted, replacing equal keys).
bool readImages(const QByteArray &bytes, QHash<QString, ImageCredit> &credits);
// bios.json and art.json: objects of objects of texts, replaced as a whole.
bool readTextRecords(const QByteArray &bytes, QHash<QString, TextRecord> &table);
// calendars/<id>.json.gz: one national calendar, gzip-compressed. Accepted only
// when it decodes within GzipMember's limit, is JSON that names `id` as its
// "id" and "general" as its "base", every "days" member is a valid date key with
// a well-formed day entry (isDayEntry) and every "names" member is a text.
// Fills `national` only when accepted.
bool readNational(const QByteArray &bytes, const QString &id, NationalCalendar &national);

// A national calendar's id as it may appear in a file or folder name: a
// lowercase ASCII letter, then up to 39 lowercase letters and hyphens.
bool isCalendarId(QStringView id);

// A day entry of the shape the calendar tables hold: an object with a text "s"
// and a non-empty array "c" of [id, rank] or [id, rank, 1], ids and ranks
// non-empty texts.
bool isDayEntry(const QJsonValue &entry);

// sources.tsv: id, tab, article title per line.
bool readSources(const QByteArray &bytes, QHash<QString, QString> &articles);

// One line of sources.tsv: leading tabs skipped, the id up to the next tab and
// the title after it without surrounding spaces and tabs. Nothing for a line
// without such a tab or with nothing after it.
struct SourcesRecord {
    QStringView id;
    QStringView title;
};
std::optional<SourcesRecord> sourcesRecord(QStringView line);

}  // namespace ContentReaders
