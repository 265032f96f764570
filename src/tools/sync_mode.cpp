#include "tool_modes.h"

#include "content/content_readers.h"

#include "content/content_sync.h"
#include "system/settings.h"
#include "system/site.h"

#include <QCoreApplication>

#include <cstdio>

namespace ToolModes {

// Runs one synchronisation exactly as the application does and reports whether
// it changed anything. The calendar word is optional; the user's setting
// applies without it.
int sync(const QStringList &args, qsizetype i)
{
    const QString word = i + 1 < args.size() ? args[i + 1] : QString();
    // A word shaped like a calendar id names the calendar (an unknown one gives
    // the General Roman Calendar); without one the setting applies.
    const QString calendar = ContentReaders::isCalendarId(word) ? word : Settings::calendar();

    if (ContentSync::website().isEmpty()) {
        std::fputs((QStringLiteral("kalendra: ") + Site::noSiteNote() + u'\n').toLocal8Bit().constData(), stderr);
        std::puts("Content unchanged");
        return 0;
    }

    ContentSync::shared().sync(calendar, [](bool changed) {
        std::puts(changed ? "Content changed" : "Content unchanged");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    return 0;
}

}  // namespace ToolModes
