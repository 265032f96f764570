#include "desktop/command_runner.h"
#include "desktop/picture_record.h"
#include "desktop/sway/sway_desktop.h"
#include "desktop/sway/swaybg_desktop.h"
#include "desktop/x11/x11_root_desktop.h"
#include "desktop/x11/x11_screens.h"
#include "desktop/x11/x11_workspace_watcher.h"
#include "desktop/xfce/xfce_desktop.h"

#include "picture_files.h"
#include "session_servers.h"
#include "support/ci_skip.h"
#include "support/run_program.h"
#include "support/temp_home.h"

#include <QFile>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

// The backends against real display servers: Xorg with the dummy driver
// (several monitors, added while running), XFCE's xfdesktop on it, and sway in
// headless mode. Each test starts its own servers and reads the pixels back.
namespace {

using namespace SessionServers;
using PictureFiles::near;

QString describe(const QList<std::optional<QString>> &results)
{
    QStringList lines;
    for (const auto &r : results)
        lines.append(r.value_or(QStringLiteral("ok")));
    return lines.join(QStringLiteral("; "));
}

bool allSet(const QList<std::optional<QString>> &results)
{
    for (const auto &r : results)
        if (r)
            return false;
    return !results.isEmpty();
}

QList<QString> names(const QList<ScreenInfo> &screens)
{
    QList<QString> n;
    for (const ScreenInfo &s : screens)
        n.append(s.name);
    return n;
}

std::string readAll(const QString &path)
{
    QFile in(path);
    in.open(QIODevice::ReadOnly);
    return in.readAll().right(1500).toStdString();
}

class DesktopSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pictures must be readable by servers running as another user.
        QFile::setPermissions(home.path(), QFileDevice::Permissions(0x7755));
        folder = PictureFiles::awkwardFolder(home.path());
        red = PictureFiles::solid(folder + QStringLiteral("/red day.jpg"), Qt::red, {640, 400});
        blue = PictureFiles::solid(folder + QStringLiteral("/blue é.png"), Qt::blue, {400, 300});
        green = PictureFiles::solid(home.path() + QStringLiteral("/green's.jpg"), Qt::green, {300, 200});
    }

    // The root window's pixels, as a person's screenshot tool sees them.
    QImage rootWindow(const QString &display)
    {
        return capture(QStringLiteral("import"), {QStringLiteral("-display"), display, QStringLiteral("-window"), QStringLiteral("root"),
                                                  home.path() + QStringLiteral("/root.png")},
                       home.path() + QStringLiteral("/root.png"));
    }

    TempHome home;
    ScopedEnvironment environment;
    ProcessCommandRunner runner;
    QString folder, red, blue, green;
};

TEST_F(DesktopSession, X11RootWindowShowsEachMonitorsPictureAndFollowsAHotpluggedOne)
{
    XorgDummy xorg;
    QString problem;
    if (!xorg.start(&problem))
        KALENDRA_SKIP_UNLESS_CI("Xorg with the dummy driver cannot run here: " << problem.toStdString());
    if (auto why = missing({QStringLiteral("import")}))
        KALENDRA_SKIP_UNLESS_CI(why->toStdString());
    environment.set("DISPLAY", xorg.display());

    X11RootDesktop desktop(QStringLiteral("i3"), &X11Screens::list);
    QList<ScreenInfo> screens = desktop.screens();
    ASSERT_EQ(names(screens), QList<QString>{QStringLiteral("DUMMY0")});
    EXPECT_EQ(screens[0].pixelSize, QSize(1024, 768));
    EXPECT_EQ(desktop.currentPicture(screens[0]), std::nullopt);

    const auto first = desktop.setPictures({{screens[0], red}});
    ASSERT_TRUE(allSet(first)) << describe(first).toStdString();
    QImage shot = rootWindow(xorg.display());
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(near(shot.pixel(512, 384), Qt::red));
    EXPECT_EQ(desktop.currentPicture(screens[0]), red);
    const auto firstPixmap = xcb_pixmap_t(PictureRecord(QStringLiteral("x11-root")).extra(QStringLiteral("pixmap")).toInteger());

    // A second monitor plugged in: it is listed, and setting only its picture keeps the first one's.
    ASSERT_TRUE(xorg.addMonitor(QStringLiteral("DUMMY1"), QStringLiteral("800x600"), QStringLiteral("DUMMY0")));
    screens = desktop.screens();
    ASSERT_EQ(names(screens), (QList<QString>{QStringLiteral("DUMMY0"), QStringLiteral("DUMMY1")}));
    EXPECT_EQ(screens[1].geometry, QRect(1024, 0, 800, 600));
    const auto second = desktop.setPictures({{screens[1], blue}});
    ASSERT_TRUE(allSet(second)) << describe(second).toStdString();
    shot = rootWindow(xorg.display());
    ASSERT_EQ(shot.size(), QSize(1824, 768));
    EXPECT_TRUE(near(shot.pixel(512, 384), Qt::red));
    EXPECT_TRUE(near(shot.pixel(1424, 300), Qt::blue));
    EXPECT_EQ(desktop.currentPicture(screens[0]), red);
    EXPECT_EQ(desktop.currentPicture(screens[1]), blue);

    // The first pixmap was freed, not leaked in the server.
    xcb_connection_t *c = xcb_connect(xorg.display().toLatin1().constData(), nullptr);
    xcb_generic_error_t *error = nullptr;
    free(xcb_get_geometry_reply(c, xcb_get_geometry(c, firstPixmap), &error));
    EXPECT_NE(error, nullptr) << "the replaced background pixmap still exists";
    free(error);
    xcb_disconnect(c);
}

