/*
 * Tests the application model through a harness of recording fakes. It covers start-up order,
 * which screens a refresh sets, error reporting and logging, timers, waking from sleep, day and
 * screen changes, and refreshes that block in the desktop. Each test drives h.model, calls
 * h.settle to let pending work finish, and then asserts on what the fakes recorded. The table
 * suites feed RefreshCase, TimerCase and CoalesceCase rows through gtest value parameters.
 */
#include "model_harness.h"
#include "desktop/command_runner.h"
#include "desktop/screen_lister.h"
#include "system/settings.h"
#include "system/system_log.h"
#include "support/temp_home.h"
#include "support/table_case.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <atomic>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using kalendra_test::PrintTo;

// Each test gets a temporary home, so no settings file exists at first, and a sink that collects
// log lines for assertions.
class AppModelTest : public ::testing::Test {
protected:
    TempHome home;
    QStringList log;
    ModelHarness h;

    void SetUp() override
    {
        // TearDown clears the sink so later tests do not write into this fixture's list after it
        // is destroyed.
        SystemLog::setSinkForTesting([this](const QString &line) { log << line; });
        // Two screens: a built-in one with a top inset of 74 and an external one with none.
        h.desktop->screenList = {screen(QStringLiteral("eDP-1"), 3024, 1964, 74),
                                 screen(QStringLiteral("HDMI-1"), 1920, 1080)};
    }
    void TearDown() override { SystemLog::setSinkForTesting({}); }
};

// A second start must be a no-op: first-launch work, desktop requests, wallpaper drawings,
// synchronisation and update checks all keep the counts left by the first start.
TEST_F(AppModelTest, StartRunsOnceInOrder)
{
    h.model.start();
    h.settle();
    EXPECT_TRUE(h.model.started());
    EXPECT_EQ(h.firstLaunchRuns, 1);
    EXPECT_EQ(h.desktop->requests.size(), 1);
    EXPECT_EQ(h.desktop->lastSetScreens(), (QStringList{QStringLiteral("eDP-1"), QStringLiteral("HDMI-1")}));
    EXPECT_EQ(h.syncer->calendars, QStringList{QStringLiteral("us")});
    // One update check accompanies the one synchronisation of start.
    EXPECT_EQ(h.updates->checks, 1);
    EXPECT_EQ(h.model.lastSync(), h.now);
    ASSERT_TRUE(h.model.today());
    EXPECT_EQ(h.model.today()->dateKey, QStringLiteral("2024-12-15"));

    h.model.start();
    h.settle();
    EXPECT_EQ(h.firstLaunchRuns, 1);
    EXPECT_EQ(h.desktop->requests.size(), 1);
    EXPECT_EQ(h.wallpapers->requests.size(), 2);
    EXPECT_EQ(h.syncer->calendars.size(), 1);
    EXPECT_EQ(h.updates->checks, 1);
}

// Every event before start leaves the desktop, the syncer and the delayed-call list untouched.
TEST_F(AppModelTest, EventsBeforeStartDoNothing)
{
    h.model.timerFired();
    h.settle();
    h.model.wokeFromSleep();
    h.settle();
    h.model.calendarDayChanged();
    h.settle();
    h.model.screensChanged();
    h.settle();
    EXPECT_TRUE(h.desktop->requests.isEmpty());
    EXPECT_TRUE(h.syncer->calendars.isEmpty());
    EXPECT_TRUE(h.delayed.isEmpty());
}

// A refresh without start still draws each screen at its own pixel size, and only the screen with
// an inset gets one.
TEST_F(AppModelTest, EachScreenGetsAFileOfItsOwnSizeAndInset)
{
    h.model.refresh(false);
    h.settle();
    ASSERT_EQ(h.wallpapers->requests.size(), 2);
    EXPECT_EQ(h.wallpapers->requests[0].size, QSize(3024, 1964));
    EXPECT_EQ(h.wallpapers->requests[0].topInset, 74);
    EXPECT_EQ(h.wallpapers->requests[1].size, QSize(1920, 1080));
    EXPECT_EQ(h.wallpapers->requests[1].topInset, 0);
    EXPECT_EQ(h.desktop->pictures.value(QStringLiteral("eDP-1")), h.fileFor(QSize(3024, 1964)));
    EXPECT_EQ(h.desktop->pictures.value(QStringLiteral("HDMI-1")), h.fileFor(QSize(1920, 1080)));
    EXPECT_EQ(h.wallpapers->cleanUps, QList<int>{3});
    EXPECT_FALSE(h.model.lastError());
}

