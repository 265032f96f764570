/*
 * Lists screens from Qt's QScreen objects, converting each screen's logical geometry to device
 * pixels with its device-pixel ratio; list() runs the reading on the main thread.
 */
#include "qt_screens.h"

#include "main_thread_call.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace QtScreens {

namespace {

QList<ScreenInfo> listHere()
{
    QList<ScreenInfo> screens;
    // Without a QGuiApplication, for example a plain QCoreApplication, the list is empty.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return screens;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const double ratio = screen->devicePixelRatio();
        const QRect frame = screen->geometry();
        ScreenInfo s;
        s.name = screen->name();
        s.geometry = frame;
        // For example, 1280x720 at ratio 1.5 gives 1920x1080 pixels.
        s.pixelSize = QSize(int(std::lround(frame.width() * ratio)), int(std::lround(frame.height() * ratio)));
        // The gap between the top of the available area and the top of the screen, in pixels,
        // never negative.
        s.topInset = std::max(0, int(std::lround((screen->availableGeometry().top() - frame.top()) * ratio)));
        screens.append(s);
    }
    return screens;
}

}  // namespace

QList<ScreenInfo> list()
{
    // Qt keeps its screens on the main thread; a refresh thread asks there.
    QList<ScreenInfo> screens;
    // screens is captured by reference, so this relies on run returning only after the lambda has
    // executed.
    MainThreadCall::run([&screens] { screens = listHere(); });
    return screens;
}

}  // namespace QtScreens
