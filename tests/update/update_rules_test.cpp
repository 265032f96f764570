// The update's pure decisions: build numbers, manifests, addresses, the
// throttle and the guards.
#include "update/update_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace UpdateRules;

// Only whole decimal numbers with an optional sign are read. Surrounding spaces, a hex prefix,
// full-width digits, a fraction or a value that overflows qint64 all read as 0, the same as empty
// text.
TEST(BuildNumber, ReadsWholeDecimalNumbersOnly)
{
    const struct {
        const char *text;
        qint64 build;
    } cases[] = {
        {"42", 42}, {"+7", 7}, {"-3", -3}, {"007", 7}, {"0", 0}, {"", 0}, {"1.2", 0}, {" 5", 0}, {"5 ", 0},
        {"5a", 0}, {"+", 0}, {"-", 0}, {"0x10", 0}, {"99999999999999999999", 0}, {"１２", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(buildNumber(QString::fromUtf8(c.text)), c.build) << c.text;
}

// Base address for the manifests in this file; relative zip names resolve against its folder,
// velicor/download/.
const QUrl manifestAt(QStringLiteral("https://site.example/velicor/download/latest.json"));

// A manifest is usable only as a JSON object with an integral numeric build, a non-empty string
// zip and a string sha256. Unknown keys are ignored, and a build too large for an integer, such as
// 1e300, is refused like a fraction.
TEST(Manifest, AcceptsOnlyCompleteObjects)
{
    const struct {
        const char *name;
        const char *body;
        bool usable;
    } cases[] = {
        {"complete", R"({"build":6,"zip":"K.zip","sha256":"AB"})", true},
        {"extra keys ignored", R"({"build":6,"zip":"K.zip","sha256":"ab","notes":[1]})", true},
        {"malformed JSON", R"({"build":6,"zip":"K.zip","sha256":"ab")", false},
        {"array at the top", R"([{"build":6,"zip":"K.zip","sha256":"ab"}])", false},
        {"string build", R"({"build":"6","zip":"K.zip","sha256":"ab"})", false},
        {"fractional build", R"({"build":6.5,"zip":"K.zip","sha256":"ab"})", false},
        {"huge build", R"({"build":1e300,"zip":"K.zip","sha256":"ab"})", false},
        {"missing build", R"({"zip":"K.zip","sha256":"ab"})", false},
        {"missing zip", R"({"build":6,"sha256":"ab"})", false},
        {"empty zip", R"({"build":6,"zip":"","sha256":"ab"})", false},
        {"zip not a string", R"({"build":6,"zip":5,"sha256":"ab"})", false},
        {"missing sha256", R"({"build":6,"zip":"K.zip"})", false},
        {"sha256 not a string", R"({"build":6,"zip":"K.zip","sha256":null})", false},
        {"empty body", "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readManifest(c.body, manifestAt).has_value(), c.usable) << c.name;
}

// zip resolves as a URL reference. A bare name stays in the manifest's folder, ../ climbs one
// level and a leading / goes to the site root. Absolute URLs, even ftp ones, pass through
// unchanged for the later address checks to judge.
TEST(Manifest, ResolvesTheArchiveAndLowersTheDigest)
{
    const struct {
        const char *zip;
        const char *archive;
    } cases[] = {
        {"Kalendra-6.zip", "https://site.example/velicor/download/Kalendra-6.zip"},
        {"../old/K.zip", "https://site.example/velicor/old/K.zip"},
        {"/files/K.zip", "https://site.example/files/K.zip"},
        {"https://cdn.example/K.zip", "https://cdn.example/K.zip"},
        {"ftp://cdn.example/K.zip", "ftp://cdn.example/K.zip"},
    };
    for (const auto &c : cases) {
        const QByteArray body = QByteArray(R"({"build":6,"sha256":"ABCdef","zip":")") + c.zip + "\"}";
        const auto manifest = readManifest(body, manifestAt);
        ASSERT_TRUE(manifest) << c.zip;
        EXPECT_EQ(manifest->archive, QUrl(QString::fromUtf8(c.archive))) << c.zip;
        // The digest is lower-cased, so "ABCdef" becomes "abcdef".
        EXPECT_EQ(manifest->sha256, "abcdef");
        EXPECT_EQ(manifest->build, 6);
        EXPECT_FALSE(manifest->signature);
    }
    const auto signedManifest = readManifest(R"({"build":6,"zip":"K","sha256":"a","signature":"c2ln"})", manifestAt);
    ASSERT_TRUE(signedManifest && signedManifest->signature);
    EXPECT_EQ(*signedManifest->signature, "c2ln");
    // A signature of the wrong JSON type still counts as present, with empty bytes, not as absent.
    const auto oddSignature = readManifest(R"({"build":6,"zip":"K","sha256":"a","signature":7})", manifestAt);
    ASSERT_TRUE(oddSignature && oddSignature->signature);
    EXPECT_EQ(*oddSignature->signature, QByteArray());
}

TEST(Addresses, ManifestUnderTheSiteRoot)
{
    // A slash is inserted when the root lacks one and is not doubled when it has one; an empty
    // root gives an invalid URL.
    EXPECT_EQ(manifestUrl(QStringLiteral("https://a.example")), QUrl(QStringLiteral("https://a.example/velicor/download/latest.json")));
    EXPECT_EQ(manifestUrl(QStringLiteral("https://a.example/k/")), QUrl(QStringLiteral("https://a.example/k/velicor/download/latest.json")));
    EXPECT_FALSE(manifestUrl(QString()).isValid());
}

// Plain http is allowed for an archive only when the site came from the environment and the
// manifest itself came over http. https needs a host, and every other scheme is refused.
TEST(Addresses, PlainHttpOnlyForASiteGivenInTheEnvironment)
{
    const QUrl https(QStringLiteral("https://a.example/x.zip"));
    const QUrl http(QStringLiteral("http://a.example/x.zip"));
    const struct {
        const char *name;
        QUrl archive;
        QUrl manifest;
        bool fromEnvironment;
        bool allowed;
    } cases[] = {
        {"https from the built-in site", https, https, false, true},
        {"https after an http manifest", https, http, true, true},
        {"http from the built-in site", http, http, false, false},
        {"http after an https manifest", http, https, true, false},
        {"http after an http manifest from the environment", http, http, true, true},
        {"ftp", QUrl(QStringLiteral("ftp://a.example/x.zip")), http, true, false},
        {"file", QUrl(QStringLiteral("file:///tmp/x.zip")), http, true, false},
        {"no host", QUrl(QStringLiteral("https:///x.zip")), https, true, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mayFetchArchive(c.archive, c.manifest, c.fromEnvironment), c.allowed) << c.name;

    // The manifest follows the same rule: https always, http only from the environment, and never
    // an empty or a file URL.
    EXPECT_TRUE(mayFetchManifest(https, false));
    EXPECT_FALSE(mayFetchManifest(http, false));
    EXPECT_TRUE(mayFetchManifest(http, true));
    EXPECT_FALSE(mayFetchManifest(QUrl(), true));
    EXPECT_FALSE(mayFetchManifest(QUrl(QStringLiteral("file:///srv/latest.json")), true));
}

// The argument is seconds since the last check, nullopt meaning never checked; only more than 1800
// opens the gate, and negative values keep it shut.
TEST(Throttle, MoreThanHalfAnHourMustPass)
{
    EXPECT_TRUE(isCheckDue(std::nullopt));
    EXPECT_FALSE(isCheckDue(0));
    EXPECT_FALSE(isCheckDue(60));
    EXPECT_FALSE(isCheckDue(1800));
    EXPECT_TRUE(isCheckDue(1801));
    // A clock set back does not open the gate.
    EXPECT_FALSE(isCheckDue(-5000));
}

TEST(Guards, OnlyAnInstalledApplicationFolderUpdatesItself)
{
    const struct {
        const char *name;
        bool builtIn;
        const char *folder;
        Guard guard;
    } cases[] = {
        {"installed", true, "/home/u/.local/opt/Kalendra.app", Guard::none},
        {"renamed folder", true, "/opt/Velicor.app", Guard::none},
        {"updater off", false, "/home/u/.local/opt/Kalendra.app", Guard::disabled},
        {"system install", true, "", Guard::notAnAppFolder},
        {"not an app folder", true, "/usr/lib/kalendra", Guard::notAnAppFolder},
        {"build tree", true, "/work/kalendra/build/Kalendra.app", Guard::developmentBuild},
    };
    for (const auto &c : cases)
        EXPECT_EQ(guard(c.builtIn, QString::fromUtf8(c.folder)), c.guard) << c.name;
}

// A match needs exactly 64 hex digits and ignores case; two equal 63-character strings still fail.
TEST(Digest, SixtyFourHexDigitsInEitherCase)
{
    const QByteArray digest(64, 'a');
    EXPECT_TRUE(digestMatches(digest, digest));
    EXPECT_TRUE(digestMatches(digest.toUpper(), digest));
    EXPECT_FALSE(digestMatches(digest.left(63), digest.left(63)));
    EXPECT_FALSE(digestMatches(QByteArray(64, 'b'), digest));
}

}  // namespace
