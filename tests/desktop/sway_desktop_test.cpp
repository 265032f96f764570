/*
 * Tests the sway backends. SwayDesktop turns swaymsg's output and workspace JSON into screens,
 * quotes background commands for sway's parser and sends one command per screen. SwaybgDesktop
 * runs one detached swaybg per output and stops the one it replaces. Both run through a
 * RecordingCommandRunner, whose made-up process ids (1001, 1002, and so on) and running set let
 * the tests see which process was stopped and make one disappear.
 */
#include "desktop/sway/sway_desktop.h"
#include "desktop/sway/swaybg_desktop.h"

#include "picture_files.h"
#include "recording_command_runner.h"
#include "support/temp_home.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(SwayDesktop, ScreensComeFromTheRealModeAndTheVisibleWorkspace)
{
    const QByteArray outputs = R"([
      {"name": "eDP-1", "active": true, "scale": 1.5, "transform": "normal",
       "rect": {"x": 0, "y": 0, "width": 1920, "height": 1200},
       "current_mode": {"width": 2880, "height": 1800, "refresh": 60000}, "current_workspace": "1"},
      {"name": "DP-2", "active": true, "scale": 1.0, "transform": "90",
       "rect": {"x": 1920, "y": 0, "width": 1080, "height": 1920},
       "current_mode": {"width": 1920, "height": 1080, "refresh": 60000}, "current_workspace": "web"},
      {"name": "HDMI-A-1", "active": false, "rect": {"x": 0, "y": 0, "width": 0, "height": 0}}
    ])";
    const QByteArray workspaces = R"([
      {"name": "1", "rect": {"x": 0, "y": 30, "width": 1920, "height": 1170}},
      {"name": "web", "rect": {"x": 1920, "y": 0, "width": 1080, "height": 1920}}
    ])";
    // The inactive HDMI-A-1 is left out, so only two screens remain. eDP-1's workspace starts 30
    // points below its output, and 30 × 1.5 gives the 45-pixel inset.
    const QList<ScreenInfo> screens = SwayDesktop::parseScreens(outputs, workspaces);
    ASSERT_EQ(screens.size(), 2);
    EXPECT_EQ(screens[0].name, QStringLiteral("eDP-1"));
    EXPECT_EQ(screens[0].geometry, QRect(0, 0, 1920, 1200));
    EXPECT_EQ(screens[0].pixelSize, QSize(2880, 1800));  // fractional scale: the mode, not the logical size
    EXPECT_EQ(screens[0].topInset, 45);                 // a 30-point bar at 1.5
    EXPECT_EQ(screens[1].pixelSize, QSize(1080, 1920));  // turned on its side
    EXPECT_EQ(screens[1].topInset, 0);
    // Output that is not JSON gives no screens at all.
    EXPECT_TRUE(SwayDesktop::parseScreens("not json", workspaces).isEmpty());
}

