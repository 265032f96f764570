#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class QTimeZone;

// Date keys "yyyy-MM-dd" name local calendar days.
namespace DateKey {

// The calendar day of an instant in `zone`.
QString key(const QDateTime &instant, const QTimeZone &zone);
// The same in the process's local time (the command-line tools, which never
// see the zone change while they run).
QString key(const QDateTime &instant);
QString key(QDate day);

// The start of the named local day, or nothing when the text is not a valid
// "yyyy-MM-dd" date (four-digit year, two-digit month and day).
std::optional<QDateTime> date(const QString &key);
std::optional<QDate> day(const QString &key);

}  // namespace DateKey
