// Date keys: a key is accepted exactly when it is "yyyy-MM-dd" of a real day,
// and key() and day() undo each other.
#include "day/date_key.h"
#include "fuzz_check.h"

#include <QDate>
#include <QRegularExpression>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}")));
    const auto day = DateKey::day(text);
    const bool wellFormed = shape.match(text).hasMatch()
                            && QDate(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt()).isValid();
    fuzzCheck(day.has_value() == wellFormed, "accepted exactly when a real yyyy-MM-dd day");
    if (day) {
        fuzzCheck(DateKey::key(*day) == text, "key(day(text)) gives the text back");
        const auto start = DateKey::date(text);
        fuzzCheck(start.has_value() && start->date() == *day, "date() starts the same day");
    }

    // Any day of the years 1 to 9999 (QDate has no year 0) survives a round trip.
    if (size >= sizeof(qint64)) {
        qint64 raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        const qint64 first = QDate(1, 1, 1).toJulianDay(), last = QDate(9999, 12, 31).toJulianDay();
        const QDate any = QDate::fromJulianDay(first + qint64(quint64(raw) % quint64(last - first + 1)));
        const QString key = DateKey::key(any);
        fuzzCheck(key.size() == 10, "a key has ten characters");
        fuzzCheck(DateKey::day(key) == any, "day(key(day)) gives the day back");
    }
    return 0;
}