// One row drives a refresh over screens A, B and C. It gives the pictures shown before, the sizes
// that fail to draw and the screens whose desktop refuses, then the screens expected to be set and
// the last error expected.
struct RefreshCase {
    const char *name;
    bool onlyIfNeeded;
    // What the screens show before: "right", "other", "unclean" (right file,
    // path written differently) or "" (unknown).
    QStringList shownBefore;
    QList<QSize> failingRenders;
    QHash<QString, QString> refusedBy;  // screen → desktop's message
    QStringList expectSet;              // screens asked to change, in order
    std::optional<QString> expectError;
};

class RefreshTable : public AppModelTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(RefreshTable, SetsWhatIsNeededAndKeepsTheLastError)
{
    const RefreshCase &c = GetParam();
    h.desktop->screenList = {screen(QStringLiteral("A"), 2880, 1800, 50), screen(QStringLiteral("B"), 1920, 1080),
                             screen(QStringLiteral("C"), 1080, 1920)};
    // Entries apply to screens in order; a shorter or empty list leaves the remaining screens
    // without a known picture.
    for (qsizetype i = 0; i < c.shownBefore.size(); ++i) {
        const ScreenInfo &s = h.desktop->screenList[i];
        const QString right = h.fileFor(s.pixelSize);
        // "unclean" inserts "/./" into the path: the same file written as different text.
        if (c.shownBefore[i] == u"right")
            h.desktop->pictures.insert(s.name, right);
        else if (c.shownBefore[i] == u"unclean")
            h.desktop->pictures.insert(s.name, QString(right).replace(QStringLiteral("/wallpapers/"), QStringLiteral("/wallpapers/./")));
        else if (c.shownBefore[i] == u"other")
            h.desktop->pictures.insert(s.name, QStringLiteral("/home/user/Pictures/beach.jpg"));
    }
    h.wallpapers->failingSizes = c.failingRenders;
    h.desktop->failures = c.refusedBy;

    h.model.refresh(c.onlyIfNeeded);
    h.settle();

    QStringList asked;
    for (const auto &request : h.desktop->requests)
        for (const PictureAssignment &a : request)
            asked << a.screen.name;
    EXPECT_EQ(asked, c.expectSet);
    // All three files are drawn even when a partial refresh sets no screen.
    EXPECT_EQ(h.wallpapers->requests.size(), 3) << "every screen's file is obtained, even when not set";
    EXPECT_EQ(h.model.lastError(), c.expectError);
    EXPECT_EQ(h.wallpapers->cleanUps, QList<int>{3});
    ASSERT_TRUE(h.model.today());
    int failures = 0;
    // Counts logged lines with the prefix: one per failed drawing and one per refusal.
    for (const QString &line : log)
        failures += line.startsWith(QStringLiteral("Velicor: ")) ? 1 : 0;
    // For example, "TheLastFailingScreenWins" expects two lines: A's drawing failure and C's
    // refusal.
    EXPECT_EQ(failures, c.failingRenders.size() + c.refusedBy.size());
}

const QString drawFailure = QStringLiteral("Could not draw the wallpaper");

