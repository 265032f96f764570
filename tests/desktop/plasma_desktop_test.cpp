/*
 * Tests the KDE Plasma backend without a running shell. PlasmaScript builds the script that lists
 * the shell's desktops and the one that sets pictures. It also parses the listing's JSON answer
 * and matches our screens to the shell's by geometry. PlasmaDesktop sends scripts through an
 * injected function that returns an Answer, and turns the outcome into one optional error per
 * screen. KScreenScreens reads kscreen-doctor's JSON into ScreenInfo values whose geometry is in
 * the shell's scaled units, so the matcher can compare them.
 */
#include "desktop/plasma/kscreen_screens.h"
#include "desktop/plasma/plasma_desktop.h"
#include "desktop/plasma/plasma_script.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

// KDE Plasma cannot run on the test machine: these tests check the scripts we
// send its shell, the reading of its answers and the matching of its screens.
namespace {

using PlasmaScript::PlasmaScreen;

// Builds a ScreenInfo whose pixel size equals its geometry size.
ScreenInfo screen(const char *name, QRect geometry)
{
    return {QString::fromLatin1(name), geometry, geometry.size(), 0};
}

TEST(PlasmaScript, SettingScriptCarriesFileUrlsAsJsonLiteralsPerScreen)
{
    const QString awkward = QString::fromLatin1(QUrl::fromLocalFile(QStringLiteral("/home/u/it's \"x\" été.jpg")).toEncoded());
    // Screen numbers need not be contiguous; here they are 0 and 2.
    const QString script = PlasmaScript::setting({{0, awkward}, {2, QStringLiteral("file:///w/b.jpg")}});

    // The targets are one JSON object literal on the first line, keyed by screen number.
    const QRegularExpression first(QStringLiteral("^var targets = (\\{.*\\});\n"));
    const auto m = first.match(script);
    ASSERT_TRUE(m.hasMatch()) << script.toStdString();
    // The captured text must parse as JSON, so the quotes, apostrophe and non-ASCII letters in the
    // URL must be written as valid literal content; keys are the screen numbers as strings.
    const QJsonObject targets = QJsonDocument::fromJson(m.captured(1).toUtf8()).object();
    EXPECT_EQ(targets.value(QStringLiteral("0")).toString(), awkward);
    EXPECT_EQ(targets.value(QStringLiteral("2")).toString(), QStringLiteral("file:///w/b.jpg"));
    // Exactly one entry for each screen passed in.
    EXPECT_EQ(targets.size(), 2);

    // Each fragment is a step the shell must run: walk the desktops, choose the image wallpaper
    // plugin, open its General group, write the Image key, and look up each desktop's target by
    // its screen number.
    for (const char *needed : {"desktops()", "d.wallpaperPlugin = 'org.kde.image'",
                               "d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General']",
                               "d.writeConfig('Image', file)", "targets[String(d.screen)]"})
        EXPECT_TRUE(script.contains(QLatin1String(needed))) << needed;

    // Line separators would end a string literal in older script engines.
    const QString separators = PlasmaScript::setting({{0, QStringLiteral("file:///a") + QChar(0x2028)}});
    // Even when a URL carries U+2028, the script must contain no raw U+2028.
    EXPECT_FALSE(separators.contains(QChar(0x2028)));
}

TEST(PlasmaScript, ListingAnswerIsReadWithUrlsTurnedIntoPaths)
{
    const QString listing = PlasmaScript::listing();
    EXPECT_TRUE(listing.contains(QLatin1String("screenGeometry(d.screen)")));
    EXPECT_TRUE(listing.contains(QLatin1String("print(JSON.stringify(out))")));

    // File URLs become local paths (a%20b becomes "a b"), plain paths pass through, and the entry
    // with screen -1 is dropped.
    const auto parsed = PlasmaScript::parseListing(QStringLiteral(
        "[{\"screen\":0,\"x\":0,\"y\":0,\"width\":2560,\"height\":1440,\"image\":\"file:///home/u/a%20b.jpg\"},"
        " {\"screen\":1,\"x\":2560,\"y\":0,\"width\":1920,\"height\":1080,\"image\":\"/plain/c.jpg\"},"
        " {\"screen\":-1,\"x\":0,\"y\":0,\"width\":0,\"height\":0,\"image\":\"\"}]\n"));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, (QList<PlasmaScreen>{{0, {0, 0, 2560, 1440}, QStringLiteral("/home/u/a b.jpg")},
                                             {1, {2560, 0, 1920, 1080}, QStringLiteral("/plain/c.jpg")}}));
    // Shell error text instead of JSON gives an empty optional, not an empty list.
    EXPECT_FALSE(PlasmaScript::parseListing(QStringLiteral("TypeError: desktops is not a function")).has_value());
}

