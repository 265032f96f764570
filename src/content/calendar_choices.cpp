#include "calendar_choices.h"

#include <algorithm>

namespace CalendarChoices {

QList<CalendarChoice> ordered(const QHash<QString, QString> &nationalIndex)
{
    QList<CalendarChoice> national;
    national.reserve(nationalIndex.size());
    for (auto it = nationalIndex.cbegin(); it != nationalIndex.cend(); ++it)
        if (it.key() != general && it.key() != us)
            national.append({it.key(), it.value()});
    std::sort(national.begin(), national.end(), [](const CalendarChoice &a, const CalendarChoice &b) {
        const int byName = a.name.compare(b.name, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.id < b.id;
    });
    QList<CalendarChoice> choices{{general, QStringLiteral("General Roman Calendar")},
                                  {us, QStringLiteral("United States")}};
    choices.append(national);
    return choices;
}

}  // namespace CalendarChoices
