/*
 * Tests the quoting of GVariant strings in both directions, and the GsettingsDesktop backend
 * against the real gsettings tool. The GsettingsReal fixture points gsettings at its keyfile
 * backend inside a temporary home and writes solid pictures into a folder with awkward characters.
 * It reads keys back through the same unquote helper the backend relies on. A GsettingsDesktop is
 * built from a desktop profile, a command runner and a callback that returns the current screens;
 * setPictures returns one optional error per requested screen, empty on success. The last test
 * swaps in a recording runner with scripted answers to check which set commands go out and how a
 * failure is worded.
 */
#include "desktop/gsettings/gsettings_desktop.h"

#include "desktop/gsettings/gvariant_text.h"
#include "system/data_paths.h"
#include "picture_files.h"
#include "recording_command_runner.h"
#include "support/temp_home.h"

#include <QDir>
#include <QImage>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Each case must survive both directions: quote wraps the text in single quotes and
// backslash-escapes a quote or backslash, and unquote restores the original; an empty string
// quotes to two bare quotes.
TEST(GVariantText, QuotesAndReadsBackEveryAwkwardString)
{
    struct Case { QString text; QString quoted; };
    const Case cases[] = {
        {QStringLiteral("/plain/path.jpg"), QStringLiteral("'/plain/path.jpg'")},
        {QStringLiteral("it's"), QStringLiteral("'it\\'s'")},
        {QStringLiteral("back\\slash"), QStringLiteral("'back\\\\slash'")},
        {QStringLiteral("\"double\" été"), QStringLiteral("'\"double\" été'")},
        {QString(), QStringLiteral("''")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GVariantText::quote(c.text), c.quoted);
        EXPECT_EQ(GVariantText::unquote(c.quoted), c.text);
    }
    // gsettings prints a string holding a single quote in double quotes, and escapes controls.
    EXPECT_EQ(GVariantText::unquote(QStringLiteral("\"/a b'c.jpg\"\n")), QStringLiteral("/a b'c.jpg"));
    EXPECT_EQ(GVariantText::unquote(QStringLiteral("'tab\\there \\u00e9'")), QStringLiteral("tab\there é"));
    // Each input is rejected as a whole: empty text, a lone quote, unquoted text, an unterminated
    // string, text after the closing quote, a typed array, and a string whose last quote is
    // escaped.
    for (const char *bad : {"", "'", "plain", "'open", "'a'b'", "@as []", "'ends in \\'"})
        EXPECT_FALSE(GVariantText::unquote(QString::fromUtf8(bad)).has_value()) << bad;
}

// Builds a ScreenInfo whose pixel size equals its geometry size; the last field is left at zero.
ScreenInfo screen(const char *name, QRect geometry)
{
    return {QString::fromLatin1(name), geometry, geometry.size(), 0};
}

// The real gsettings with its keyfile backend in a temporary home: what a
// desktop reads back is what these tests check.
class GsettingsReal : public ::testing::Test {
protected:
    // GSETTINGS_BACKEND is inherited by every gsettings process the runner starts, so it must be
    // set before any call; TempHome keeps the keyfile writes out of the real home.
    void SetUp() override
    {
        qputenv("GSETTINGS_BACKEND", "keyfile");
        folder = PictureFiles::awkwardFolder(home.path());
    }
    // Unsetting it stops the keyfile backend from carrying over into later tests in the same
    // process.
    void TearDown() override { qunsetenv("GSETTINGS_BACKEND"); }

    // Runs the real gsettings get and strips the GVariant quoting. A failed command counts as a
    // test failure, and text that cannot be unquoted becomes "<unreadable>" so the comparison that
    // follows fails visibly.
    QString get(const char *schema, const char *key)
    {
        const CommandResult r = runner.run(QStringLiteral("gsettings"), {QStringLiteral("get"), QString::fromLatin1(schema), QString::fromLatin1(key)});
        EXPECT_TRUE(r.ok()) << r.err.toStdString();
        return GVariantText::unquote(QString::fromUtf8(r.out)).value_or(QStringLiteral("<unreadable>"));
    }

    TempHome home;
    QString folder;
    ProcessCommandRunner runner;
    // One 320 by 200 screen by default. Tests that need several screens replace this list, and the
    // lambdas given to GsettingsDesktop capture this, so they see the replacement.
    QList<ScreenInfo> screens{screen("DP-1", {0, 0, 320, 200})};
};

