/*
 * Table-driven tests of ScreenRefresh::run against a RecordingDesktop. Each case builds screens,
 * seeds the pictures they already show, the desktop's refusals and an answer limit. It then checks
 * that at most one setPictures request goes out, which screens that request names, which outcomes
 * count as set, and the failure messages in screen order. fileFor supplies each screen's file, so
 * a path follows from the screen size alone. A separate test checks that each outcome carries its
 * screen and its file.
 */
#include "desktop/screen_refresh.h"

#include "support/recording_desktop.h"
#include "support/table_case.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using kalendra_test::PrintTo;

// Shared by fileFor and the expected failures, so a case can expect exactly the message that a
// screen without a file produces.
const QString drawFailure = u"Could not draw the wallpaper"_s;

// Files named after the screen's size; a screen called BROKEN has none.
ScreenRefresh::ScreenFile fileFor(const ScreenInfo &s)
{
    // Matching on the name lets any case add a screen whose file cannot be made. The path stays
    // empty and the message becomes that screen's failure.
    if (s.name == u"BROKEN")
        return {std::nullopt, drawFailure};
    // Example: the screen at index 1 is given 1001x601 by the loop in the test, so its file is
    // /w/1001x601.jpg.
    return {u"/w/%1x%2.jpg"_s.arg(s.pixelSize.width()).arg(s.pixelSize.height()), {}};
}

// One row holds the screens and what the desktop already shows and refuses, then the expected
// request, the screens that end up set, and the failures.
struct RefreshCase {
    const char *name;
    QStringList screens;                 // names; sizes follow from the position
    bool onlyIfNeeded;
    QHash<QString, QString> shownBefore;  // screen → picture it shows ("right": its own file)
    QHash<QString, QString> refusedBy;    // screen → desktop's message
    // Handed to RecordingDesktop.answerLimit. The row with a limit of 1 expects A set and an
    // unanswered failure for each of B and C.
    std::optional<qsizetype> answerLimit;
    QStringList expectAsked;             // screens in the one setPictures call
    QStringList expectSet;               // screens that now show their file
    QStringList expectFailures;
};

class RefreshTable : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(RefreshTable, SetsWhatIsNeededInOneCallAndReportsEachFailure)
{
    const RefreshCase &c = GetParam();
    RecordingDesktop desktop;
    // Screen i is (1000+i) by (600+i) pixels, so every screen has its own size and therefore its
    // own file path.
    for (qsizetype i = 0; i < c.screens.size(); ++i)
        desktop.screenList.append(screen(c.screens[i], 1000 + int(i), 600 + int(i)));
    for (const ScreenInfo &s : desktop.screenList) {
        const QString shown = c.shownBefore.value(s.name);
        // "right" seeds the exact path fileFor gives, so an only-if-needed run sees that picture
        // as already shown. Any other text is stored as given.
        if (shown == u"right")
            desktop.pictures.insert(s.name, *fileFor(s).path);
        else if (!shown.isEmpty())
            desktop.pictures.insert(s.name, shown);
    }
    desktop.failures = c.refusedBy;
    desktop.answerLimit = c.answerLimit;

    const ScreenRefresh::Result result = ScreenRefresh::run(desktop, fileFor, c.onlyIfNeeded);

    // The check fails when more than one request is made, even if the screens and outcomes match.
    EXPECT_LE(desktop.requests.size(), 1) << "all pictures are set in one call";
    EXPECT_EQ(desktop.lastSetScreens(), c.expectAsked);
    QStringList set;
    for (const ScreenRefresh::ScreenOutcome &outcome : result.screens) {
        if (outcome.set)
            set << outcome.screen.name;
        // An outcome counts as set only when it has no failure and its screen was in the request.
        // A refused screen is asked but not set.
        EXPECT_EQ(outcome.set, !outcome.failure && desktop.lastSetScreens().contains(outcome.screen.name));
    }
    EXPECT_EQ(set, c.expectSet);
    EXPECT_EQ(result.failures, c.expectFailures);
    // problem is the last failure. In FailuresKeepScreenOrder that is C's refusal, not the draw
    // failure in the middle.
    EXPECT_EQ(result.problem, c.expectFailures.isEmpty() ? std::nullopt : std::optional(c.expectFailures.last()));
}