// The last two rows show that the error kept comes from whichever failure happened on the latest
// screen in order, whether a drawing failure or a refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefreshTable,
    ::testing::Values(
        RefreshCase{"FullRefreshSetsEvenRightPictures", false, {u"right"_s, u"right"_s, u"right"_s}, {}, {}, {u"A"_s, u"B"_s, u"C"_s}, {}},
        RefreshCase{"PartialLeavesRightPicturesAlone", true, {u"right"_s, u"right"_s, u"right"_s}, {}, {}, {}, {}},
        RefreshCase{"PartialSetsWhereTheUserPickedAnother", true, {u"right"_s, u"other"_s, u"right"_s}, {}, {}, {u"B"_s}, {}},
        RefreshCase{"PartialSetsWhereThePictureIsUnknown", true, {u""_s, u"right"_s, u"right"_s}, {}, {}, {u"A"_s}, {}},
        RefreshCase{"PathsAreComparedAfterCleaning", true, {u"unclean"_s, u"right"_s, u"right"_s}, {}, {}, {}, {}},
        RefreshCase{"FailedDrawingSkipsOnlyThatScreen", false, {}, {QSize(1920, 1080)}, {}, {u"A"_s, u"C"_s}, drawFailure},
        RefreshCase{"RefusalOfTheDesktopIsShown", false, {}, {}, {{u"B"_s, u"Could not set the picture of B"_s}}, {u"A"_s, u"B"_s, u"C"_s},
                    (u"Could not set the picture of B"_s)},
        RefreshCase{"TheLastFailingScreenWins", false, {}, {QSize(2880, 1800)}, {{u"C"_s, u"refused C"_s}}, {u"B"_s, u"C"_s},
                    (u"refused C"_s)},
        RefreshCase{"LaterScreenFailingToDrawWinsOverEarlierRefusal", false, {}, {QSize(1080, 1920)},
                    {{u"A"_s, u"refused A"_s}}, {u"A"_s, u"B"_s}, drawFailure}),
    caseName<RefreshCase>);

// After a failure, a partial refresh that finds every picture right sets nothing, yet still clears
// the error and emits exactly one change signal.
TEST_F(AppModelTest, ASuccessfulRefreshClearsTheError)
{
    h.wallpapers->failingSizes = {QSize(1920, 1080)};
    h.model.refresh(false);
    h.settle();
    ASSERT_EQ(h.model.lastError(), drawFailure);
    EXPECT_EQ(log, QStringList{QStringLiteral("Velicor: Could not draw the wallpaper")});

    QSignalSpy errorChanges(&h.model, &AppModel::lastErrorChanged);
    h.wallpapers->failingSizes.clear();
    h.showRightFiles();
    h.model.refresh(true);
    h.settle();
    EXPECT_TRUE(h.desktop->requests.size() == 1) << "only the first refresh set anything";
    EXPECT_FALSE(h.model.lastError());
    EXPECT_EQ(errorChanges.size(), 1);
}

// With no screens, the day is still published and cleanup still runs. The error and its log line
// state that no screens were found.
TEST_F(AppModelTest, NoScreensStillPublishesTheDayAndSaysSo)
{
    h.desktop->screenList.clear();
    QSignalSpy todayChanges(&h.model, &AppModel::todayChanged);
    h.model.refresh(false);
    h.settle();
    EXPECT_TRUE(h.model.today());
    EXPECT_EQ(todayChanges.size(), 1);
    // As `--apply` reports it: a desktop that lists no screens shows nothing of ours.
    EXPECT_EQ(h.model.lastError(), QStringLiteral("recording: no screens found"));
    EXPECT_EQ(log, QStringList{QStringLiteral("Velicor: recording: no screens found")});
    EXPECT_TRUE(h.desktop->requests.isEmpty());
    EXPECT_EQ(h.wallpapers->cleanUps, QList<int>{3});
}

// Settings are read again at each refresh and synchronisation, so editing the file or calling
// setShowText between calls changes the very next request.
TEST_F(AppModelTest, SettingsAreReadAtEachUse)
{
    // Nothing stored: the United States calendar and text on.
    h.model.refresh(false);
    h.settle();
    // Each day request records the date and the calendar; "us" is what empty settings give.
    EXPECT_EQ(h.dayRequests.last(), QStringLiteral("2024-12-15 us"));
    EXPECT_TRUE(h.wallpapers->requests.last().showText);

    // A value that is not a flag still means text on.
    home.write(QStringLiteral("config/Velicor/settings.ini"), "[General]\nshowText=yes\ncalendar=general\n");
    // showText=yes is not a boolean value, yet text stays on; calendar=general takes effect at
    // once.
    h.model.refresh(false);
    h.settle();
    EXPECT_EQ(h.dayRequests.last(), QStringLiteral("2024-12-15 general"));
    EXPECT_TRUE(h.wallpapers->requests.last().showText);

    Settings::setShowText(false);
    h.model.refresh(false);
    h.settle();
    EXPECT_FALSE(h.wallpapers->requests.last().showText);
    h.model.syncContent();
    EXPECT_EQ(h.syncer->calendars.last(), QStringLiteral("general"));
}

