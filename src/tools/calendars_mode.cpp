#include "tool_modes.h"

#include "content/saint_data.h"

#include <cstdio>

namespace ToolModes {

// Prints the calendars the content offers, one "ID<TAB>Name" line each, in the
// order the settings window offers them.
int calendars(const QStringList &, qsizetype)
{
    SaintData::useDownloaded = true;
    QByteArray lines;
    for (const CalendarChoice &choice : SaintData::shared().calendarChoices())
        lines += choice.id.toUtf8() + '\t' + choice.name.toUtf8() + '\n';
    std::fwrite(lines.constData(), 1, size_t(lines.size()), stdout);
    std::fflush(stdout);
    return 0;
}

}  // namespace ToolModes
