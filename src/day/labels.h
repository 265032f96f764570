#pragma once

#include "day_info.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

// The fixed vocabulary of the liturgical day: season names, rank labels,
// colours, name splits and the Sunday cycle. Pure functions of their arguments.
namespace DayLabels {

QString seasonName(const QString &season);
QString rankLabel(const QString &rank, const QString &season);
LiturgicalColor color(const Celebration &celebration, const QString &name, const QString &season);
// Headline and optional subtitle of a display name.
std::pair<QString, std::optional<QString>> split(const QString &name);
// Lectionary cycle letter "a", "b" or "c" of an instant's calendar day in the
// time zone it is expressed in.
QString sundayCycle(const QDateTime &instant);
// Optional memorials preferred when one of several has to be chosen.
const QSet<QString> &preferredOptional();

}  // namespace DayLabels
