/*
 * Holds the update's decision functions, free of I/O: parsing build numbers and the JSON manifest,
 * building the manifest address, deciding which URLs may be fetched, spacing checks, refusing
 * unsuitable installs and formatting log lines. runUpdate chains them: manifestUrl and
 * mayFetchManifest before the request, readManifest on its body, then mayFetchArchive and
 * digestMatches around the archive.
 */
#include "update_rules.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace UpdateRules {

namespace {
// Integers a JSON number carries exactly.
constexpr double largestExactInteger = 9007199254740992.0;  // 2^53
}  // namespace

qint64 buildNumber(const QString &text)
{
    // The sign is skipped only for the digit check; toLongLong parses the whole text, so "-5"
    // gives -5.
    qsizetype start = 0;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-'))
        start = 1;
    // At most 18 digits keeps the value inside qint64, whose maximum has 19 digits. A lone sign,
    // an empty text or a 19-digit number all give 0.
    if (start == text.size() || text.size() - start > 18)
        return 0;
    // Only digits may follow the sign, so " 5", "5 " and "1.2" all give 0.
    for (qsizetype i = start; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return 0;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : 0;
}

std::optional<Manifest> readManifest(const QByteArray &body, const QUrl &manifestUrl)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A JSON syntax error, or a top level that is not an object (an array, for example), means
    // there is no manifest.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();

    const QJsonValue build = object.value(QLatin1String("build"));
    if (!build.isDouble())
        return std::nullopt;
    const double number = build.toDouble();
    // build must be whole, finite and within ±2^53 before the cast to qint64. 12.5, NaN and 1e300
    // are all refused.
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > largestExactInteger)
        return std::nullopt;

    const QJsonValue zip = object.value(QLatin1String("zip"));
    const QJsonValue sha = object.value(QLatin1String("sha256"));
    // sha256 may be any string here; digestMatches later requires 64 digits. An empty zip is
    // refused here rather than being resolved.
    if (!zip.isString() || !sha.isString() || zip.toString().isEmpty())
        return std::nullopt;
    const QUrl reference(zip.toString());
    if (!reference.isValid())
        return std::nullopt;
    // Relative references resolve against the manifest's address. For example, "build-7.zip"
    // against …/download/latest.json gives …/download/build-7.zip.
    const QUrl archive = manifestUrl.resolved(reference);
    // A result that is still relative, as when resolving against a relative manifest URL, is
    // refused.
    if (!archive.isValid() || archive.isRelative())
        return std::nullopt;

    Manifest manifest;
    manifest.build = qint64(number);
    manifest.archive = archive;
    // Lower-cased so the digest may be published in either case.
    manifest.sha256 = sha.toString().toLower().toUtf8();
    // A present key always yields an optional with a value. A non-string value becomes an empty
    // array, which Signature::verify refuses because it decodes to 0 bytes rather than 64.
    if (object.contains(QLatin1String("signature"))) {
        const QJsonValue signature = object.value(QLatin1String("signature"));
        manifest.signature = signature.isString() ? signature.toString().toUtf8() : QByteArray();
    }
    return manifest;
}

QUrl manifestUrl(const QString &siteRoot)
{
    // A whitespace-only root counts as empty and yields a default, invalid QUrl.
    if (siteRoot.trimmed().isEmpty())
        return {};
    QString root = siteRoot.trimmed();
    // The slash makes the path append to the root rather than replace its last segment. For
    // example, root …/site becomes …/site/velicor/download/latest.json.
    if (!root.endsWith(u'/'))
        root += u'/';
    return QUrl(root + QStringLiteral("velicor/download/latest.json"));
}

bool mayFetchManifest(const QUrl &manifest, bool siteFromEnvironment)
{
    if (!manifest.isValid() || manifest.host().isEmpty())
        return false;
    const QString scheme = manifest.scheme();
    return scheme == u"https" || (scheme == u"http" && siteFromEnvironment);
}

bool mayFetchArchive(const QUrl &archive, const QUrl &manifestFinalUrl, bool siteFromEnvironment)
{
    if (!archive.isValid() || archive.host().isEmpty())
        return false;
    const QString scheme = archive.scheme();
    if (scheme == u"https")
        return true;
    // Plain http needs all three conditions: an http archive URL, a root given in the environment,
    // and a manifest whose final address was also http. An https manifest therefore never leads to
    // an http archive.
    return scheme == u"http" && siteFromEnvironment && manifestFinalUrl.scheme() == u"http";
}

bool isCheckDue(std::optional<qint64> secondsSinceLastCheck)
{
    // The comparison is strict: exactly 1800 seconds since the last check is not yet due, 1801 is.
    // A negative interval, from a clock set back, is not due either.
    return !secondsSinceLastCheck || *secondsSinceLastCheck > checkIntervalSeconds;
}

Guard guard(bool selfUpdateBuiltIn, const QString &bundleFolder)
{
    // Reasons are checked in this order, so a build without self-update reports disabled even when
    // it runs outside an ".app" folder.
    if (!selfUpdateBuiltIn)
        return Guard::disabled;
    if (bundleFolder.isEmpty() || !bundleFolder.endsWith(QLatin1String(".app")))
        return Guard::notAnAppFolder;
    // "/build/" anywhere in the path marks a development run, even deep inside the folder's path.
    if (bundleFolder.contains(QLatin1String("/build/")))
        return Guard::developmentBuild;
    return Guard::none;
}

bool digestMatches(const QByteArray &expectedText, const QByteArray &actualHex)
{
    // Only the expected text's length is checked; both sides are lower-cased, so case never
    // matters.
    return expectedText.size() == 64 && expectedText.toLower() == actualHex.toLower();
}

QString updatingLine(qint64 from, qint64 to)
{
    return QStringLiteral("Velicor: updating from build %1 to %2").arg(from).arg(to);
}

QString downloadRejectedLine()
{
    return QStringLiteral("Velicor: update download failed its check");
}

QString packageRejectedLine()
{
    return QStringLiteral("Velicor: update package didn't look right");
}

QString failedLine(const QString &error)
{
    return QStringLiteral("Velicor: update failed: ") + error;
}

}  // namespace UpdateRules