// One row: the seconds since the last sync when the timer fires, and whether it should
// synchronise.
struct TimerCase {
    const char *name;
    int secondsSinceSync;
    bool expectSync;
};

class TimerTable : public AppModelTest, public ::testing::WithParamInterface<TimerCase> {};

// Each synchronisation also asks for an update check, so the check and calendar counts rise
// together.
TEST_P(TimerTable, SynchronisesOnlyAfterMoreThanThreeHours)
{
    h.model.start();
    h.settle();
    h.now = h.now.addSecs(GetParam().secondsSinceSync);
    const qsizetype requestsBefore = h.desktop->requests.size();
    h.model.timerFired();
    h.settle();
    EXPECT_EQ(h.syncer->calendars.size(), GetParam().expectSync ? 2 : 1);
    EXPECT_EQ(h.updates->checks, GetParam().expectSync ? 2 : 1);
    // The timer's refresh is partial: the pictures are already right.
    EXPECT_EQ(h.desktop->requests.size(), requestsBefore);
    // Four files in total: two from start and two from the timer's partial refresh.
    EXPECT_EQ(h.wallpapers->requests.size(), 4);
}

// The boundary is strict: 10800 seconds (three hours) does not synchronise, 10801 does.
INSTANTIATE_TEST_SUITE_P(Cases, TimerTable,
                         ::testing::Values(TimerCase{"FifteenMinutes", 900, false}, TimerCase{"JustUnder", 10799, false},
                                           TimerCase{"ExactlyThreeHours", 10800, false},
                                           TimerCase{"OneSecondMore", 10801, true}, TimerCase{"FourHours", 14400, true}),
                         caseName<TimerCase>);

// The partial refresh sets only the screen whose picture was changed.
TEST_F(AppModelTest, TimerRepairsAPictureTheUserChanged)
{
    h.model.start();
    h.settle();
    h.desktop->pictures.insert(QStringLiteral("HDMI-1"), QStringLiteral("/elsewhere.png"));
    h.model.timerFired();
    h.settle();
    EXPECT_EQ(h.desktop->lastSetScreens(), QStringList{QStringLiteral("HDMI-1")});
}

// A sync completion reports whether content changed. false redraws nothing; true triggers a full
// refresh that sets both screens.
TEST_F(AppModelTest, SynchronisationThatChangedContentRefreshesFully)
{
    h.model.start();
    h.settle();
    ASSERT_EQ(h.syncer->completions.size(), 1);
    const qsizetype before = h.desktop->requests.size();

    h.syncer->completions[0](false);
    h.settle();
    EXPECT_EQ(h.desktop->requests.size(), before) << "nothing changed, nothing redrawn";

    h.syncer->completions[0](true);
    h.settle();
    EXPECT_EQ(h.desktop->requests.size(), before + 1);
    EXPECT_EQ(h.desktop->lastSetScreens().size(), 2) << "full refresh: set even though right";
}

// A completion called after its harness and model are destroyed must not crash.
TEST_F(AppModelTest, CompletionAfterTheModelIsGoneIsHarmless)
{
    std::function<void(bool)> completion;
    {
        ModelHarness other;
        other.model.syncContent();
        // Copied out so the completion outlives `other`.
        completion = other.syncer->completions.first();
    }
    completion(true);
}

