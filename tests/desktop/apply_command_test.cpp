#include "picture_files.h"
#include "session_servers.h"
#include "support/ci_skip.h"
#include "support/run_program.h"
#include "support/temp_home.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

// `kalendra --apply` as a timer or a window manager runs it, on a real X server.
namespace {

using namespace SessionServers;

QStringList sessionEnvironment(const TempHome &home, const QStringList &extra)
{
    return withoutDesktop(home.environment(), extra);
}

TEST(ApplyCommand, EveryScreenGetsItsOwnWallpaperAndALine)
{
    XorgDummy xorg;
    QString problem;
    if (!xorg.start(&problem))
        KALENDRA_SKIP_UNLESS_CI("Xorg with the dummy driver cannot run here: " << problem.toStdString());
    if (auto why = missing({QStringLiteral("import")}))
        KALENDRA_SKIP_UNLESS_CI(why->toStdString());
    ASSERT_TRUE(xorg.addMonitor(QStringLiteral("DUMMY1"), QStringLiteral("800x600"), QStringLiteral("DUMMY0")));
    TempHome home;

    const ProgramResult result = runKalendra({QStringLiteral("--apply"), QStringLiteral("general")},
                                             sessionEnvironment(home, {QStringLiteral("DISPLAY=") + xorg.display(),
                                                                       QStringLiteral("XDG_CURRENT_DESKTOP=i3")}));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList lines = QString::fromUtf8(result.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << result.out.toStdString();
    const QString wallpapers = home.dataHome() + QStringLiteral("/Velicor/Wallpapers/");
    struct Expected { const char *prefix; QSize size; QPoint origin; };
    const Expected expected[] = {{"DUMMY0 1024x768 ", {1024, 768}, {0, 0}}, {"DUMMY1 800x600 ", {800, 600}, {1024, 0}}};

    const QImage root = capture(QStringLiteral("import"), {QStringLiteral("-display"), xorg.display(), QStringLiteral("-window"), QStringLiteral("root"),
                                                           home.path() + QStringLiteral("/root.png")},
                                home.path() + QStringLiteral("/root.png"));
    ASSERT_EQ(root.size(), QSize(1824, 768));
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(lines[k].startsWith(QLatin1String(expected[k].prefix))) << lines[k].toStdString();
        const QString file = lines[k].mid(int(qstrlen(expected[k].prefix)));
        EXPECT_TRUE(file.startsWith(wallpapers)) << file.toStdString();
        const QImage wallpaper(file);
        ASSERT_EQ(wallpaper.size(), expected[k].size) << file.toStdString();
        // The screen shows its own file: probes across it match the file's pixels.
        for (const QPoint probe : {QPoint(40, 40), QPoint(expected[k].size.width() / 2, expected[k].size.height() / 2),
                                   QPoint(expected[k].size.width() - 40, expected[k].size.height() - 40)})
            EXPECT_TRUE(PictureFiles::near(root.pixel(expected[k].origin + probe), QColor(wallpaper.pixel(probe)), 16))
                << lines[k].toStdString() << " at " << probe.x() << "," << probe.y();
    }

    // A second run reuses the drawn files and sets the same ones again.
    const ProgramResult again = runKalendra({QStringLiteral("--apply"), QStringLiteral("general")},
                                            sessionEnvironment(home, {QStringLiteral("DISPLAY=") + xorg.display(),
                                                                      QStringLiteral("XDG_CURRENT_DESKTOP=i3")}));
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, result.out);
    EXPECT_EQ(QDir(wallpapers).entryList(QDir::Files).size(), 2);
}

TEST(ApplyCommand, ADesktopWithoutBackendOrNoDisplayEndsWithOneProblemLine)
{
    XorgDummy xorg;
    QString problem;
    if (!xorg.start(&problem))
        KALENDRA_SKIP_UNLESS_CI("Xorg with the dummy driver cannot run here: " << problem.toStdString());
    TempHome home;

    const ProgramResult lxqt = runKalendra({QStringLiteral("--apply")},
                                           sessionEnvironment(home, {QStringLiteral("DISPLAY=") + xorg.display(),
                                                                     QStringLiteral("XDG_CURRENT_DESKTOP=LXQt")}));
    EXPECT_EQ(lxqt.exitCode, 1);
    EXPECT_TRUE(lxqt.out.isEmpty()) << lxqt.out.toStdString();
    EXPECT_TRUE(lxqt.err.contains("Problem: Kalendra cannot set the desktop picture on LXQt: this desktop is not supported\n"))
        << lxqt.err.toStdString();

    // No display named, or ones that are not there: a line, not Qt's abort.
    for (const QStringList &extra : {QStringList{}, QStringList{QStringLiteral("DISPLAY=:9999")},
                                     QStringList{QStringLiteral("WAYLAND_DISPLAY=wayland-99"), QStringLiteral("XDG_RUNTIME_DIR=") + home.path()}}) {
        const ProgramResult nowhere = runKalendra({QStringLiteral("--apply")}, sessionEnvironment(home, extra));
        EXPECT_EQ(nowhere.exitCode, 1) << extra.join(u' ').toStdString();
        EXPECT_FALSE(nowhere.crashed);
        EXPECT_TRUE(nowhere.err.contains("needs the desktop session's display")) << nowhere.err.toStdString();
    }
}

}  // namespace
