/*
 * Builds the UpdateSetup for the running installation. It draws on compile-time definitions
 * (self-update switch, key), the site root, and the running bundle's identifier and
 * CFBundleVersion.
 */
#include "update_config.h"

#include "system/app_bundle.h"
#include "system/site.h"

namespace UpdateConfig {

bool builtIn()
{
    return KALENDRA_SELF_UPDATE != 0;
}

QByteArray publicKey()
{
    // Decoded once, on first use. An empty result makes install skip the signature requirement.
    static const QByteArray key = QByteArray::fromBase64(QByteArrayLiteral(KALENDRA_UPDATE_KEY));
    return key;
}

Site site()
{
    // With no root, the empty Site gives an invalid manifest URL, so runUpdate ends as noManifest.
    const auto root = ::Site::root();
    if (!root)
        return {};
    // Plain http is allowed only for a root named in the environment (tests).
    return {root->toString(), !qEnvironmentVariable("VELICOR_SITE").trimmed().isEmpty()};
}

qint64 currentBuild()
{
    // A missing or non-numeric CFBundleVersion gives build 0, so any positive published build
    // counts as newer.
    return UpdateRules::buildNumber(AppBundle::infoValue(QStringLiteral("CFBundleVersion")));
}

UpdateSetup runningSetup(const QString &bundleFolder)
{
    const Site root = site();
    UpdateSetup setup;
    setup.manifestUrl = UpdateRules::manifestUrl(root.root);
    setup.siteFromEnvironment = root.fromEnvironment;
    setup.installedBundle = bundleFolder;
    setup.currentBuild = currentBuild();
    const QString identifier = AppBundle::bundleIdentifier();
    // An empty identifier leaves the optional unset. install then accepts only a package whose
    // CFBundleIdentifier is also absent, because two empty optionals compare equal.
    if (!identifier.isEmpty())
        setup.bundleIdentifier = identifier;
    setup.publicKey = publicKey();
    return setup;
}

}  // namespace UpdateConfig
