#include "tool_modes.h"
#include "tool_output.h"

#include "content/saint_data.h"
#include "day/date_key.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonObject dayRecord(const DayInfo &info)
{
    QJsonObject record;
    record.insert(QLatin1String("t"), info.fullName);
    record.insert(QLatin1String("r"), info.rankLabel);
    record.insert(QLatin1String("c"), rawValue(info.color));
    if (info.credit && info.imageURL) {
        record.insert(QLatin1String("img"), info.credit->file);
        record.insert(QLatin1String("by"), info.credit->artist);
    }
    if (info.years)
        record.insert(QLatin1String("y"), *info.years);
    if (info.bio)
        record.insert(QLatin1String("b"), *info.bio);
    if (info.artNote)
        record.insert(QLatin1String("a"), *info.artNote);
    if (info.commemoration)
        record.insert(QLatin1String("m"), *info.commemoration);
    return record;
}

}  // namespace

namespace ToolModes {

// Lists what the wallpaper of each day of an inclusive range would show, in the
// calendar given after the output path (by default that of the United States),
// as one JSON object keyed by date.
int days(const QStringList &args, qsizetype i)
{
    // Any word there names the calendar; one the content does not know gives
    // the General Roman Calendar (and a log line), never an error.
    const QString word = args.value(i + 4);
    const QString calendar = word.isEmpty() || word.startsWith(u'-') ? QStringLiteral("us") : word;
    SaintData::useDownloaded = true;
    const auto first = DateKey::day(args[i + 1]);
    if (!first)
        return 1;
    const auto last = DateKey::day(args[i + 2]);
    if (!last)
        return 1;

    // Written as it goes rather than built as one document: date keys come in
    // ascending order, so the outer object is already sorted, and each record's
    // keys are sorted by QJsonObject. Slashes are not escaped.
    QByteArray listing = "{";
    const SaintData &store = SaintData::shared();
    // Walk calendar days rather than adding 24 hours, so that clock changes
    // never skip or repeat a day; each instant is the local start of its day.
    for (QDate day = *first; day <= *last; day = day.addDays(1)) {
        const QString key = DateKey::key(day);
        const DayInfo info = store.dayInfo(key, day.startOfDay(Qt::LocalTime), calendar);
        if (listing.size() > 1)
            listing += ',';
        listing += '"' + key.toLatin1() + "\":";
        listing += QJsonDocument(dayRecord(info)).toJson(QJsonDocument::Compact);
    }
    listing += '}';

    if (const auto error = ToolOutput::write(args[i + 3], listing)) {
        ToolOutput::printError(*error);
        return 1;
    }
    return 0;
}

}  // namespace ToolModes
