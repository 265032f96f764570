// The tray program's updater: its throttle, its guards and what follows an
// installation, against nginx on loopback with a clock the test moves.
#include "update_fixture.h"

#include "system/system_log.h"
#include "update/updater.h"

#include "support/event_loop.h"

#include <QDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using namespace UpdateFixture;

// Each test gets a fresh temporary folder, a running site, a fixed UTC clock and a record of every
// installation handed over.
class TrayUpdater : public ::testing::Test {
protected:
    QTemporaryDir opt;
    Site site;
    // The updater reads time only through Environment::now, so it sees this clock, which tests
    // move with addSecs.
    QDateTime clock = QDateTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
    // Collects the bundle paths passed to Environment::installed. If it stays empty, nothing was
    // handed over.
    QStringList installedCalls;

    void SetUp() override
    {
        ensureCoreApplication();
        ASSERT_TRUE(site.isRunning()) << site.error().toStdString();
        // Build "5" matches currentBuild in the setup, so a manifest offering build 5 leaves
        // nothing to install.
        writeApp(installed(), identifier, QStringLiteral("5"), "old");
        // Log lines are discarded during the test. TearDown resets the sink with an empty
        // function.
        SystemLog::setSinkForTesting([](const QString &) {});
    }
    void TearDown() override { SystemLog::setSinkForTesting({}); }

    QString installed() const { return opt.path() + QStringLiteral("/Kalendra.app"); }

    // The callbacks capture this, so they see later changes to clock and site, and the fixture
    // must outlive every Updater built with them.
    Updater::Environment environment(const QString &folder, bool builtIn = true)
    {
        Updater::Environment e;
        e.builtIn = builtIn;
        e.bundleFolder = folder;
        // folder is copied into the lambda, so each call returns a new UpdateSetup for the same
        // bundle.
        e.setup = [this, folder] {
            UpdateSetup s;
            s.manifestUrl = site.manifestUrl();
            s.siteFromEnvironment = true;
            s.installedBundle = folder;
            s.currentBuild = 5;
            s.bundleIdentifier = identifier;
            return s;
        };
        e.now = [this] { return clock; };
        e.installed = [this](const QString &bundle) { installedCalls.append(bundle); };
        return e;
    }

    int manifestRequests() const { return site.requestsFor(QStringLiteral("/velicor/download/latest.json")); }

    // Starts a check, then spins the event loop until the updater is no longer busy, with a limit
    // of 30000.
    static void check(Updater &updater)
    {
        updater.checkForUpdate();
        ASSERT_TRUE(spinUntil([&updater] { return !updater.busy(); }, 30000));
    }
};

TEST_F(TrayUpdater, ChecksAtMostOncePerHalfHour)
{
    site.publishManifest(R"({"build":5,"zip":"K.zip","sha256":"00"})");
    Updater updater(environment(installed()));
    const struct {
        int advanceSeconds;
        int requestsAfter;
    } steps[] = {{0, 1}, {60, 1}, {1740, 1}, {1, 2}, {1800, 2}, {1, 3}};
    for (const auto &step : steps) {
        clock = clock.addSecs(step.advanceSeconds);
        check(updater);
        EXPECT_EQ(manifestRequests(), step.requestsAfter) << "after " << step.advanceSeconds << " s";
    }
    EXPECT_TRUE(installedCalls.isEmpty());
}

TEST_F(TrayUpdater, ASecondCallWhileBusyIsIgnored)
{
    site.publishManifest(R"({"build":5,"zip":"K.zip","sha256":"00"})");
    Updater updater(environment(installed()));
    updater.checkForUpdate();
    // Moving the clock 4000 s puts the throttle out of the way, so only the busy guard can stop
    // this second call.
    clock = clock.addSecs(4000);
    updater.checkForUpdate();
    ASSERT_TRUE(spinUntil([&updater] { return !updater.busy(); }, 30000));
    EXPECT_EQ(manifestRequests(), 1);
}

TEST_F(TrayUpdater, GuardedInstallationsNeverContactTheSite)
{
    // Build 9 is newer than 5, so any case that reached the site would go on to download.
    site.publishManifest(R"({"build":9,"zip":"K.zip","sha256":"00"})");
    const QString buildTree = opt.path() + QStringLiteral("/build/Kalendra.app");
    writeApp(buildTree, identifier, QStringLiteral("5"), "dev");
    const struct {
        const char *name;
        QString folder;
        bool builtIn;
    } cases[] = {
        {"development build", buildTree, true},
        {"not an application folder", QString(), true},
        {"updater off", installed(), false},
    };
    for (const auto &c : cases) {
        Updater updater(environment(c.folder, c.builtIn));
        updater.checkForUpdate();
        EXPECT_FALSE(updater.busy()) << c.name;
    }
    // Counted over all three cases together: none may have sent a request.
    EXPECT_EQ(site.nginx().requests().size(), 0);
}

TEST_F(TrayUpdater, AnInstallationHandsOverToTheNewBuild)
{
    ZipWriter zip;
    // Build 6 in the archive matches the build number published with it.
    addApp(zip, "Kalendra.app", identifier, QStringLiteral("6"), "new");
    site.publish(zip.finish(), 6);
    Updater updater(environment(installed()));
    check(updater);
    EXPECT_EQ(installedCalls, QStringList{installed()});
    // The script inside the installed bundle is now the new build's.
    EXPECT_EQ(readFile(installed() + QStringLiteral("/Contents/bin/kalendra")), "#!/bin/sh\necho new\n");
}

TEST_F(TrayUpdater, LeftoversOfEarlierAttemptsGoAtStart)
{
    // A work folder with an old application in it, as a kill right after the swap leaves it.
    const QString leftover = opt.path() + QStringLiteral("/.VelicorUpdate-0b5c7a5e-1d5f-4c64-9b8f-0e3c2b1a9d77");
    writeApp(leftover + QStringLiteral("/Kalendra.app"), identifier, QStringLiteral("4"), "older");
    const QString unrelated = opt.path() + QStringLiteral("/Notes");
    QDir().mkpath(unrelated);
    // Only the constructor runs, with no check, yet the work folder must be gone while the
    // unrelated Notes folder stays.
    Updater updater(environment(installed()));
    EXPECT_EQ(entries(opt.path()), (QStringList{QStringLiteral("Kalendra.app"), QStringLiteral("Notes")}));
}

}  // namespace