TEST(PlasmaScript, ScreensAreMatchedByGeometryThenCornerThenAlone)
{
    // two is a native layout, scaled is a layout in smaller units than ours, and alone has a
    // single screen.
    const QList<PlasmaScreen> two{{0, {0, 0, 1920, 1080}, {}}, {1, {1920, 0, 1280, 1024}, {}}};
    const QList<PlasmaScreen> scaled{{3, {0, 0, 1280, 720}, {}}, {4, {1280, 0, 1280, 720}, {}}};
    const QList<PlasmaScreen> alone{{5, {0, 0, 1280, 720}, {}}};
    struct Case { ScreenInfo ours; QList<PlasmaScreen> theirs; std::optional<int> id; };
    // C has screen 1's corner at 1920,0 but twice its size, so no geometry matches and the corner
    // picks 1. E shares only screen 4's corner at 1280,0. F matches nothing but is the only
    // screen, so it is taken. D and G find no match.
    const Case cases[] = {
        {screen("A", {0, 0, 1920, 1080}), two, 0},
        {screen("B", {1920, 0, 1280, 1024}), two, 1},
        {screen("C", {1920, 0, 2560, 2048}), two, 1},    // same corner, counted in other units
        {screen("D", {5000, 0, 100, 100}), two, std::nullopt},
        {screen("E", {1280, 0, 2560, 1440}), scaled, 4},
        {screen("F", {9, 9, 10, 10}), alone, 5},
        {screen("G", {0, 0, 10, 10}), {}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlasmaScript::match(c.ours, c.theirs), c.id) << c.ours.name.toStdString();
}

TEST(PlasmaDesktop, SetsMatchedScreensInOneScriptAndExplainsLockedWidgets)
{
    QStringList scripts;
    // The answer given to every script except the listing; tests change it between calls.
    PlasmaDesktop::Answer next{true, {}, {}};
    const QString listingAnswer = QStringLiteral(
        "[{\"screen\":0,\"x\":0,\"y\":0,\"width\":1920,\"height\":1080,\"image\":\"file:///old/a.jpg\"},"
        " {\"screen\":1,\"x\":1920,\"y\":0,\"width\":1920,\"height\":1080,\"image\":\"\"}]");
    PlasmaDesktop plasma(
        [&](const QString &script) {
            scripts.append(script);
            // The listing script is recognised by exact equality with PlasmaScript::listing().
            if (script == PlasmaScript::listing())
                return PlasmaDesktop::Answer{true, listingAnswer, {}};
            return next;
        },
        [] { return QList<ScreenInfo>{}; });

    const ScreenInfo left = screen("DP-1", {0, 0, 1920, 1080});
    const ScreenInfo right = screen("DP-2", {1920, 0, 1920, 1080});
    const ScreenInfo gone = screen("DP-3", {4000, 0, 800, 600});
    // currentPicture runs the listing and matches the screen by geometry; a desktop with an empty
    // image gives an empty optional.
    EXPECT_EQ(plasma.currentPicture(left), QStringLiteral("/old/a.jpg"));
    EXPECT_EQ(plasma.currentPicture(right), std::nullopt);

    scripts.clear();
    const auto results = plasma.setPictures({{left, QStringLiteral("/w/l.jpg")}, {gone, QStringLiteral("/w/g.jpg")},
                                             {right, QStringLiteral("/w/r r.jpg")}});
    ASSERT_EQ(results.size(), 3);
    EXPECT_FALSE(results[0].has_value());
    EXPECT_EQ(results[1], QStringLiteral("KDE Plasma: no desktop on screen DP-3 (at 4000,0)"));
    EXPECT_FALSE(results[2].has_value());
    // Exactly two scripts are sent: the listing, then one setting script for all matched screens
    // with paths as encoded file URLs. The unmatched DP-3 is left out of the script and gets its
    // own error naming the screen and its corner.
    ASSERT_EQ(scripts.size(), 2);
    EXPECT_EQ(scripts[1], PlasmaScript::setting({{0, QStringLiteral("file:///w/l.jpg")}, {1, QStringLiteral("file:///w/r%20r.jpg")}}));

    // A failed setting script whose error says the widgets are locked.
    next = {false, {}, QStringLiteral("Widgets are locked")};
    const auto locked = plasma.setPictures({{left, QStringLiteral("/w/l.jpg")}});
    ASSERT_TRUE(locked.value(0).has_value());
    EXPECT_TRUE(locked[0]->startsWith(QLatin1String("KDE Plasma: the widgets are locked"))) << locked[0]->toStdString();
    // The explanation must fit on one line.
    EXPECT_FALSE(locked[0]->contains(u'\n'));
}

// When the shell cannot be reached, every requested screen fails with the same message, prefixed
// with the display name, and currentPicture gives an empty optional.
TEST(PlasmaDesktop, NoShellOnTheBusIsOneClearLinePerScreen)
{
    PlasmaDesktop plasma([](const QString &) {
        return PlasmaDesktop::Answer{false, {}, QStringLiteral("The name org.kde.plasmashell was not provided by any .service files")};
    }, [] { return QList<ScreenInfo>{}; });
    const ScreenInfo one = screen("DP-1", {0, 0, 10, 10});
    const auto results = plasma.setPictures({{one, QStringLiteral("/a.jpg")}, {one, QStringLiteral("/b.jpg")}});
    const QString expected = QStringLiteral("KDE Plasma: The name org.kde.plasmashell was not provided by any .service files");
    EXPECT_EQ(results, (QList<std::optional<QString>>{expected, expected}));
    EXPECT_EQ(plasma.currentPicture(one), std::nullopt);
}

TEST(KScreenScreens, RealModePixelsAndTheShellsScaledLayout)
{
    // Outputs as kscreen-doctor --json describes them: a laptop at 1.5, a monitor
    // turned on its side, one switched off.
    const QByteArray json = R"({"outputs": [
      {"name": "eDP-1", "enabled": true, "connected": true, "scale": 1.5, "rotation": 1,
       "pos": {"x": 0, "y": 0}, "size": {"width": 2880, "height": 1800}, "currentModeId": "2",
       "modes": [{"id": "1", "size": {"width": 1920, "height": 1200}}, {"id": "2", "size": {"width": 2880, "height": 1800}}]},
      {"name": "DP-2", "enabled": true, "connected": true, "scale": 1, "rotation": 8,
       "pos": {"x": 1920, "y": 0}, "currentModeId": 5, "modes": [{"id": 5, "size": {"width": 2560, "height": 1440}}]},
      {"name": "HDMI-A-1", "enabled": false, "connected": true, "scale": 1, "pos": {"x": 0, "y": 0},
       "currentModeId": "1", "modes": [{"id": "1", "size": {"width": 1920, "height": 1080}}]}
    ]})";
    // The disabled HDMI-A-1 is dropped, leaving two screens.
    const QList<ScreenInfo> screens = KScreenScreens::parse(json);
    ASSERT_EQ(screens.size(), 2);
    EXPECT_EQ(screens[0].name, QStringLiteral("eDP-1"));
    // Pixel size is the size of the mode named by currentModeId, which may be a string or a
    // number. Geometry divides it by the scale: 2880 / 1.5 = 1920 and 1800 / 1.5 = 1200.
    EXPECT_EQ(screens[0].pixelSize, QSize(2880, 1800));
    EXPECT_EQ(screens[0].geometry, QRect(0, 0, 1920, 1200));  // what the shell's screenGeometry reports
    // With rotation 8, width and height swap, so the 2560 by 1440 mode becomes 1440 by 2560; at
    // scale 1 the geometry has the same size.
    EXPECT_EQ(screens[1].pixelSize, QSize(1440, 2560));
    EXPECT_EQ(screens[1].geometry, QRect(1920, 0, 1440, 2560));
    // Text that is not JSON gives an empty list.
    EXPECT_TRUE(KScreenScreens::parse("kscreen-doctor: could not connect").isEmpty());

    // Matched to the shell's own screens by those geometries.
    const QList<PlasmaScreen> shell{{0, {0, 0, 1920, 1200}, {}}, {1, {1920, 0, 1440, 2560}, {}}};
    EXPECT_EQ(PlasmaScript::match(screens[0], shell), 0);
    EXPECT_EQ(PlasmaScript::match(screens[1], shell), 1);
}

}  // namespace
