#pragma once

#include "day/content_tables.h"

#include <QByteArray>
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
