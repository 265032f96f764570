#pragma once

#include "day/content_tables.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Whether the bytes of a content file are content the program can use. Both
// the store and the sync judge a file by reading it with the store's own
// readers, so a file the sync keeps is always one the store can read.
namespace ContentCheck {

// Reads one content file (by name) into its part of `tables`, as the store
// does, and returns true only when the reader accepts it and it fills its
// table: calendar.json with at least one day in some calendar, images.json,
// bios.json and art.json with at least one entry, sources.tsv with at least
// one record. A national calendar's file, named by nationalFileName(), is read
// into `tables.national` when ContentReaders::readNational accepts it. Otherwise
// `tables` is left as it was.
bool read(const QString &fileName, const QByteArray &bytes, ContentTables &tables);

// The path of a national calendar's file under a content folder:
// "calendars/<id>.json.gz". Empty when `id` is not a calendar id, so no path is
// ever built from anything else.
QString nationalFileName(const QString &id);

// What a downloaded calendar.json must keep of the one in use.
struct Expectations {
    QStringList calendars;  // each must have a table holding `todayKey`
    QString todayKey;       // "yyyy-MM-dd"
};

// Whether a downloaded body may replace the local copy of `fileName`: it reads
// as above; calendar.json has a table holding today for every calendar in
// `expected` (or, if none is expected, for every calendar that has days);
// sources.tsv is UTF-8 lines of id, tab and title only, ends with a line feed
// (a body cut short mostly does not) and is not an HTML page.
bool acceptableDownload(const QString &fileName, const QByteArray &bytes, const Expectations &expected);

}  // namespace ContentCheck
