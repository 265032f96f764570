/*
 * Runs one update of the installed bundle and reports it. It stops early with "Updates are off in
 * this build" when the built-in configuration's guard rules out updates for this bundle. Otherwise
 * it clears leftover work folders, runs one update, and turns its ending into one line on standard
 * output and an exit status.
 */
#include "tool_modes.h"

#include "system/app_bundle.h"
#include "update/bundle_swap.h"
#include "update/update_config.h"
#include "update/update_rules.h"
#include "update/update_run.h"

#include <cstdio>

namespace ToolModes {

namespace {
void say(const QString &line)
{
    // The text is converted to the local 8-bit encoding, and the flush sends each line out at once
    // even when standard output is a pipe.
    std::puts(line.toLocal8Bit().constData());
    std::fflush(stdout);
}
}  // namespace

// One update check and installation now: no throttle, every other check
// kept, nothing relaunched. Prints one line.
int update(const QStringList &, qsizetype)
{
    const QString bundle = AppBundle::bundleFolder();
    if (UpdateRules::guard(UpdateConfig::builtIn(), bundle) != UpdateRules::Guard::none) {
        say(QStringLiteral("Updates are off in this build"));
        return 0;
    }
    // This runs before the update so that work folders left by killed attempts do not pile up
    // beside the bundle. Folders another process still holds locked are kept.
    BundleSwap::removeLeftovers(bundle);
    const UpdateSetup setup = UpdateConfig::runningSetup(bundle);
    const UpdateOutcome outcome = runUpdate(setup);
    switch (outcome.ending) {
    case UpdateOutcome::Ending::installed:
        say(QStringLiteral("Updated to build %1").arg(outcome.build));
        return 0;
    case UpdateOutcome::Ending::upToDate:
        say(QStringLiteral("Up to date (build %1)").arg(setup.currentBuild));
        return 0;
    case UpdateOutcome::Ending::noManifest:
        say(QStringLiteral("Up to date (build %1); no manifest").arg(setup.currentBuild));
        return 0;
    case UpdateOutcome::Ending::downloadRejected:
    case UpdateOutcome::Ending::packageRejected:
    case UpdateOutcome::Ending::failed:
        // Rejected downloads, rejected packages and failures all share the refusal line below and
        // exit with status 1.
        break;
    }
    say(QStringLiteral("Update refused: ") + outcome.logLine);
    return 1;
}

}  // namespace ToolModes
