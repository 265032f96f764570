#include "date_key.h"

#include <QTimeZone>

namespace DateKey {

QString key(QDate day)
{
    // Hand-made rather than QDate::toString: no locale, no calendar lookups,
    // and this runs for every day of a listing.
    const int y = day.year(), m = day.month(), d = day.day();
    if (y < 0 || y > 9999)
        return day.toString(Qt::ISODate);
    const char text[10] = {
        char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10), char('0' + y % 10),
        '-', char('0' + m / 10), char('0' + m % 10),
        '-', char('0' + d / 10), char('0' + d % 10),
    };
    return QString::fromLatin1(text, 10);
}

QString key(const QDateTime &instant, const QTimeZone &zone)
{
    return key(instant.toTimeZone(zone).date());
}

QString key(const QDateTime &instant)
{
    return key(instant.toLocalTime().date());
}

std::optional<QDate> day(const QString &key)
{
    if (key.size() != 10 || key[4] != u'-' || key[7] != u'-')
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < lengths[p]; ++i) {
            const QChar c = key[starts[p] + i];
            if (c < u'0' || c > u'9')
                return std::nullopt;
            parts[p] = parts[p] * 10 + (c.unicode() - u'0');
        }
    }
    const QDate result(parts[0], parts[1], parts[2]);
    if (!result.isValid())
        return std::nullopt;
    return result;
}

std::optional<QDateTime> date(const QString &key)
{
    const auto d = day(key);
    if (!d)
        return std::nullopt;
    // startOfDay copes with zones whose midnight is skipped by a clock change.
    return d->startOfDay(Qt::LocalTime);
}

}  // namespace DateKey
