#include "qt_screens.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace QtScreens {

QList<ScreenInfo> list()
{
    QList<ScreenInfo> screens;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return screens;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const double ratio = screen->devicePixelRatio();
        const QRect frame = screen->geometry();
        ScreenInfo s;
        s.name = screen->name();
        s.geometry = frame;
        s.pixelSize = QSize(int(std::lround(frame.width() * ratio)), int(std::lround(frame.height() * ratio)));
        s.topInset = std::max(0, int(std::lround((screen->availableGeometry().top() - frame.top()) * ratio)));
        screens.append(s);
    }
    return screens;
}

}  // namespace QtScreens
