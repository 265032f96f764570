#include "day_resolution.h"

#include "date_key.h"
#include "display_names.h"
#include "labels.h"

#include <QJsonArray>
#include <QUrl>

#include <algorithm>

namespace DayResolution {

namespace {

const QString wikipediaArticles = QStringLiteral("https://en.wikipedia.org/wiki/");

struct Context {
    const ContentTables &tables;
    const PictureLocator &locator;

    bool hasContent(const Celebration &c) const
    {
        return tables.articles.contains(c.id) || tables.credits.contains(c.id);
    }
    bool hasImage(const QString &key) const { return DisplayNames::imageURL(tables, locator, key).has_value(); }
};

bool isMemorialRank(const QString &rank)
{
    return rank == u"MEMORIAL" || rank == u"OPTIONAL_MEMORIAL";
}

// The celebration list of a day entry, or nothing when the entry is unusable.
std::optional<QList<Celebration>> celebrations(const QJsonValue &entry)
{
    if (!entry.isObject())
        return std::nullopt;
    const QJsonValue list = entry.toObject().value(QLatin1String("c"));
    if (!list.isArray())
        return std::nullopt;
    const QJsonArray items = list.toArray();
    if (items.isEmpty())
        return std::nullopt;
    QList<Celebration> result;
    result.reserve(items.size());
    for (const QJsonValue &item : items) {
        if (!item.isArray())
            return std::nullopt;
        const QJsonArray fields = item.toArray();
        if (fields.size() < 2 || !fields[0].isString() || !fields[1].isString())
            continue;
        const bool optional = fields.size() > 2 && fields[2].isDouble() && fields[2].toDouble() == 1.0;
        result.append({fields[0].toString(), fields[1].toString(), optional});
    }
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

bool commemorationSeason(const QString &season, QStringView monthDay)
{
    if (season == u"LENT")
        return true;
    if (season == u"ADVENT")
        return monthDay >= u"12-17" && monthDay <= u"12-24";
    if (season == u"CHRISTMAS_TIME")
        return monthDay >= u"12-26" && monthDay <= u"12-31";
    return false;
}

qint64 seasonNumber(QStringView rest)
{
    bool ok = false;
    const qint64 n = rest.toLongLong(&ok, 10);
    return ok ? n : 0;
}

std::optional<QUrl> articleURL(const QString &title)
{
    QString path = title;
    path.replace(u' ', u'_');
    const QByteArray encoded = QUrl::toPercentEncoding(path, "!$&'()*+,;=:@/");
    const QUrl url(wikipediaArticles + QString::fromLatin1(encoded), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QString> member(const QHash<QString, TextRecord> &table, const QString &key, QLatin1String name)
{
    const auto record = table.constFind(key);
    if (record == table.cend())
        return std::nullopt;
    const auto value = record->constFind(name);
    if (value == record->cend())
        return std::nullopt;
    return *value;
}

}  // namespace

qint64 dayOfEra(const QDateTime &instant)
{
    const QDate day = instant.date();
    if (!day.isValid())
        return 0;
    // Julian day 1721424 is 1 January of year 1 in the Julian calendar, day 1 of
    // the era in a calendar that switches to Gregorian in 1582. For modern dates
    // this is the proleptic Gregorian count plus 2.
    return day.toJulianDay() - 1721423;
}

DayInfo fallbackDay(const QString &key, const QDateTime &date)
{
    DayInfo info;
    info.dateKey = key;
    info.date = date;
    info.season = QStringLiteral("ORDINARY_TIME");
    info.celebration = {QStringLiteral("unknown"), QStringLiteral("WEEKDAY"), false};
    info.fullName = QStringLiteral("Kalendra");
    info.headline = QStringLiteral("All Saints, pray for us");
    info.subtitle = QStringLiteral("Please update Kalendra for this year's calendar");
    info.rankLabel = QString();
    info.color = LiturgicalColor::white;
    info.artLabel = QString();
    return info;
}

DayInfo dayInfo(const ContentTables &tables, const PictureLocator &locator, const QString &key,
                const QDateTime &date, const QString &calendar)
{
    const Context ctx{tables, locator};

    // 1-3. Calendar table, day entry, season and celebration list.
    // A national calendar's own entry where it has one, else the general table's.
    const bool national = !tables.national.id.isEmpty() && calendar == tables.national.id;
    QJsonValue entry = national ? tables.national.days.value(key) : QJsonValue(QJsonValue::Undefined);
    if (entry.isUndefined()) {
        auto table = tables.calendars.constFind(national ? QStringLiteral("general") : calendar);
        if (table == tables.calendars.cend() && !national)
            table = tables.calendars.constFind(QStringLiteral("us"));
        if (table == tables.calendars.cend())
            return fallbackDay(key, date);
        entry = table->value(key);
    }
    const auto list = celebrations(entry);
    if (!list)
        return fallbackDay(key, date);
    const QJsonValue seasonValue = entry.toObject().value(QLatin1String("s"));
    const QString season = seasonValue.isString() ? seasonValue.toString() : QStringLiteral("ORDINARY_TIME");

    const Celebration &first = list->first();
    QList<Celebration> memorials;
    for (qsizetype i = 1; i < list->size(); ++i)
        if (isMemorialRank(list->at(i).rank))
            memorials.append(list->at(i));

    // 4. Commemoration of a memorial on a privileged weekday.
    const QStringView monthDay = QStringView(key).right(5);
    std::optional<QString> commemoration;
    const Celebration *winner = nullptr;
    if (!memorials.isEmpty() && first.rank == u"WEEKDAY" && commemorationSeason(season, monthDay)) {
        winner = &first;
        if (!first.id.startsWith(u"holy_") && first.id != u"ash_wednesday") {
            const Celebration *chosen = &memorials.first();
            for (const Celebration &m : memorials) {
                if (DayLabels::preferredOptional().contains(m.id)) {
                    chosen = &m;
                    break;
                }
            }
            QString name = DisplayNames::name(tables, chosen->id);
            if (name.startsWith(u"The "))
                name.replace(0, 4, QStringLiteral("the "));
            commemoration = QStringLiteral("Commemoration of ") + name;
        }
    } else {
        // 5. The celebration the day is shown as.
        const auto findFirst = [&](auto &&test) -> const Celebration * {
            for (const Celebration &c : *list)
                if (test(c))
                    return &c;
            return nullptr;
        };
        if (ctx.hasContent(first))
            winner = &first;
        if (!winner)
            winner = findFirst([&](const Celebration &c) {
                return DayLabels::preferredOptional().contains(c.id) && ctx.hasImage(c.id);
            });
        if (!winner)
            winner = findFirst([&](const Celebration &c) { return ctx.hasContent(c) && ctx.hasImage(c.id); });
        if (!winner)
            winner = findFirst([&](const Celebration &c) { return ctx.hasContent(c); });
        if (!winner)
            winner = &first;
    }

    // 6. Image and text keys, with per-year Sunday paintings.
    const QString &id = winner->id;
    QString imageKey = id;
    QString textKey = id;
    const QString base = id == u"sunday_of_the_word_of_god" ? QStringLiteral("ordinary_time_3_sunday") : id;
    if (winner->rank == u"SUNDAY" && base.endsWith(u"_sunday")) {
        const QString cycled = base + u'_' + DayLabels::sundayCycle(date);
        if (ctx.hasImage(cycled))
            imageKey = cycled;
        if (tables.bios.contains(cycled))
            textKey = cycled;
    }

    // 7. Seasonal rotation for a day without a painting.
    std::optional<QString> imageURL = DisplayNames::imageURL(tables, locator, imageKey);
    if (!imageURL) {
        const QString prefix = QStringLiteral("season_") + season + u'_';
        QList<std::pair<qint64, QString>> seasonal;
        for (auto it = tables.credits.cbegin(); it != tables.credits.cend(); ++it)
            if (it.key().startsWith(prefix))
                seasonal.append({seasonNumber(QStringView(it.key()).mid(prefix.size())), it.key()});
        if (!seasonal.isEmpty()) {
            std::sort(seasonal.begin(), seasonal.end());
            const qint64 count = seasonal.size();
            const qint64 position = ((dayOfEra(date) % count) + count) % count;
            imageKey = seasonal[position].second;
            imageURL = DisplayNames::imageURL(tables, locator, imageKey);
        }
    }

    DayInfo info;
    info.dateKey = key;
    info.date = date;
    info.season = season;
    info.celebration = *winner;
    info.commemoration = commemoration;

    // 8. Names.
    info.fullName = DisplayNames::name(tables, id);
    std::tie(info.headline, info.subtitle) = DayLabels::split(info.fullName);

    // 9. Rank label and colour.
    if (id.startsWith(u"day_of_prayer"))
        info.rankLabel = QStringLiteral("Day of Prayer");
    else if (id == u"thanksgiving_day" || id == u"independence_day")
        info.rankLabel = QStringLiteral("National Holiday");
    else
        info.rankLabel = DayLabels::rankLabel(winner->rank, season);
    info.color = DayLabels::color(*winner, info.fullName, season);
    if (id == u"commemoration_of_all_the_faithful_departed") {
        info.rankLabel = QStringLiteral("Commemoration");
        info.color = LiturgicalColor::violet;
    } else if (id == u"holy_thursday" || id == u"thursday_of_the_lords_supper") {
        info.rankLabel = QStringLiteral("Paschal Triduum");
        info.color = LiturgicalColor::white;
    } else if (winner->rank == u"MEMORIAL"
               && std::count_if(list->cbegin(), list->cend(),
                                [](const Celebration &c) { return c.rank == u"MEMORIAL"; })
                      > 1) {
        info.rankLabel = QStringLiteral("Optional Memorial");
    }

    // 10. Article.
    const auto title = tables.articles.constFind(id);
    if (title != tables.articles.cend())
        info.articleURL = articleURL(*title);

    // 11-13. Painting, biography and art note.
    info.imageURL = imageURL;
    const auto credit = tables.credits.constFind(imageKey);
    if (credit != tables.credits.cend())
        info.credit = *credit;
    info.years = member(tables.bios, textKey, QLatin1String("years"));
    info.bio = member(tables.bios, textKey, QLatin1String("bio"));
    info.artNote = member(tables.arts, imageKey, QLatin1String("text"));
    info.artLabel = member(tables.arts, imageKey, QLatin1String("label")).value_or(QStringLiteral("The painting"));
    return info;
}

QStringList upcomingPictureFiles(const ContentTables &tables, const PictureLocator &locator, int days,
                                 const QString &calendar, const std::function<QDateTime()> &now,
                                 const QTimeZone &zone)
{
    QStringList files;
    for (int i = 0; i < days; ++i) {
        // Whole calendar days in the zone: the same wall time i days later.
        const QDateTime day = now().toTimeZone(zone).addDays(i);
        if (!day.isValid())
            continue;
        const DayInfo info = dayInfo(tables, locator, DateKey::key(day.date()), day, calendar);
        if (info.credit && DisplayNames::isPlainFileName(info.credit->file) && !files.contains(info.credit->file))
            files.append(info.credit->file);
    }
    return files;
}

}  // namespace DayResolution