TEST_F(DesktopSession, XfceShowsThePictureOnEveryWorkspaceAndFollowsChanges)
{
    XorgDummy xorg;
    DBusSession bus;
    QString problem;
    if (!xorg.start(&problem))
        KALENDRA_SKIP_UNLESS_CI("Xorg with the dummy driver cannot run here: " << problem.toStdString());
    if (auto why = missing({QStringLiteral("xfdesktop"), QStringLiteral("xfconf-query"), QStringLiteral("import")}))
        KALENDRA_SKIP_UNLESS_CI(why->toStdString());
    ASSERT_TRUE(bus.start(&problem)) << problem.toStdString();
    environment.set("DISPLAY", xorg.display());
    environment.set("DBUS_SESSION_BUS_ADDRESS", bus.address());

    // xfdesktop gets only what a session would give it (no accessibility bus to
    // start), and a home of its own with an empty desktop folder to show.
    const QString desktopHome = home.path() + QStringLiteral("/xfdesktop-home");
    QDir().mkpath(desktopHome + QStringLiteral("/Desktop"));
    const QStringList session{QStringLiteral("PATH=") + qEnvironmentVariable("PATH"), QStringLiteral("LANG=C.UTF-8"),
                              QStringLiteral("HOME=") + desktopHome, QStringLiteral("XDG_CONFIG_HOME=") + home.configHome(),
                              QStringLiteral("XDG_DATA_HOME=") + home.dataHome(), QStringLiteral("DISPLAY=") + xorg.display(),
                              QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + bus.address(), QStringLiteral("NO_AT_BRIDGE=1")};
    Child xfdesktop;
    ASSERT_TRUE(xfdesktop.start(QStringLiteral("xfdesktop"), {QStringLiteral("--disable-wm-check")},
                                home.path() + QStringLiteral("/xfdesktop.log"), session));
    const auto xfconf = [](const QStringList &arguments) {
        return run(QStringLiteral("xfconf-query"), QStringList{QStringLiteral("-c")} + arguments);
    };
    // xfdesktop writes its defaults for the monitor once it draws it.
    ASSERT_TRUE(waitFor([&] {
        const auto listed = xfconf({QStringLiteral("xfce4-desktop"), QStringLiteral("-l")});
        return listed && listed->contains("monitorDUMMY0");
    }, 20000)) << "xfdesktop never started: " << readAll(home.path() + QStringLiteral("/xfdesktop.log"));
    // Three workspaces, as xfwm4 keeps them.
    ASSERT_TRUE(xfconf({QStringLiteral("xfwm4"), QStringLiteral("-p"), QStringLiteral("/general/workspace_count"), QStringLiteral("-n"),
                        QStringLiteral("-t"), QStringLiteral("int"), QStringLiteral("-s"), QStringLiteral("3")}));

    XfceDesktop desktop(runner, &X11Screens::list, &X11Screens::currentWorkspace);
    const QList<ScreenInfo> screens = desktop.screens();
    ASSERT_EQ(names(screens), QList<QString>{QStringLiteral("DUMMY0")});

    QImage shot;
    for (const QString &file : {red, blue}) {
        const QColor colour = file == red ? QColor(Qt::red) : QColor(Qt::blue);
        const auto results = desktop.setPictures({{screens[0], file}});
        ASSERT_TRUE(allSet(results)) << describe(results).toStdString();
        const bool painted = waitFor([&] {
            shot = rootWindow(xorg.display());
            return !shot.isNull() && near(shot.pixel(512, 384), colour) && near(shot.pixel(20, 20), colour);
        }, 15000);
        EXPECT_TRUE(painted) << "xfdesktop did not show " << file.toStdString() << ": " << QColor(shot.pixel(512, 384)).name().toStdString();
        EXPECT_EQ(desktop.currentPicture(screens[0]), file);
    }

    // Every workspace xfwm4 would switch to has the picture too.
    for (const char *workspace : {"workspace1", "workspace2"}) {
        const auto image = xfconf({QStringLiteral("xfce4-desktop"), QStringLiteral("-p"),
                                   QStringLiteral("/backdrop/screen0/monitorDUMMY0/") + QLatin1String(workspace) + QStringLiteral("/last-image")});
        ASSERT_TRUE(image.has_value()) << workspace;
        EXPECT_EQ(QString::fromUtf8(*image).chopped(1), blue) << workspace;
    }
}