// In OnlyIfNeededSkipsRightAndCleanedPaths, B shows /w/../w/./1001x601.jpg, which cleans to its
// own file, so only C is asked because it shows another picture.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefreshTable,
    ::testing::Values(
        RefreshCase{"EveryScreenInOrder", {u"DP-1"_s, u"HDMI-1"_s}, false, {}, {}, {},
                    {u"DP-1"_s, u"HDMI-1"_s}, {u"DP-1"_s, u"HDMI-1"_s}, {}},
        RefreshCase{"FullRefreshSetsRightPicturesToo", {u"A"_s, u"B"_s}, false, {{u"A"_s, u"right"_s}, {u"B"_s, u"right"_s}}, {}, {},
                    {u"A"_s, u"B"_s}, {u"A"_s, u"B"_s}, {}},
        RefreshCase{"OnlyIfNeededSkipsRightAndCleanedPaths", {u"A"_s, u"B"_s, u"C"_s}, true,
                    {{u"A"_s, u"right"_s}, {u"B"_s, u"/w/../w/./1001x601.jpg"_s}, {u"C"_s, u"/home/u/beach.jpg"_s}}, {}, {},
                    {u"C"_s}, {u"C"_s}, {}},
        RefreshCase{"OnlyIfNeededSetsUnknownPictures", {u"A"_s, u"B"_s}, true, {{u"B"_s, u"right"_s}}, {}, {},
                    {u"A"_s}, {u"A"_s}, {}},
        RefreshCase{"NothingNeededMeansNoCall", {u"A"_s}, true, {{u"A"_s, u"right"_s}}, {}, {}, {}, {}, {}},
        RefreshCase{"AScreenWithoutAFileIsNotTouched", {u"BROKEN"_s, u"DP-1"_s}, false, {}, {}, {},
                    {u"DP-1"_s}, {u"DP-1"_s}, {drawFailure}},
        RefreshCase{"OnlyBrokenScreensMeansNoCall", {u"BROKEN"_s}, false, {}, {}, {}, {}, {}, {drawFailure}},
        RefreshCase{"FailuresKeepScreenOrder", {u"A"_s, u"BROKEN"_s, u"C"_s}, false, {},
                    {{u"A"_s, u"Fake: refused A"_s}, {u"C"_s, u"Fake: refused C"_s}}, {},
                    {u"A"_s, u"C"_s}, {}, {u"Fake: refused A"_s, drawFailure, u"Fake: refused C"_s}},
        RefreshCase{"RefusalOfOneLeavesTheOthersSet", {u"A"_s, u"B"_s}, false, {}, {{u"A"_s, u"Fake: refused A"_s}}, {},
                    {u"A"_s, u"B"_s}, {u"B"_s}, {u"Fake: refused A"_s}},
        RefreshCase{"ScreensWithoutAnAnswerFailed", {u"A"_s, u"B"_s, u"C"_s}, false, {}, {}, qsizetype(1),
                    {u"A"_s, u"B"_s, u"C"_s}, {u"A"_s},
                    {u"recording: no answer for screen B"_s, u"recording: no answer for screen C"_s}},
        RefreshCase{"NoScreensIsAFailure", {}, false, {}, {}, {}, {}, {}, {u"recording: no screens found"_s}}),
    caseName<RefreshCase>);

// The first screen's topInset of 64 must reach the outcome unchanged, and a screen without a file
// keeps a null file together with the draw failure.
TEST(ScreenRefresh, OutcomesCarryTheScreenAndItsFile)
{
    RecordingDesktop desktop;
    desktop.screenList = {screen(u"DP-1"_s, 3840, 2160, 64), screen(u"BROKEN"_s, 800, 600)};
    const ScreenRefresh::Result result = ScreenRefresh::run(desktop, fileFor, false);
    ASSERT_EQ(result.screens.size(), 2);
    EXPECT_EQ(result.screens[0].screen.topInset, 64);
    EXPECT_EQ(result.screens[0].file, u"/w/3840x2160.jpg"_s);
    EXPECT_EQ(result.screens[1].file, std::nullopt);
    EXPECT_EQ(result.screens[1].failure, drawFailure);
}

}  // namespace
