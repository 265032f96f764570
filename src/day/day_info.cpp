#include "day_info.h"

#include <QLocale>
#include <QUrl>

#include <array>

namespace {
constexpr std::array<std::pair<LiturgicalColor, const char *>, 5> colorNames{{
    {LiturgicalColor::white, "white"},
    {LiturgicalColor::red, "red"},
    {LiturgicalColor::green, "green"},
    {LiturgicalColor::violet, "violet"},
    {LiturgicalColor::rose, "rose"},
}};
}  // namespace

QString rawValue(LiturgicalColor color)
{
    for (const auto &[value, name] : colorNames)
        if (value == color)
            return QString::fromLatin1(name);
    return QStringLiteral("white");
}

std::optional<LiturgicalColor> liturgicalColor(const QString &raw)
{
    for (const auto &[value, name] : colorNames)
        if (raw == QLatin1String(name))
            return value;
    return std::nullopt;
}

bool namesCommons(const ImageCredit &credit)
{
    if (!credit.commonsFile.trimmed().isEmpty())
        return true;
    const QUrl page(credit.sourcePage.trimmed(), QUrl::StrictMode);
    if (!page.isValid() || (page.scheme() != u"https" && page.scheme() != u"http"))
        return false;
    const QString host = page.host().toLower();
    return host == u"commons.wikimedia.org" || host == u"commons.m.wikimedia.org";
}

FocusPoint DayInfo::focus() const
{
    return credit ? credit->focus : FocusPoint{};
}

QString DayInfo::dateString() const
{
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(date, QStringLiteral("dddd, MMMM d, yyyy"));
}
