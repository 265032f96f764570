#include "graphical_session.h"

#include <QStringList>

namespace GraphicalSession {

bool needsDisplayServer(const QString &qtPlatform)
{
    if (qtPlatform.trimmed().isEmpty())
        return true;
    // Qt tries the choices in turn; one that needs no server is enough.
    for (const QString &choice : qtPlatform.split(u';', Qt::SkipEmptyParts)) {
        const QString name = choice.section(u':', 0, 0).trimmed();
        if (name != u"xcb" && !name.startsWith(QLatin1String("wayland")))
            return false;
    }
    return true;
}

std::optional<QString> problem(const Environment &environment)
{
    if (!needsDisplayServer(environment.qtPlatform) || !environment.display.isEmpty()
        || !environment.waylandDisplay.isEmpty())
        return std::nullopt;
    return QStringLiteral("kalendra: no graphical session (DISPLAY or WAYLAND_DISPLAY is not set); "
                          "the command-line modes work without one, see --help");
}

Environment current()
{
    return {qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"),
            qEnvironmentVariable("QT_QPA_PLATFORM")};
}

}  // namespace GraphicalSession
