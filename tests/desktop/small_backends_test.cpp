/*
 * Tests the smaller desktop pieces: the canvas that paints one picture per screen area, the top
 * inset taken from the X11 work area, the XFCE backend driven through a RecordingCommandRunner,
 * and the unsupported desktop's message. Each test compares what the code produced (pixels,
 * insets, xfconf-query arguments or per-screen results) with fixed expected values.
 */
#include "desktop/screen_canvas.h"
#include "desktop/unsupported_desktop.h"
#include "desktop/x11/x11_screens.h"
#include "desktop/xfce/xfce_desktop.h"

#include "picture_files.h"
#include "recording_command_runner.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenCanvas, EachPictureCoversItsAreaCentredAndCut)
{
    TempHome home;
    // A wide picture, left half red and right half blue, into a square: the middle shows both halves.
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    for (int y = 0; y < 100; ++y)
        for (int x = 200; x < 400; ++x)
            wide.setPixel(x, y, qRgb(0, 0, 255));
    const QString widePath = home.path() + QStringLiteral("/wide.png");
    ASSERT_TRUE(wide.save(widePath));
    // The file name has a space and an accented letter, so paths with such characters are read
    // too.
    const QString green = PictureFiles::solid(home.path() + QStringLiteral("/g é.png"), Qt::green, {10, 10});

    const Canvas canvas = paintCanvas({0, 0, 300, 100}, {{{0, 0, 100, 100}, widePath}, {{200, 0, 100, 100}, green}});
    ASSERT_FALSE(canvas.image.isNull()) << canvas.problem.toStdString();
    EXPECT_TRUE(PictureFiles::near(canvas.image.pixel(10, 50), Qt::red));
    EXPECT_TRUE(PictureFiles::near(canvas.image.pixel(90, 50), Qt::blue));
    // x 150 lies in the gap between the two areas, which no picture covers and stays black.
    EXPECT_TRUE(PictureFiles::near(canvas.image.pixel(150, 50), Qt::black));
    EXPECT_TRUE(PictureFiles::near(canvas.image.pixel(250, 50), Qt::green));

    // A picture that cannot be read gives a null image and a problem message that begins with its
    // path.
    const Canvas broken = paintCanvas({0, 0, 10, 10}, {{{0, 0, 10, 10}, home.path() + QStringLiteral("/missing.jpg")}});
    EXPECT_TRUE(broken.image.isNull());
    EXPECT_TRUE(broken.problem.startsWith(QStringLiteral("could not read ") + home.path()));
}