// GNOME gets the same file URI in picture-uri and picture-uri-dark with zoom scaling, and
// currentPicture turns that URI back into the local path.
TEST_F(GsettingsReal, GnomeSetsBothStylesAsEncodedUrisAndReadsThePathBack)
{
    const QString file = PictureFiles::solid(folder + QStringLiteral("/day 1.jpg"), Qt::red);
    GsettingsDesktop gnome(gnomeProfile(), runner, [this] { return screens; });
    const auto results = gnome.setPictures({{screens[0], file}});
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].has_value()) << results[0].value_or(QString()).toStdString();

    const QString uri = QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded());
    // Checks the test's own premise: the name must need percent-encoding (the space as %20, é as
    // %C3%A9), or the comparisons below would not show that encoding happens.
    EXPECT_TRUE(uri.contains(QStringLiteral("%20")) && uri.contains(QStringLiteral("%C3%A9"))) << uri.toStdString();
    EXPECT_EQ(get("org.gnome.desktop.background", "picture-uri"), uri);
    EXPECT_EQ(get("org.gnome.desktop.background", "picture-uri-dark"), uri);
    EXPECT_EQ(get("org.gnome.desktop.background", "picture-options"), QStringLiteral("zoom"));
    EXPECT_EQ(gnome.currentPicture(screens[0]), file);
}

// Cinnamon stores a file URI, while MATE stores the plain path under picture-filename; the
// apostrophe in the name exercises GVariant quoting for both.
TEST_F(GsettingsReal, CinnamonTakesAUriAndMateAPlainPath)
{
    const QString file = PictureFiles::solid(folder + QStringLiteral("/it's.jpg"), Qt::blue);
    GsettingsDesktop cinnamon(cinnamonProfile(), runner, [this] { return screens; });
    GsettingsDesktop mate(mateProfile(), runner, [this] { return screens; });
    EXPECT_FALSE(cinnamon.setPictures({{screens[0], file}}).value(0).has_value());
    EXPECT_FALSE(mate.setPictures({{screens[0], file}}).value(0).has_value());

    EXPECT_EQ(get("org.cinnamon.desktop.background", "picture-uri"), QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded()));
    EXPECT_EQ(get("org.mate.background", "picture-filename"), file);
    EXPECT_EQ(cinnamon.currentPicture(screens[0]), file);
    EXPECT_EQ(mate.currentPicture(screens[0]), file);
}

