#pragma once

// What this executable was built as: fixed at configure time, so it is known
// without a display, an Info.plist or any file at all.
namespace BuildInfo {

// The release version, e.g. "0.1.0" (CFBundleShortVersionString).
const char *version();
// The build number (CFBundleVersion) that orders releases.
int build();
// The application identifier, reverse-DNS (CFBundleIdentifier).
const char *bundleIdentifier();
// The web site's root set by the packager (KALENDRA_SITE); empty by default.
const char *siteRoot();

}  // namespace BuildInfo