TEST(X11Screens, TopInsetIsTheWorkAreasStripOnThatMonitor)
{
    struct Case { QRect monitor; QRect workArea; int inset; };
    // The inset is how far the work area's top lies below the monitor's top, counted only where
    // the two overlap. In the third row, a monitor at x 1920 inside a 3200-wide work area starting
    // at y 32 gets 32.
    const Case cases[] = {
        {{0, 0, 1920, 1080}, {0, 32, 1920, 1048}, 32},
        {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 0},       // a bottom panel
        {{1920, 0, 1280, 1024}, {0, 32, 3200, 992}, 32},
        {{0, 2000, 800, 600}, {0, 32, 1920, 1048}, 0},     // no overlap: nothing known
        {{0, 0, 800, 600}, {}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(X11Screens::topInset(c.monitor, c.workArea), c.inset);
}

TEST(XfceDesktop, EveryWorkspaceOfTheMonitorGetsThePicture)
{
    const QStringList listed{QStringLiteral("/backdrop/screen0/monitorDP-1/workspace0/last-image"),
                             QStringLiteral("/backdrop/screen0/monitorDP-1/workspace5/last-image"),
                             QStringLiteral("/backdrop/screen0/monitorDP-10/workspace7/last-image"),
                             QStringLiteral("/backdrop/screen0/monitorHDMI-1/workspace2/image-style")};
    // Workspaces come from the count (0 and 1 for a count of 2) and from any listed key of that
    // exact monitor, sorted without repeats. HDMI-1's workspace2 appears only through an
    // image-style key, and monitorDP-10 is not taken for DP-1.
    EXPECT_EQ(XfceDesktop::workspaces(QStringLiteral("DP-1"), listed, 2), (QList<int>{0, 1, 5}));
    EXPECT_EQ(XfceDesktop::workspaces(QStringLiteral("HDMI-1"), listed, 1), (QList<int>{0, 2}));

    RecordingCommandRunner runner;
    // The fake answers the listing (-l), the workspace count, and a refusal for monitor BAD's
    // image-style; every other call succeeds.
    runner.answer = [&](const QString &, const QStringList &args) {
        if (args.contains(QStringLiteral("-l")))
            return RecordingCommandRunner::ok(listed.join(u'\n').toUtf8());
        if (args.contains(QStringLiteral("/general/workspace_count")))
            return RecordingCommandRunner::ok("2\n");
        if (args.contains(QStringLiteral("-s")) && args.contains(QStringLiteral("/backdrop/screen0/monitorBAD/workspace0/image-style")))
            return RecordingCommandRunner::failed("Property cannot be set\n");
        return RecordingCommandRunner::ok();
    };
    XfceDesktop xfce(runner, [] { return QList<ScreenInfo>{}; }, [] { return std::optional<int>(1); });
    const QString file = QStringLiteral("/w/it's été.jpg");
    // DP-1 succeeds while BAD's refusal becomes its result, with the xfconf-query text prefixed
    // and its trailing newline dropped.
    const auto results = xfce.setPictures({{{QStringLiteral("DP-1"), {}, {}, 0}, file}, {{QStringLiteral("BAD"), {}, {}, 0}, file}});
    EXPECT_EQ(results, (QList<std::optional<QString>>{std::nullopt, QStringLiteral("XFCE: xfconf-query: Property cannot be set")}));
    QStringList images;
    for (const QStringList &args : runner.argumentsOf(QStringLiteral("xfconf-query")))
        if (args.contains(QStringLiteral("-s")) && args.value(3).endsWith(QStringLiteral("last-image"))) {
            images.append(args.value(3));
            EXPECT_EQ(args.mid(4), (QStringList{QStringLiteral("-n"), QStringLiteral("-t"), QStringLiteral("string"),
                                                QStringLiteral("-s"), file}));
        }
    EXPECT_EQ(images, (QStringList{QStringLiteral("/backdrop/screen0/monitorDP-1/workspace0/last-image"),
                                   QStringLiteral("/backdrop/screen0/monitorDP-1/workspace1/last-image"),
                                   QStringLiteral("/backdrop/screen0/monitorDP-1/workspace5/last-image")}));

    // Reading back follows the current workspace.
    runner.calls.clear();
    // The current-workspace function returns 1, so reading back queries workspace1's last-image.
    xfce.currentPicture({QStringLiteral("DP-1"), {}, {}, 0});
    EXPECT_EQ(runner.calls.last().arguments.value(3), QStringLiteral("/backdrop/screen0/monitorDP-1/workspace1/last-image"));
}

TEST(UnsupportedDesktop, EveryScreenGetsOneLineNamingTheDesktop)
{
    // The name given at construction appears in each per-screen line. Every requested picture gets
    // its own line, even for a repeated screen, and no screen has a current picture.
    UnsupportedDesktop desktop(QStringLiteral("LXQt"), [] { return QList<ScreenInfo>{{QStringLiteral("DP-1"), {}, {}, 0}}; });
    EXPECT_EQ(desktop.name(), QStringLiteral("LXQt"));
    EXPECT_EQ(desktop.screens().size(), 1);
    const ScreenInfo one{QStringLiteral("DP-1"), {}, {}, 0};
    const QString line = QStringLiteral("Kalendra cannot set the desktop picture on LXQt: this desktop is not supported");
    EXPECT_EQ(desktop.setPictures({{one, QStringLiteral("/a.jpg")}, {one, QStringLiteral("/b.jpg")}}),
              (QList<std::optional<QString>>{line, line}));
    EXPECT_EQ(desktop.currentPicture(one), std::nullopt);
}

}  // namespace