TEST(SwayDesktop, CommandQuotesThePathForSwaysParser)
{
    // The path is wrapped in single quotes, and an embedded ' is closed, escaped and reopened as
    // '\''.
    EXPECT_EQ(SwayDesktop::backgroundCommand(QStringLiteral("DP-1"), QStringLiteral("/w/a b.jpg")),
              QStringLiteral("output \"DP-1\" bg '/w/a b.jpg' fill"));
    EXPECT_EQ(SwayDesktop::backgroundCommand(QStringLiteral("DP-1"), QStringLiteral("/w/it's.jpg")),
              QStringLiteral("output \"DP-1\" bg '/w/it'\\''s.jpg' fill"));

    struct Case { const char *path; bool takes; };
    // Each row pairs a path with whether swayTakes accepts it: spaces, apostrophes and accents
    // pass, while double quotes, ';', ',', '$', backslashes and backticks do not.
    const Case cases[] = {
        {"/home/u/.local/share/Velicor/Wallpapers/2024-12-25_3840x2160.jpg", true},
        {"/home/u/a b/it's été/x.jpg", true},
        {"/home/u/two  spaces/x.jpg", true},
        {"/home/u/\"quoted\"/x.jpg", false},
        {"/home/u/a;b/x.jpg", false},
        {"/home/u/a,b/x.jpg", false},
        {"/home/u/$HOME/x.jpg", false},
        {"/home/u/back\\slash/x.jpg", false},
        {"/home/u/`cmd`/x.jpg", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SwayDesktop::swayTakes(QString::fromUtf8(c.path)), c.takes) << c.path;
}

TEST(SwayDesktop, SetsEachOutputRecordsItAndReportsSwaysComplaint)
{
    TempHome home;
    RecordingCommandRunner runner;
    runner.answer = [](const QString &, const QStringList &args) {
        // Any command naming NOPE gets a failed sway reply with exit code 2, and its error text
        // becomes that screen's result with "sway: " in front.
        if (args.value(0).contains(QLatin1String("NOPE")))
            return CommandResult{true, 2, R"([{"success": false, "error": "Unknown output NOPE"}])", {}};
        return RecordingCommandRunner::ok(R"([{"success": true}])");
    };
    SwayDesktop sway(runner);
    const QString plain = PictureFiles::solid(home.path() + QStringLiteral("/a b.jpg"), Qt::red);
    const QString awkward = PictureFiles::solid(PictureFiles::awkwardFolder(home.path()) + QStringLiteral("/b.jpg"), Qt::blue);
    const ScreenInfo one{QStringLiteral("DP-1"), {}, {}, 0};
    const ScreenInfo two{QStringLiteral("DP-2"), {}, {}, 0};
    const ScreenInfo bad{QStringLiteral("NOPE"), {}, {}, 0};

    // A failure on the middle screen does not stop the third, so all three commands are sent.
    const auto results = sway.setPictures({{one, plain}, {bad, plain}, {two, awkward}});
    EXPECT_EQ(results, (QList<std::optional<QString>>{std::nullopt, QStringLiteral("sway: Unknown output NOPE"), std::nullopt}));
    ASSERT_EQ(runner.calls.size(), 3);
    EXPECT_EQ(runner.calls[0].arguments, QStringList{SwayDesktop::backgroundCommand(QStringLiteral("DP-1"), plain)});

    // The awkward folder reaches sway as a link with a plain name to the same file.
    const QString command = runner.calls[2].arguments.value(0);
    // The path sent to sway is the text between the first pair of single quotes in the command.
    const QString link = command.section(u'\'', 1, 1);
    EXPECT_TRUE(SwayDesktop::swayTakes(link)) << link.toStdString();
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), awkward);

    // currentPicture answers with the file as requested, not the link, and gives nothing for the
    // screen whose set failed.
    EXPECT_EQ(sway.currentPicture(one), plain);
    EXPECT_EQ(sway.currentPicture(two), awkward);
    EXPECT_EQ(sway.currentPicture(bad), std::nullopt);
}

TEST(SwaybgDesktop, OneProcessPerOutputReplacingTheOldOne)
{
    TempHome home;
    RecordingCommandRunner runner;
    const QString red = PictureFiles::solid(home.path() + QStringLiteral("/red é.jpg"), Qt::red);
    const QString blue = PictureFiles::solid(home.path() + QStringLiteral("/blue.jpg"), Qt::blue);
    const ScreenInfo one{QStringLiteral("DP-1"), {}, {}, 0};
    const ScreenInfo two{QStringLiteral("DP-2"), {}, {}, 0};
    // "river" is the name the backend puts in its messages, as the unreadable-file check at the
    // end shows.
    SwaybgDesktop desktop(QStringLiteral("river"), runner, [] { return QList<ScreenInfo>{}; });

    EXPECT_EQ(desktop.setPictures({{one, red}, {two, blue}}), (QList<std::optional<QString>>{std::nullopt, std::nullopt}));
    ASSERT_EQ(runner.detached.size(), 2);
    EXPECT_EQ(runner.detached[0].arguments, (QStringList{QStringLiteral("-o"), QStringLiteral("DP-1"), QStringLiteral("-i"), red,
                                                         QStringLiteral("-m"), QStringLiteral("fill")}));
    EXPECT_EQ(desktop.currentPicture(one), red);

    // Setting DP-1 again stops its old swaybg, id 1001 from the first detached start, and starts a
    // new one.
    EXPECT_EQ(desktop.setPictures({{one, blue}}).value(0), std::nullopt);
    EXPECT_EQ(runner.stopped, QList<qint64>{1001});
    EXPECT_EQ(desktop.currentPicture(one), blue);
    // DP-2 still shows blue because its swaybg, id 1002, is still in runner.running.
    EXPECT_EQ(desktop.currentPicture(two), blue);

    // Its swaybg gone (the compositor restarted): the picture is no longer shown.
    runner.running.remove(1002);
    EXPECT_EQ(desktop.currentPicture(two), std::nullopt);

    // A file that cannot be read gets a message naming the desktop and the path.
    const auto missing = desktop.setPictures({{two, home.path() + QStringLiteral("/none.jpg")}});
    EXPECT_EQ(missing.value(0), QStringLiteral("river: cannot read ") + home.path() + QStringLiteral("/none.jpg"));
}

}  // namespace
