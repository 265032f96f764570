#include "labels.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <array>

namespace DayLabels {

namespace {

constexpr std::array namePrefixes{u"Saint ", u"Saints ", u"Blessed ", u"Pope ", u"The Holy ", u"The First "};

constexpr std::array titleWords{
    u"Bishop", u"Bishops", u"Priest", u"Priests", u"Pope", u"Virgin", u"Virgins", u"Abbot", u"Abbess",
    u"Religious", u"Martyr", u"Martyrs", u"Deacon", u"Doctor", u"Doctors", u"Apostle", u"Apostles",
    u"Evangelist", u"Hermit", u"Monk", u"Church", u"the", u"of", u"and", u"Companions", u"First"};

constexpr std::array whitePrefixIds{u"john_apostle", u"conversion_of_saint_paul", u"chair_of_saint_peter",
                                    u"dedication_of_the_basilicas"};

constexpr std::array redFragments{u"martyr", u"apostle", u"evangelist", u"palm_sunday", u"passion",
                                  u"pentecost_sunday", u"exaltation_of_the_holy_cross", u"holy_innocents"};

template <std::size_t N>
bool contains(const std::array<const char16_t *, N> &list, QStringView word)
{
    for (const char16_t *item : list)
        if (word == QStringView(item))
            return true;
    return false;
}

bool isTitleWord(QStringView word)
{
    return contains(titleWords, word);
}

// Whether every letter-run after the comma is a title word (and there is one).
bool isTitleTail(QStringView rest)
{
    int words = 0;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= rest.size(); ++i) {
        const bool letter = i < rest.size() && rest[i].isLetter();
        if (letter && start < 0)
            start = i;
        if (!letter && start >= 0) {
            if (!isTitleWord(rest.mid(start, i - start)))
                return false;
            ++words;
            start = -1;
        }
    }
    return words > 0;
}

qsizetype graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

}  // namespace

QString seasonName(const QString &season)
{
    if (season == u"ADVENT")
        return QStringLiteral("Advent");
    if (season == u"CHRISTMAS_TIME")
        return QStringLiteral("Christmas Time");
    if (season == u"LENT")
        return QStringLiteral("Lent");
    if (season == u"PASCHAL_TRIDUUM")
        return QStringLiteral("Paschal Triduum");
    if (season == u"EASTER_TIME")
        return QStringLiteral("Easter Time");
    return QStringLiteral("Ordinary Time");
}

QString rankLabel(const QString &rank, const QString &season)
{
    if (rank == u"SOLEMNITY")
        return QStringLiteral("Solemnity");
    if (rank == u"FEAST")
        return QStringLiteral("Feast");
    if (rank == u"MEMORIAL")
        return QStringLiteral("Memorial");
    if (rank == u"OPTIONAL_MEMORIAL")
        return QStringLiteral("Optional Memorial");
    if (rank == u"SUNDAY")
        return QStringLiteral("Sunday");
    return seasonName(season);
}

LiturgicalColor color(const Celebration &celebration, const QString &name, const QString &season)
{
    const QString &id = celebration.id;
    const QString &rank = celebration.rank;
    for (const char16_t *prefix : whitePrefixIds)
        if (id.startsWith(QStringView(prefix)))
            return LiturgicalColor::white;
    for (const char16_t *fragment : redFragments)
        if (id.contains(QStringView(fragment)))
            return LiturgicalColor::red;
    if (name.contains(u"Martyr"))
        return LiturgicalColor::red;
    if (id == u"advent_3_sunday" || id == u"lent_4_sunday")
        return LiturgicalColor::rose;
    if (rank == u"SOLEMNITY" || rank == u"FEAST" || rank == u"MEMORIAL" || rank == u"OPTIONAL_MEMORIAL")
        return LiturgicalColor::white;
    if (season == u"ADVENT" || season == u"LENT")
        return LiturgicalColor::violet;
    if (season == u"ORDINARY_TIME")
        return LiturgicalColor::green;
    return LiturgicalColor::white;
}

std::pair<QString, std::optional<QString>> split(const QString &name)
{
    const qsizetype colon = name.indexOf(u": ");
    if (colon >= 0)
        return {name.mid(colon + 2), name.left(colon)};

    bool prefixed = false;
    for (const char16_t *prefix : namePrefixes)
        prefixed = prefixed || name.startsWith(QStringView(prefix));
    if (!prefixed)
        return {name, std::nullopt};

    const qsizetype comma = name.indexOf(u", ");
    if (comma >= 0) {
        const QString rest = name.mid(comma + 2);
        if (isTitleTail(rest))
            return {name.left(comma), rest};
    }
    if (!name.startsWith(u"The ")) {
        const qsizetype last = name.lastIndexOf(u", ");
        if (last >= 0) {
            const QString tail = name.mid(last + 2);
            if (graphemeCount(tail) <= 48)
                return {name.left(last), tail};
        }
    }
    return {name, std::nullopt};
}

QString sundayCycle(const QDateTime &instant)
{
    const QDate day = instant.date();
    int year = day.year();
    const QDate christmas(year, 12, 25);
    if (christmas.isValid()) {
        const int weekday = christmas.dayOfWeek() % 7 + 1;  // 1 = Sunday … 7 = Saturday
        const int back = weekday == 1 ? 7 : weekday - 1;
        const QDate firstAdventSunday = christmas.addDays(-back - 21);
        if (firstAdventSunday.isValid() && day >= firstAdventSunday)
            ++year;
    }
    switch (((year % 3) + 3) % 3) {
    case 1: return QStringLiteral("a");
    case 2: return QStringLiteral("b");
    default: return QStringLiteral("c");
    }
}

const QSet<QString> &preferredOptional()
{
    static const QSet<QString> ids{
        QStringLiteral("sebastian_of_milan_martyr"),
        QStringLiteral("josephine_bakhita_virgin"),
        QStringLiteral("damien_de_veuster_priest"),
        QStringLiteral("john_fisher_bishop_and_thomas_more_martyrs"),
        QStringLiteral("john_henry_newman_priest"),
        QStringLiteral("margaret_mary_alacoque_virgin"),
        QStringLiteral("miguel_agustin_pro_priest"),
        QStringLiteral("thanksgiving_day"),
    };
    return ids;
}

}  // namespace DayLabels