// When screens get different pictures, the backend writes one composite covering the bounding box
// of all screens and switches GNOME to spanned mode.
TEST_F(GsettingsReal, ScreensWithDifferentPicturesShareOneSpannedComposite)
{
    // Two screens of different sizes side by side, the second lower down.
    screens = {screen("DP-1", {0, 0, 400, 300}), screen("HDMI-1", {400, 100, 200, 100})};
    const QString left = PictureFiles::solid(folder + QStringLiteral("/left.jpg"), Qt::red, {400, 300});
    const QString right = PictureFiles::solid(folder + QStringLiteral("/right.png"), Qt::green, {200, 100});
    GsettingsDesktop gnome(gnomeProfile(), runner, [this] { return screens; });
    const auto results = gnome.setPictures({{screens[0], left}, {screens[1], right}});
    EXPECT_EQ(results, (QList<std::optional<QString>>{std::nullopt, std::nullopt}));

    EXPECT_EQ(get("org.gnome.desktop.background", "picture-options"), QStringLiteral("spanned"));
    const QString composite = QUrl::fromEncoded(get("org.gnome.desktop.background", "picture-uri").toUtf8()).toLocalFile();
    // The composite is written under the application's desktop data folder, not next to the user's
    // pictures.
    EXPECT_TRUE(composite.startsWith(DataPaths::desktopFolder()));
    const QImage image(composite);
    // The screens reach x = 400 + 200 = 600, and the first is the tallest at 300, so the composite
    // is 600 by 300. Point (500, 20) lies above HDMI-1, which starts at y = 100, so it stays
    // black.
    ASSERT_EQ(image.size(), QSize(600, 300));
    EXPECT_TRUE(PictureFiles::near(image.pixel(200, 150), Qt::red));
    EXPECT_TRUE(PictureFiles::near(image.pixel(500, 150), Qt::green));
    EXPECT_TRUE(PictureFiles::near(image.pixel(500, 20), Qt::black));  // no screen there

    // Each screen reads back its own picture, not the composite.
    EXPECT_EQ(gnome.currentPicture(screens[0]), left);
    // Each screen reads back the picture it was given, so the backend must remember the source for
    // each screen rather than report the composite.
    EXPECT_EQ(gnome.currentPicture(screens[1]), right);

    // One screen changing later: a new composite keeps the other's picture; the old one goes.
    const QString blue = PictureFiles::solid(folder + QStringLiteral("/blue.jpg"), Qt::blue, {200, 100});
    // Only screen 1 is passed, yet the left half of the new composite is still red, so the backend
    // keeps screen 0's earlier picture.
    EXPECT_FALSE(gnome.setPictures({{screens[1], blue}}).value(0).has_value());
    const QString second = QUrl::fromEncoded(get("org.gnome.desktop.background", "picture-uri").toUtf8()).toLocalFile();
    EXPECT_NE(second, composite);
    // The previous composite is deleted once a new one replaces it, so composites do not pile up
    // in the data folder.
    EXPECT_FALSE(QFile::exists(composite));
    const QImage updated(second);
    EXPECT_TRUE(PictureFiles::near(updated.pixel(200, 150), Qt::red));
    EXPECT_TRUE(PictureFiles::near(updated.pixel(500, 150), Qt::blue));
    EXPECT_EQ(gnome.currentPicture(screens[1]), blue);

    // The user picking a picture of their own is read back as theirs.
    runner.run(QStringLiteral("gsettings"), {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.background"),
                                             QStringLiteral("picture-uri"), QStringLiteral("'file:///usr/share/mine.jpg'")});
    // A URI set from outside that is not one of the backend's composites is read back as that
    // path.
    EXPECT_EQ(gnome.currentPicture(screens[0]), QStringLiteral("/usr/share/mine.jpg"));
}

// A recording runner stands in for gsettings: its list-keys answer decides which keys exist, and
// every other command succeeds until the answer is swapped.
TEST(GsettingsDesktop, LeavesOutTheDarkKeyWhereItDoesNotExistAndReportsFailures)
{
    TempHome home;
    RecordingCommandRunner runner;
    const ScreenInfo one = screen("eDP-1", {0, 0, 100, 100});
    GsettingsDesktop gnome(gnomeProfile(), runner, [&] { return QList<ScreenInfo>{one}; });
    runner.answer = [](const QString &, const QStringList &args) {
        if (args.value(0) == QStringLiteral("list-keys"))
            return RecordingCommandRunner::ok("picture-options\npicture-uri\n");  // GNOME before 42
        return RecordingCommandRunner::ok();
    };
    EXPECT_FALSE(gnome.setPictures({{one, QStringLiteral("/w/a.jpg")}}).value(0).has_value());
    const auto sets = runner.argumentsOf(QStringLiteral("gsettings"), QStringLiteral("set"));
    // With no picture-uri-dark in the listing, exactly two set calls go out: first picture-uri
    // with the quoted file URI, then picture-options.
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets[0], (QStringList{QStringLiteral("set"), QStringLiteral("org.gnome.desktop.background"),
                                    QStringLiteral("picture-uri"), QStringLiteral("'file:///w/a.jpg'")}));
    EXPECT_EQ(sets[1].value(2), QStringLiteral("picture-options"));

    // From here on, every set command fails with a gsettings message on stderr.
    runner.answer = [](const QString &, const QStringList &args) {
        if (args.value(0) == QStringLiteral("set"))
            return RecordingCommandRunner::failed("No such schema \"org.gnome.desktop.background\"\n");
        return RecordingCommandRunner::ok();
    };
    const auto results = gnome.setPictures({{one, QStringLiteral("/w/a.jpg")}});
    // The error joins the profile's display name, the tool name and the tool's message, with the
    // trailing newline dropped.
    EXPECT_EQ(results.value(0), QStringLiteral("GNOME: gsettings: No such schema \"org.gnome.desktop.background\""));
}

}  // namespace
