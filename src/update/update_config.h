#pragma once

#include "update/update_run.h"

#include <QByteArray>
#include <QString>

// What this build and the running installation say about self-update.
namespace UpdateConfig {

// False in builds configured with KALENDRA_SELF_UPDATE=OFF (distribution packages).
bool builtIn();
// The raw Ed25519 key release archives must be signed with (KALENDRA_UPDATE_KEY);
// empty when the build has none.
QByteArray publicKey();

// The web site's root (VELICOR_SITE, the "site" setting or the built-in one; may be
// empty), and whether the environment named it.
struct Site {
    QString root;
    bool fromEnvironment = false;
};
Site site();

// The running installation, described for one update run.
UpdateSetup runningSetup(const QString &bundleFolder);

// The build of the running application: CFBundleVersion of its Info.plist.
qint64 currentBuild();

}  // namespace UpdateConfig
