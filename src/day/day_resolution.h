#pragma once

#include "content_tables.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <functional>

namespace DayResolution {

// The day shown for a date key in a calendar ("general", "us", or the id of the
// national calendar loaded in `tables`, whose own entries come before the
// general table's); never fails:
// a day the tables do not cover yields the fallback record.
// `date` is the instant shown, expressed in the zone whose day `key` names.
DayInfo dayInfo(const ContentTables &tables, const PictureLocator &locator, const QString &key,
                const QDateTime &date, const QString &calendar);

// The record shown for a day the tables do not cover.
DayInfo fallbackDay(const QString &key, const QDateTime &date);

// Painting file names of the next `days` days (today first), without repeats,
// the days counted in `zone`. `now` is read anew for each day.
QStringList upcomingPictureFiles(const ContentTables &tables, const PictureLocator &locator, int days,
                                 const QString &calendar, const std::function<QDateTime()> &now,
                                 const QTimeZone &zone);

// Ordinal of the instant's calendar day (in the zone it is expressed in) within the era, counted the way a Gregorian calendar
// that is Julian before 1582-10-15 counts it (so the same day rotates to the same
// seasonal painting everywhere).
qint64 dayOfEra(const QDateTime &instant);

}  // namespace DayResolution
