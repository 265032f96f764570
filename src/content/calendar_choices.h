#pragma once

#include <QHash>
#include <QList>
#include <QString>

// The calendars a user can choose, in the order they are offered.
struct CalendarChoice {
    QString id;    // the "calendar" setting's value
    QString name;  // English name
    friend bool operator==(const CalendarChoice &, const CalendarChoice &) = default;
};

namespace CalendarChoices {

inline const QString general = QStringLiteral("general");
inline const QString us = QStringLiteral("us");

// "general" (General Roman Calendar) and "us" (United States) first, then the
// national calendars of `nationalIndex` (id -> name) by name, ignoring case,
// equal names by id.
QList<CalendarChoice> ordered(const QHash<QString, QString> &nationalIndex);

}  // namespace CalendarChoices
