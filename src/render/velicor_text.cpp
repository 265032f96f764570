#include "velicor_text.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace VelicorText {

namespace {
const QString separator = QStringLiteral("  \u00B7  ");

bool isGospelReference(const QString &years)
{
    static const QRegularExpression gospel(QStringLiteral("^(Matthew|Mark|Luke|John) \\d"));
    return gospel.match(years).hasMatch();
}
}  // namespace

QString topLine(const DayInfo &info)
{
    const QString date = QLocale(QLocale::English, QLocale::UnitedStates)
                             .toString(info.date.date(), QStringLiteral("MMMM d, yyyy"));
    if (info.rankLabel.isEmpty())
        return date;
    return date + separator + info.rankLabel;
}

std::optional<QString> subtitle(const DayInfo &info)
{
    if (info.commemoration)
        return info.commemoration;
    if (info.years && !info.years->isEmpty() && !isGospelReference(*info.years)) {
        if (info.subtitle && !info.subtitle->isEmpty())
            return *info.subtitle + separator + *info.years;
        return info.years;
    }
    return info.subtitle;
}

QString creditLine(const ImageCredit &credit)
{
    QString artist = credit.artist == u"Unknown" ? QString() : credit.artist;
    if (artist.size() > 60)
        artist = artist.left(57) + QChar(0x2026);
    QStringList parts;
    for (const QString &part : {artist, credit.license})
        if (!part.isEmpty())
            parts.append(part);
    const QString line = parts.join(QStringLiteral(" \u00B7 "));
    return namesCommons(credit) ? line + QStringLiteral(" \u00B7 Wikimedia Commons") : line;
}

}  // namespace VelicorText
