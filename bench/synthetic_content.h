#pragma once

#include <QByteArray>
#include <QString>

// Content of the real content's size: 31 years × 2 calendars (about 22,600 day
// entries) and names for about 600 ids, with seasons, memorials and optional
// celebrations spread the way the real calendar spreads them; an index of 60
// national calendars, of which "ireland" has a file (one day in five its own).
namespace SyntheticContent {

QByteArray calendarJson(int firstYear = 2020, int lastYear = 2050);
QByteArray imagesJson();
QByteArray biosJson();
QByteArray sourcesTsv();
QByteArray nationalJson(int firstYear = 2020, int lastYear = 2050);  // not compressed
QByteArray gzip(const QByteArray &bytes);

// Writes the five content files, and calendars/ireland.json.gz, into `folder`.
bool writeAll(const QString &folder);

}  // namespace SyntheticContent