// A day change at 00:00:01 refreshes fully (the second desktop request), synchronises, and moves
// lastSync to the new time.
TEST_F(AppModelTest, NewDayRefreshesFullyThenSynchronises)
{
    h.model.start();
    h.settle();
    h.now = QDateTime(QDate(2024, 12, 16), QTime(0, 0, 1));
    h.model.calendarDayChanged();
    h.settle();
    EXPECT_EQ(h.model.today()->dateKey, QStringLiteral("2024-12-16"));
    EXPECT_EQ(h.desktop->pictures.value(QStringLiteral("HDMI-1")), h.fileFor(QSize(1920, 1080)));
    EXPECT_EQ(h.desktop->requests.size(), 2);
    EXPECT_EQ(h.syncer->calendars.size(), 2);
    EXPECT_EQ(h.model.lastSync(), h.now);
}

// The wake refresh runs at once. Synchronisation waits in one delayed call of 20000 ms, which the
// test runs by hand.
TEST_F(AppModelTest, WakeRefreshesFullyAndSynchronisesTwentySecondsLater)
{
    h.model.start();
    h.settle();
    h.now = h.now.addSecs(8 * 3600);
    h.model.wokeFromSleep();
    h.settle();
    EXPECT_EQ(h.desktop->requests.size(), 2);
    EXPECT_EQ(h.syncer->calendars.size(), 1) << "not yet";
    ASSERT_EQ(h.delayed.size(), 1);
    EXPECT_EQ(h.delayed[0].first, 20000);
    h.delayed[0].second();
    h.settle();
    EXPECT_EQ(h.syncer->calendars.size(), 2);
}

// Only the added screen is set; a second change with nothing new sets nothing.
TEST_F(AppModelTest, ScreenChangesRefreshPartially)
{
    h.model.start();
    h.settle();
    h.desktop->screenList.append(screen(QStringLiteral("DP-2"), 2560, 1440));
    h.model.screensChanged();
    h.settle();
    EXPECT_EQ(h.desktop->lastSetScreens(), QStringList{QStringLiteral("DP-2")});
    h.model.screensChanged();
    h.settle();
    EXPECT_EQ(h.desktop->requests.size(), 2) << "nothing left to change";
}

// A desktop whose setting of pictures waits until the test lets it go, like
// one whose command hangs; it notes how many calls were inside at once.
class GatedDesktop : public RecordingDesktop {
public:
    // The test releases permits; each setPictures call takes one or gives up after its wait.
    QSemaphore gate;
    std::atomic<int> entered{0};
    std::atomic<int> inside{0};
    std::atomic<int> mostAtOnce{0};

    QList<std::optional<QString>> setPictures(const QList<PictureAssignment> &assignments) override
    {
        // inside counts calls in progress, and mostAtOnce keeps the highest count seen.
        const int now = ++inside;
        mostAtOnce = std::max(mostAtOnce.load(), now);
        ++entered;
        gate.tryAcquire(1, 10000);  // never for ever, even when a test fails
        QList<std::optional<QString>> results = RecordingDesktop::setPictures(assignments);
        --inside;
        return results;
    }
};

// The harness uses the gated desktop, so the first refresh blocks inside setPictures until the
// test releases the gate.
class HungDesktopTest : public ::testing::Test {
protected:
    TempHome home;
    std::shared_ptr<GatedDesktop> desktop = std::make_shared<GatedDesktop>();
    ModelHarness h{desktop};

    void SetUp() override
    {
        desktop->screenList = {screen(QStringLiteral("eDP-1"), 3024, 1964, 74), screen(QStringLiteral("HDMI-1"), 1920, 1080)};
    }
    // Starts the model and waits until its first refresh hangs in the desktop.
    void startAndHang()
    {
        h.model.start();
        // Spins the event loop until the first setPictures call has entered, for at most 10
        // seconds. The ASSERT returns only from this helper.
        ASSERT_TRUE(spinUntil([this] { return desktop->entered == 1; }, 10000));
    }
};

