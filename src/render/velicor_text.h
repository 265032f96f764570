#pragma once

#include "day/day_info.h"

#include <QString>

#include <optional>

// The short lines set around a celebration's name on the wallpaper.
namespace VelicorText {

// "December 25, 2024  ·  Solemnity", or the date alone when the day has no
// rank label. In natural case; the compositions set it in capitals.
QString topLine(const DayInfo &info);

// The commemoration; else the saint's description joined to the life dates;
// else the description. Life dates that are a Gospel reference never show.
std::optional<QString> subtitle(const DayInfo &info);

// "Artist · Licence · Wikimedia Commons", the painting's attribution; without
// the last part when the credit does not name a Commons file or page.
QString creditLine(const ImageCredit &credit);

}  // namespace VelicorText
