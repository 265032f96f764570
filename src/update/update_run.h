#pragma once

#include "update/safe_extract.h"
#include "update/update_rules.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// One check and, when the manifest offers a newer build, its installation:
// download (bounded, hashed as it arrives), digest and signature, unpacking,
// the unpacked Info.plist, and the swap. Blocking; runs in any one thread.
struct UpdateSetup {
    QUrl manifestUrl;                         // invalid: no site, nothing to check
    bool siteFromEnvironment = false;         // the root came from VELICOR_SITE
    QString installedBundle;                  // the running ".app" folder
    qint64 currentBuild = 0;
    std::optional<QString> bundleIdentifier;  // the running application's
    QByteArray publicKey;                     // raw Ed25519 key; empty: signatures not required
    SafeExtract::Limits limits;
    qint64 maxArchiveBytes = UpdateRules::maxArchiveBytes;
};

struct UpdateOutcome {
    enum class Ending { noManifest, upToDate, installed, downloadRejected, packageRejected, failed };
    Ending ending = Ending::noManifest;
    qint64 build = 0;  // for `installed`: the build now in place
    QString logLine;   // for the rejected and failed endings: the line logged
};

// Logs "updating from build …" and the ending's line, as the endings require.
UpdateOutcome runUpdate(const UpdateSetup &setup);