// While the first refresh hangs, timers still fire and a day change updates today at once, with
// refreshing() still true.
TEST_F(HungDesktopTest, TheEventLoopAndTheMenusDayCarryOn)
{
    startAndHang();

    bool fired = false;
    QTimer::singleShot(10, &h.model, [&fired] { fired = true; });
    EXPECT_TRUE(spinUntil([&fired] { return fired; }, 5000)) << "a timer fires while the desktop hangs";

    QSignalSpy todayChanges(&h.model, &AppModel::todayChanged);
    h.now = QDateTime(QDate(2024, 12, 16), QTime(0, 0, 1));
    h.model.calendarDayChanged();
    EXPECT_EQ(todayChanges.size(), 1);
    EXPECT_EQ(h.model.today()->dateKey, QStringLiteral("2024-12-16"));
    EXPECT_TRUE(h.model.refreshing());

    // Two permits: one for the hung refresh and one for the new day's refresh queued behind it.
    desktop->gate.release(2);
    h.settle();
    // The two refreshes never overlapped inside the desktop.
    EXPECT_EQ(desktop->mostAtOnce, 1);
    EXPECT_EQ(desktop->requests.size(), 2) << "the new day's refresh ran after the hung one";
    EXPECT_EQ(desktop->pictures.value(QStringLiteral("HDMI-1")), h.fileFor(QSize(1920, 1080)));
    EXPECT_FALSE(h.model.lastError());
}

// A desktop whose command is a real program that outlasts its time limit.
class SleepingDesktop : public RecordingDesktop {
public:
    // A 1500 ms limit against a 30-second sleep, so the command always times out.
    ProcessCommandRunner runner{1500};
    QList<std::optional<QString>> setPictures(const QList<PictureAssignment> &assignments) override
    {
        const CommandResult done = runner.run(QStringLiteral("sleep"), {QStringLiteral("30")});
        // One result per assignment: none on success, otherwise the command's problem text.
        return everyAssignment(assignments.size(), done.ok() ? std::nullopt : std::optional(done.problem(QStringLiteral("sleep"))));
    }
};

// The real sleep runs while 20 ms ticks keep firing; ten ticks within 5 seconds show the event
// loop is not blocked.
TEST(HungCommand, TimersFireWhileTheDesktopsProgramRunsToItsLimit)
{
    TempHome home;
    auto desktop = std::make_shared<SleepingDesktop>();
    desktop->screenList = {screen(QStringLiteral("DP-1"), 1920, 1080)};
    ModelHarness h(desktop);
    h.model.start();

    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(20);
    EXPECT_TRUE(spinUntil([&ticks] { return ticks >= 10; }, 5000));
    EXPECT_TRUE(h.model.refreshing()) << "the ticks came while the program still ran";

    h.settle();
    // Once settled, the timeout becomes the model's last error.
    EXPECT_EQ(h.model.lastError(), QStringLiteral("sleep: timed out"));
}

// Two refresh requests made while one hangs, with their partial flags, and whether the single run
// after it should be full.
struct CoalesceCase {
    const char *name;
    bool firstOnlyIfNeeded;
    bool secondOnlyIfNeeded;
    bool expectFull;
};

class CoalesceTable : public HungDesktopTest, public ::testing::WithParamInterface<CoalesceCase> {};

// Requests made during a running refresh merge into one later run, which is full if either request
// asked for full.
TEST_P(CoalesceTable, RequestsDuringARefreshRunOnceAfterIt)
{
    const CoalesceCase &c = GetParam();
    startAndHang();
    h.model.refresh(c.firstOnlyIfNeeded);
    h.model.refresh(c.secondOnlyIfNeeded);
    EXPECT_EQ(desktop->entered, 1) << "nothing more runs while the first hangs";

    // Two permits, so a second follow-up run would not block; the counts then show that only one
    // ran.
    desktop->gate.release(2);
    h.settle();
    EXPECT_EQ(desktop->mostAtOnce, 1);
    // Four files: two from the hung run and two from the one merged run.
    EXPECT_EQ(h.wallpapers->requests.size(), 4) << "one run after the first, not two";
    // The first run set every picture right: only a full refresh sets them again.
    EXPECT_EQ(desktop->requests.size(), c.expectFull ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoalesceTable,
    ::testing::Values(CoalesceCase{"TwoPartialsMakeOnePartial", true, true, false},
                      CoalesceCase{"FullThenPartialIsFull", false, true, true},
                      CoalesceCase{"PartialThenFullIsFull", true, false, true},
                      CoalesceCase{"TwoFullsMakeOneFull", false, false, true}),
    caseName<CoalesceCase>);

}  // namespace