TEST_F(DesktopSession, X11WorkspaceSwitchIsReported)
{
    XorgDummy xorg;
    QString problem;
    if (!xorg.start(&problem))
        KALENDRA_SKIP_UNLESS_CI("Xorg with the dummy driver cannot run here: " << problem.toStdString());
    environment.set("DISPLAY", xorg.display());
    int argc = 1;
    char name[] = "desktop_session_tests";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    int switches = 0;
    X11WorkspaceWatcher watcher([&] { ++switches; });
    ASSERT_TRUE(watcher.watching());

    // What a window manager does on a switch, and a change that is not one.
    xcb_connection_t *c = xcb_connect(xorg.display().toLatin1().constData(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto atom = [&](const char *atomName) {
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(atomName)), atomName), nullptr);
        const xcb_atom_t a = r->atom;
        free(r);
        return a;
    };
    const uint32_t workspace = 2;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom("WM_UNRELATED"), XCB_ATOM_CARDINAL, 32, 1, &workspace);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &workspace);
    xcb_flush(c);

    QElapsedTimer timer;
    timer.start();
    while (switches == 0 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(X11Screens::currentWorkspace(), 2);
    xcb_disconnect(c);
}

class SwaySession : public DesktopSession {
protected:
    void SetUp() override
    {
        DesktopSession::SetUp();
        QString problem;
        if (!sway.start(2, &problem))
            KALENDRA_SKIP_UNLESS_CI("headless sway cannot run here: " << problem.toStdString());
        environment.set("SWAYSOCK", sway.socket());
        environment.set("WAYLAND_DISPLAY", sway.waylandDisplay());
        environment.set("XDG_RUNTIME_DIR", sway.runtimeDir());
    }

    // One output's pixels as grim reads them; waits for the picture to show.
    bool shows(const QString &output, const QColor &colour)
    {
        const QString png = home.path() + QStringLiteral("/") + output + QStringLiteral(".png");
        return waitFor([&] {
            const QImage shot = capture(QStringLiteral("grim"), {QStringLiteral("-o"), output, png}, png);
            return !shot.isNull() && near(shot.pixel(shot.width() / 2, shot.height() / 2), colour);
        }, 10000);
    }

    SwayHeadless sway;
};

TEST_F(SwaySession, SwayShowsEachOutputsPictureAndAHotpluggedOne)
{
    SwayDesktop desktop(runner);
    QList<ScreenInfo> screens = desktop.screens();
    ASSERT_EQ(names(screens), (QList<QString>{QStringLiteral("HEADLESS-1"), QStringLiteral("HEADLESS-2")})) << sway.log().toStdString();
    EXPECT_EQ(screens[0].pixelSize, QSize(1280, 720));
    EXPECT_EQ(screens[1].geometry.topLeft(), QPoint(1280, 0));

    // The red picture's folder holds a double quote and a dollar sign: sway gets a link.
    const auto results = desktop.setPictures({{screens[0], red}, {screens[1], green}});
    ASSERT_TRUE(allSet(results)) << describe(results).toStdString();
    EXPECT_TRUE(shows(QStringLiteral("HEADLESS-1"), Qt::red)) << sway.log().toStdString();
    EXPECT_TRUE(shows(QStringLiteral("HEADLESS-2"), Qt::green));
    EXPECT_EQ(desktop.currentPicture(screens[0]), red);
    EXPECT_EQ(desktop.currentPicture(screens[1]), green);

    ASSERT_TRUE(run(QStringLiteral("swaymsg"), {QStringLiteral("create_output")}));
    screens = desktop.screens();
    ASSERT_EQ(screens.size(), 3);
    EXPECT_EQ(screens[2].name, QStringLiteral("HEADLESS-3"));
    ASSERT_TRUE(allSet(desktop.setPictures({{screens[2], blue}})));
    EXPECT_TRUE(shows(QStringLiteral("HEADLESS-3"), Qt::blue));
    EXPECT_TRUE(shows(QStringLiteral("HEADLESS-1"), Qt::red));
}

