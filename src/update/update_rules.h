#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The decisions of a self-update, free of I/O: which builds count, which
// manifests are usable, which addresses may be fetched, when to check again.
namespace UpdateRules {

// One manifest request per this many seconds at most (strictly more must pass).
inline constexpr qint64 checkIntervalSeconds = 1800;
inline constexpr int manifestTimeoutMs = 30'000;
inline constexpr int archiveIdleTimeoutMs = 60'000;
inline constexpr qint64 maxManifestBytes = 64 * 1024;
// A release archive is a few tens of megabytes; refuse anything far larger.
inline constexpr qint64 maxArchiveBytes = 256LL * 1024 * 1024;

// A build number written as text: an optional sign and decimal digits only.
// Anything else ("1.2", "", " 5", too large) counts as 0.
qint64 buildNumber(const QString &text);

struct Manifest {
    qint64 build = 0;
    QUrl archive;                     // absolute, resolved against the manifest's address
    QByteArray sha256;                // as published, in lower case
    std::optional<QByteArray> signature;  // base64 text when the key is present (empty when not a string)
};

// The manifest's JSON object: "build" (an integer number), "zip" (a string,
// resolved against `manifestUrl`), "sha256" (a string), optional "signature".
// Nothing when the body is not such an object or a key is missing.
std::optional<Manifest> readManifest(const QByteArray &body, const QUrl &manifestUrl);

// root + "velicor/download/latest.json"; an invalid URL for an empty root.
QUrl manifestUrl(const QString &siteRoot);

// The manifest only over HTTPS; plain HTTP only from a root the user gave in
// the environment (a local test site).
bool mayFetchManifest(const QUrl &manifest, bool siteFromEnvironment);
// The archive only over HTTPS, or over HTTP when the manifest itself came over
// HTTP from a root given in the environment.
bool mayFetchArchive(const QUrl &archive, const QUrl &manifestFinalUrl, bool siteFromEnvironment);

// Whether a check may request the manifest, `secondsSinceLastCheck` being
// empty before the first request.
bool isCheckDue(std::optional<qint64> secondsSinceLastCheck);

// Why this program never updates itself, if it doesn't.
enum class Guard {
    none,
    disabled,          // built without self-update (distribution packages)
    notAnAppFolder,    // a system install: not running from an ".app" folder
    developmentBuild,  // run from a build tree ("/build/" in its path)
};
Guard guard(bool selfUpdateBuiltIn, const QString &bundleFolder);

// Digest comparison: 64 hexadecimal digits, case-insensitive.
bool digestMatches(const QByteArray &expectedText, const QByteArray &actualHex);

// The log lines of the endings.
QString updatingLine(qint64 from, qint64 to);
QString downloadRejectedLine();
QString packageRejectedLine();
QString failedLine(const QString &error);

}  // namespace UpdateRules
