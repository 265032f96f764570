// The content readers on any bytes: each either reads them or returns false and
// leaves its table as it was; what they read is usable (days resolve, source
// lines are whole), and a file read as calendar.json is exactly one Qt accepts.
// A national calendar file, gzip-compressed, is either refused or every day it
// holds resolves in it.
#include "content/content_readers.h"
#include "content/gzip_member.h"
#include "day/date_key.h"
#include "day/day_resolution.h"
#include "fuzz_check.h"
#include "support/gzip_bytes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>


#include <cstddef>
#include <cstdint>

namespace {

ContentTables sampleTables()
{
    ContentTables tables;
    tables.names.insert(QStringLiteral("before"), QStringLiteral("Before"));
    tables.calendars.insert(QStringLiteral("us"), CalendarTable(QJsonObject{{QStringLiteral("2024-01-01"), QJsonArray{}}}));
    tables.lastYearCovered = 2024;
    ImageCredit credit;
    credit.id = QStringLiteral("kept");
    tables.credits.insert(credit.id, credit);
    tables.articles.insert(QStringLiteral("kept"), QStringLiteral("Kept"));
    tables.bios.insert(QStringLiteral("kept"), TextRecord{{QStringLiteral("bio"), QStringLiteral("Kept")}});
    return tables;
}

bool sameCalendars(const ContentTables &a, const ContentTables &b)
{
    if (a.names != b.names || a.lastYearCovered != b.lastYearCovered || a.calendars.size() != b.calendars.size())
        return false;
    for (auto it = a.calendars.constBegin(); it != a.calendars.constEnd(); ++it)
        if (!b.calendars.contains(it.key()) || b.calendars.value(it.key()).size() != it.value().size())
            return false;
    return true;
}

void checkCalendar(const QByteArray &bytes)
{
    ContentTables tables = sampleTables();
    const ContentTables before = tables;
    const bool read = ContentReaders::readCalendar(bytes, tables);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    fuzzCheck(read == (error.error == QJsonParseError::NoError && document.isObject()),
              "calendar.json read exactly when it is a JSON object");
    if (!read) {
        fuzzCheck(sameCalendars(tables, before), "a refused calendar leaves the tables as they were");
        return;
    }
    // Resolve the first days of every calendar read: entries are parsed only now.
    const PictureLocator nowhere{false, {}, {}};
    const QDateTime fixed(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC);
    const QJsonObject calendars = document.object().value(QLatin1String("calendars")).toObject();
    for (auto calendar = tables.calendars.constBegin(); calendar != tables.calendars.constEnd(); ++calendar) {
        const QStringList keys = calendars.value(calendar.key()).toObject().keys().mid(0, 16);
        for (const QString &key : keys) {
            const DayInfo day = DayResolution::dayInfo(tables, nowhere, key, DateKey::date(key).value_or(fixed),
                                                       calendar.key());
            fuzzCheck(day.dateKey == key, "a resolved day keeps its key");
        }
    }
}

void checkImages(const QByteArray &bytes)
{
    QHash<QString, ImageCredit> credits = sampleTables().credits;
    const QStringList keysBefore = credits.keys();
    if (!ContentReaders::readImages(bytes, credits)) {
        fuzzCheck(credits.keys() == keysBefore, "refused images.json leaves the credits as they were");
        return;
    }
    for (auto it = credits.constBegin(); it != credits.constEnd(); ++it)
        fuzzCheck(it.value().id == it.key(), "a credit is filed under its own id");
}

void checkTextRecords(const QByteArray &bytes)
{
    QHash<QString, TextRecord> table = sampleTables().bios;
    const QHash<QString, TextRecord> before = table;
    if (!ContentReaders::readTextRecords(bytes, table))
        fuzzCheck(table == before, "refused bios.json leaves the table as it was");
}

void checkSources(const QByteArray &bytes)
{
    QHash<QString, QString> articles = sampleTables().articles;
    const QHash<QString, QString> before = articles;
    if (!ContentReaders::readSources(bytes, articles)) {
        fuzzCheck(articles == before, "refused sources.tsv leaves the table as it was");
        return;
    }
    for (auto it = articles.constBegin(); it != articles.constEnd(); ++it) {
        fuzzCheck(!it.key().isEmpty() && !it.key().contains(u'\t') && !it.key().contains(u'\n'),
                  "an id is one non-empty field");
        fuzzCheck(!it.value().contains(u'\n'), "a title is on one line");
    }
}

// A national calendar file: the bytes as they are (the gzip decoder on any
// input) and compressed (the checks of the JSON inside).
void checkNational(const QByteArray &bytes)
{
    for (const QByteArray &file : {bytes, gzipBytes(bytes, 1)}) {
        ContentTables tables = sampleTables();
        tables.national.id = QStringLiteral("untouched");
        if (!ContentReaders::readNational(file, QStringLiteral("ireland"), tables.national)) {
            fuzzCheck(tables.national.id == u"untouched", "a refused national file leaves the calendar as it was");
            continue;
        }
        fuzzCheck(tables.national.id == u"ireland", "an accepted national file is the one asked for");
        // Every day it has resolves in it, as its own day.
        const PictureLocator nowhere{false, {}, {}};
        const QJsonObject days = QJsonDocument::fromJson(*GzipMember::decode(file)).object()
                                     .value(QLatin1String("days")).toObject();
        for (const QString &key : days.keys().mid(0, 16)) {
            fuzzCheck(ContentReaders::isDayEntry(tables.national.days.value(key)), "a kept day entry is well formed");
            const DayInfo day = DayResolution::dayInfo(tables, nowhere, key, *DateKey::date(key), QStringLiteral("ireland"));
            fuzzCheck(day.dateKey == key && day.celebration.id != u"unknown", "a national day resolves as its own");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Copied rather than wrapped: the calendar table keeps a shared copy of the bytes.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkCalendar(bytes);
    checkImages(bytes);
    checkTextRecords(bytes);
    checkSources(bytes);
    checkNational(bytes);
    return 0;
}