TEST_F(SwaySession, ApplyCommandGivesEachOutputItsWallpaper)
{
    const ProgramResult result = runKalendra(
        {QStringLiteral("--apply"), QStringLiteral("us")},
        withoutDesktop(home.environment(), {QStringLiteral("XDG_CURRENT_DESKTOP=sway"), QStringLiteral("SWAYSOCK=") + sway.socket(),
                                            QStringLiteral("WAYLAND_DISPLAY=") + sway.waylandDisplay(),
                                            QStringLiteral("XDG_RUNTIME_DIR=") + sway.runtimeDir()}));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList lines = QString::fromUtf8(result.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << result.out.toStdString();
    for (int k = 0; k < 2; ++k) {
        const QString output = QStringLiteral("HEADLESS-%1").arg(k + 1);
        ASSERT_TRUE(lines[k].startsWith(output + QStringLiteral(" 1280x720 "))) << lines[k].toStdString();
        const QImage wallpaper(lines[k].section(u' ', 2));
        ASSERT_EQ(wallpaper.size(), QSize(1280, 720));
        const QString png = home.path() + u'/' + output + QStringLiteral(".png");
        EXPECT_TRUE(waitFor([&] {
            const QImage shot = capture(QStringLiteral("grim"), {QStringLiteral("-o"), output, png}, png);
            return !shot.isNull() && near(shot.pixel(640, 600), QColor(wallpaper.pixel(640, 600)), 16)
                   && near(shot.pixel(100, 100), QColor(wallpaper.pixel(100, 100)), 16);
        }, 10000)) << output.toStdString() << " does not show " << lines[k].toStdString();
    }
}

TEST_F(SwaySession, SwaybgDrawsEachOutputAndReplacesItsOwnProcess)
{
    if (auto why = missing({QStringLiteral("swaybg")}))
        KALENDRA_SKIP_UNLESS_CI(why->toStdString());
    SwayDesktop outputs(runner);
    SwaybgDesktop desktop(QStringLiteral("Wayland compositor"), runner, [&] { return outputs.screens(); });
    const QList<ScreenInfo> screens = desktop.screens();
    ASSERT_EQ(screens.size(), 2);

    ASSERT_TRUE(allSet(desktop.setPictures({{screens[0], red}, {screens[1], blue}})));
    EXPECT_TRUE(shows(QStringLiteral("HEADLESS-1"), Qt::red));
    EXPECT_TRUE(shows(QStringLiteral("HEADLESS-2"), Qt::blue));
    const PictureRecord before(QStringLiteral("swaybg"));
    const qint64 firstProcess = before.extra(QStringLiteral("processes")).toObject().value(QStringLiteral("HEADLESS-1")).toInteger();
    EXPECT_TRUE(runner.isRunning(firstProcess, QStringLiteral("swaybg")));

    ASSERT_TRUE(allSet(desktop.setPictures({{screens[0], green}})));
    EXPECT_TRUE(shows(QStringLiteral("HEADLESS-1"), Qt::green));
    EXPECT_TRUE(waitFor([&] { return !runner.isRunning(firstProcess, QStringLiteral("swaybg")); }, 5000));
    EXPECT_EQ(desktop.currentPicture(screens[0]), green);
    EXPECT_EQ(desktop.currentPicture(screens[1]), blue);

    // Our swaybg processes end with the compositor; stop them here all the same.
    const QJsonObject processes = PictureRecord(QStringLiteral("swaybg")).extra(QStringLiteral("processes")).toObject();
    for (const QJsonValue &pid : processes)
        runner.stopDetached(pid.toInteger(), QStringLiteral("swaybg"));
}

}  // namespace
