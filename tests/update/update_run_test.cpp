// One update run against nginx on loopback: the manifest cases, the archive
// cases and the signature cases, each ending checked with the log line it
// leaves and the state of the installed application.
#include "update_fixture.h"
#include "zip_writer.h"

#include "system/system_log.h"
#include "update/update_run.h"

#include "support/event_loop.h"

#include <QDir>
#include <QFileInfo>
#include <QSslConfiguration>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <sys/stat.h>

#include <functional>
#include <memory>

namespace {

using namespace UpdateFixture;
using Ending = UpdateOutcome::Ending;

// Readable names let EXPECT_STREQ print the ending reached instead of a bare enum value; "?"
// covers a value outside the enumeration.
const char *endingName(Ending ending)
{
    switch (ending) {
    case Ending::noManifest: return "no manifest";
    case Ending::upToDate: return "up to date";
    case Ending::installed: return "installed";
    case Ending::downloadRejected: return "download rejected";
    case Ending::packageRejected: return "package rejected";
    case Ending::failed: return "failed";
    }
    return "?";
}

// An Ed25519 key pair made for the test.
class KeyPair {
public:
    // EVP_PKEY_Q_keygen makes a fresh Ed25519 key, freed by EVP_PKEY_free, so every KeyPair holds
    // a different key.
    KeyPair() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free) {}
    QByteArray publicKey() const
    {
        // An Ed25519 public key is 32 raw bytes, the form UpdateSetup::publicKey is given in
        // SignatureCases.
        QByteArray raw(32, '\0');
        size_t size = 32;
        EVP_PKEY_get_raw_public_key(m_key.get(), reinterpret_cast<unsigned char *>(raw.data()), &size);
        return raw;
    }
    QString sign(const QByteArray &data) const
    {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        // Ed25519 signs the whole message with no separate digest, hence the null digest type and
        // the one-shot EVP_DigestSign.
        EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, m_key.get());
        // Ed25519 signatures are 64 bytes; they are returned as base64 text, the form a manifest's
        // signature key carries.
        QByteArray signature(64, '\0');
        size_t size = 64;
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &size,
                       reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()));
        return QString::fromLatin1(signature.toBase64());
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key;
};

// Each test gets a fresh temporary opt folder with the installed Kalendra.app at build 5, and a
// fresh Site with its own nginx; log collects every system log line a run emits.
class UpdateRun : public ::testing::Test {
protected:
    QTemporaryDir opt;
    Site site;
    QStringList log;

    void SetUp() override
    {
        ensureCoreApplication();
        // A server that failed to start stops the test here and reports nginx's error text.
        ASSERT_TRUE(site.isRunning()) << site.error().toStdString();
        writeApp(installed(), identifier, QStringLiteral("5"), "old");
        // Log lines are captured in memory so each case can check exactly which lines a run left;
        // TearDown clears the sink so the lambda's captured this does not outlive the fixture.
        SystemLog::setSinkForTesting([this](const QString &line) { log.append(line); });
    }
    void TearDown() override { SystemLog::setSinkForTesting({}); }

    QString installed() const { return opt.path() + QStringLiteral("/Kalendra.app"); }

    // siteFromEnvironment is true because the loopback server speaks plain http, which the rules
    // allow only for a site named by the environment; currentBuild 5 matches the Info.plist
    // written in SetUp.
    UpdateSetup setup() const
    {
        UpdateSetup s;
        s.manifestUrl = site.manifestUrl();
        s.siteFromEnvironment = true;
        s.installedBundle = installed();
        s.currentBuild = 5;
        s.bundleIdentifier = identifier;
        return s;
    }

    QByteArray installedProgram() const { return readFile(installed() + QStringLiteral("/Contents/bin/kalendra")); }

    // The installed folder is whole and untouched, and nothing is left beside it.
    void expectOldApplicationIntact(const char *name) const
    {
        // The expected bytes are what the fixture writes for marker "old".
        EXPECT_EQ(installedProgram(), "#!/bin/sh\necho old\n") << name;
        EXPECT_EQ(readFile(installed() + QStringLiteral("/Contents/Info.plist")), infoPlist(identifier, QStringLiteral("5")))
            << name;
        // Only Kalendra.app may remain in opt, so any staging, backup or escaped entry left beside
        // it fails this.
        EXPECT_EQ(entries(opt.path()), QStringList{QStringLiteral("Kalendra.app")}) << name;
    }
};

// Defaults to version 6 with marker "new", one above the installed build 5, so it installs when
// offered as build 6.
ZipWriter newRelease(const QString &version = QStringLiteral("6"), const QByteArray &marker = "new")
{
    ZipWriter zip;
    addApp(zip, "Kalendra.app", identifier, version, marker);
    return zip;
}

// Holds the archive's bytes, the expected ending and what the new program prints once installed.
// It also holds the build the manifest offers and an optional function that gives the published
// digest from the archive bytes.
struct ArchiveCase {
    const char *name;
    std::function<QByteArray()> archive;
    Ending ending;
    QByteArray installedMarker = {};  // for `installed`: what the new program prints
    qint64 offered = 6;
    std::function<QString(const QByteArray &archive)> digest = {};  // default: the archive's own
};

TEST_F(UpdateRun, ArchiveCases)
{
    // Each archive is built by its own lambda when the loop reaches it, so cases share no
    // ZipWriter.
    const ArchiveCase cases[] = {
        {"a newer build", [] { return newRelease().finish(); }, Ending::installed, "new"},
        {"digest mismatch", [] { return newRelease().finish(); }, Ending::downloadRejected, {}, 6,
         [](const QByteArray &a) { return sha256Hex(a + "x"); }},
        {"upper-case digest", [] { return newRelease().finish(); }, Ending::installed, "new", 6,
         [](const QByteArray &a) { return sha256Hex(a).toUpper(); }},
        {"digest too short", [] { return newRelease().finish(); }, Ending::downloadRejected, {}, 6,
         [](const QByteArray &a) { return sha256Hex(a).left(63); }},
        {"foreign identifier", [] {
             ZipWriter zip;
             // Same layout and version, but an identifier other than the running one.
             addApp(zip, "Kalendra.app", QStringLiteral("org.other.App"), QStringLiteral("6"), "new");
             return zip.finish();
         }, Ending::packageRejected},
        {"dotted version", [] { return newRelease(QStringLiteral("1.2")).finish(); }, Ending::packageRejected},
        {"lower build than offered", [] { return newRelease(QStringLiteral("6")).finish(); }, Ending::packageRejected, {}, 7},
        {"higher build than offered", [] { return newRelease(QStringLiteral("8")).finish(); }, Ending::installed, "new"},
        {"both names present", [] {
             ZipWriter zip;
             // With both Velicor.app and Kalendra.app at the top, the expected marker shows
             // Kalendra.app is the one installed; the next case shows Velicor.app alone is
             // accepted too.
             addApp(zip, "Velicor.app", identifier, QStringLiteral("6"), "velicor");
             addApp(zip, "Kalendra.app", identifier, QStringLiteral("6"), "kalendra");
             return zip.finish();
         }, Ending::installed, "kalendra"},
        {"only Velicor.app", [] {
             ZipWriter zip;
             addApp(zip, "Velicor.app", identifier, QStringLiteral("6"), "velicor");
             return zip.finish();
         }, Ending::installed, "velicor"},
        {"no application folder", [] {
             ZipWriter zip;
             // A top-level folder with neither accepted name leaves nothing to install.
             addApp(zip, "Other.app", identifier, QStringLiteral("6"), "x");
             return zip.finish();
         }, Ending::packageRejected},
        {"stray top-level file", [] {
             ZipWriter zip = newRelease();
             // Anything at the top besides the application folder refuses the whole package.
             zip.addFile("README", "hello");
             return zip.finish();
         }, Ending::packageRejected},
        {"no program", [] {
             ZipWriter zip;
             // An Info.plist alone, with no program files, is refused.
             zip.addFile("Kalendra.app/Contents/Info.plist", infoPlist(identifier, QStringLiteral("6")));
             return zip.finish();
         }, Ending::packageRejected},
        {"the entry without the parts it starts", [] {
             ZipWriter zip;
             zip.addFile("Kalendra.app/Contents/Info.plist", infoPlist(identifier, QStringLiteral("6")));
             // kalendra-app is absent: every path in programFiles must be present, not only the
             // entry program.
             zip.addFile("Kalendra.app/Contents/bin/kalendra", "#!/bin/sh\n", 0100755);
             zip.addFile("Kalendra.app/Contents/libexec/kalendra/kalendra-prepare", "#!/bin/sh\n", 0100755);
             return zip.finish();
         }, Ending::packageRejected},
        {"no Info.plist", [] {
             ZipWriter zip;
             // Without an Info.plist there is no identifier or version to check.
             zip.addFile("Kalendra.app/Contents/bin/kalendra", "#!/bin/sh\n", 0100755);
             return zip.finish();
         }, Ending::packageRejected},
        {"Info.plist with an entity", [] {
             ZipWriter zip;
             zip.addFile("Kalendra.app/Contents/bin/kalendra", "#!/bin/sh\n", 0100755);
             // The version is given through a DTD entity; such a plist is refused even though the
             // entity would read as build 6.
             zip.addFile("Kalendra.app/Contents/Info.plist",
                         "<!DOCTYPE plist [<!ENTITY v \"6\">]><plist><dict><key>CFBundleIdentifier</key><string>"
                             + identifier.toUtf8() + "</string><key>CFBundleVersion</key><string>&v;</string></dict></plist>");
             return zip.finish();
         }, Ending::packageRejected},
        {"zip slip", [] {
             ZipWriter zip = newRelease();
             // A path that climbs out of the application folder with .. refuses the package; the
             // loop also checks that no escaped file appears in opt.
             zip.addFile("Kalendra.app/../../escaped", "boo");
             return zip.finish();
         }, Ending::packageRejected},
        {"absolute path", [] {
             ZipWriter zip = newRelease();
             // An absolute entry path; the loop checks in every case that this file never appears
             // under /tmp.
             zip.addFile("/tmp/kalendra-update-escaped", "boo");
             return zip.finish();
         }, Ending::packageRejected},
        {"symbolic link", [] {
             ZipWriter zip = newRelease();
             // A symbolic link entry refuses the package.
             zip.addSymlink("Kalendra.app/Contents/Resources/link", "/etc/passwd");
             return zip.finish();
         }, Ending::packageRejected},
        {"entry twice", [] {
             ZipWriter zip = newRelease();
             // newRelease already has calendar.json, so this adds the same path a second time.
             zip.addFile("Kalendra.app/Contents/Resources/calendar.json", "[]");
             return zip.finish();
         }, Ending::packageRejected},
        {"10,000 entries", [] {
             ZipWriter zip = newRelease();
             // Ten thousand tiny extra entries must be refused, even though each holds one byte.
             for (int i = 0; i < 10000; ++i)
                 zip.addFile("Kalendra.app/Contents/Resources/f" + QByteArray::number(i), "x");
             return zip.finish();
         }, Ending::packageRejected},
        {"1 GiB of zeros", [] {
             ZipWriter zip = newRelease();
             // 1 << 30 is 1,073,741,824 bytes of zeros in one entry, which the run must refuse.
             zip.addZeros("Kalendra.app/Contents/Resources/zeros", 1LL << 30);
             return zip.finish();
         }, Ending::packageRejected},
        {"truncated archive", [] {
             const QByteArray whole = newRelease().finish();
             // Cutting the archive in half drops the zip central directory, which sits at the end.
             return whole.left(whole.size() / 2);
         }, Ending::packageRejected},
        {"corrupt archive", [] {
             QByteArray bytes = newRelease().finish();
             // indexOf finds the marker text in the raw archive bytes, so the changed byte lands
             // inside a program entry's data.
             const qsizetype at = bytes.indexOf("echo new");
             bytes[at] = 'E';  // the stored program no longer matches its checksum
             return bytes;
         }, Ending::packageRejected},
        {"not a zip", [] { return QByteArray("Kalendra.app/Contents/bin/kalendra\n"); }, Ending::packageRejected},
        {"empty archive", [] { return QByteArray(); }, Ending::packageRejected},
    };
    // Each case rewrites the installed build 5 app and clears the log, so what an earlier case
    // installed or logged cannot leak into this one.
    for (const ArchiveCase &c : cases) {
        writeApp(installed(), identifier, QStringLiteral("5"), "old");
        log.clear();
        const QByteArray archive = c.archive();
        QJsonObject extra;
        // Without a digest function the manifest keeps the archive's real digest set by publish.
        if (c.digest)
            extra.insert(QStringLiteral("sha256"), c.digest(archive));
        // Published under the default name each time, so each case replaces the previous archive
        // and manifest.
        site.publish(archive, c.offered, extra);

        const UpdateOutcome outcome = runUpdate(setup());
        EXPECT_STREQ(endingName(outcome.ending), endingName(c.ending)) << c.name;
        ASSERT_FALSE(log.isEmpty()) << c.name;
        // The first line announces the offered build, and every ending checked here, rejected or
        // installed, has it.
        EXPECT_EQ(log.front(), QStringLiteral("Velicor: updating from build 5 to %1").arg(c.offered)) << c.name;
        // Checked for every case, not only the absolute-path one.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/kalendra-update-escaped"))) << c.name;
        if (c.ending == Ending::installed) {
            // A successful install logs only the announcing line.
            EXPECT_EQ(log.size(), 1) << c.name;
            EXPECT_EQ(installedProgram(), "#!/bin/sh\necho " + c.installedMarker + "\n") << c.name;
            EXPECT_EQ(entries(opt.path()), QStringList{QStringLiteral("Kalendra.app")}) << c.name;
            // Removed so the next case's writeApp starts from an empty folder, without files the
            // new release added.
            QDir(installed()).removeRecursively();
        } else {
            // Digest failures and package failures log different lines, and the run also returns
            // that same line in outcome.logLine.
            const QString line = c.ending == Ending::downloadRejected ? QStringLiteral("Velicor: update download failed its check")
                                                                      : QStringLiteral("Velicor: update package didn't look right");
            EXPECT_EQ(log.value(1), line) << c.name;
            EXPECT_EQ(outcome.logLine, line) << c.name;
            // A refused download or package must leave the old app whole, with nothing beside it.
            expectOldApplicationIntact(c.name);
            EXPECT_FALSE(QFileInfo::exists(opt.path() + QStringLiteral("/escaped"))) << c.name;
        }
    }
}

// libarchive reads a zip entry marked as a FIFO or device as a plain file: what
// lands on disk is an ordinary empty file, never a FIFO.
TEST_F(UpdateRun, SpecialFileEntriesBecomePlainFiles)
{
    ZipWriter zip = newRelease();
    zip.addFifo("Kalendra.app/Contents/Resources/pipe");
    site.publish(zip.finish(), 6);
    // The package installs with the FIFO entry in it.
    ASSERT_EQ(runUpdate(setup()).ending, Ending::installed);
    struct stat st {};
    // lstat, so a link at that path would be seen as a link rather than followed.
    ASSERT_EQ(lstat(QFile::encodeName(installed() + QStringLiteral("/Contents/Resources/pipe")).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, 0);
}

TEST_F(UpdateRun, ModesAreSetByPolicy)
{
    ZipWriter zip;
    // 040777 is a world-writable folder.
    zip.addFolder("Kalendra.app", 040777);
    // 0106666 is a regular file with setuid, setgid and read-write for everyone.
    zip.addFile("Kalendra.app/Contents/Info.plist", infoPlist(identifier, QStringLiteral("6")), 0106666);
    // A setuid program with no execute bits at all.
    zip.addFile("Kalendra.app/Contents/bin/kalendra", "#!/bin/sh\necho new\n", 0104644);
    // A setgid file outside programFiles, executable by owner and group only.
    zip.addFile("Kalendra.app/Contents/Resources/tool", "#!/bin/sh\n", 0102750);
    zip.addFile("Kalendra.app/Contents/libexec/kalendra/kalendra-app", "#!/bin/sh\n", 0100700);
    zip.addFile("Kalendra.app/Contents/libexec/kalendra/kalendra-prepare", "#!/bin/sh\n", 0100700);
    site.publish(zip.finish(), 6);
    ASSERT_EQ(runUpdate(setup()).ending, Ending::installed);

    // Only the file type bits are masked off, so any surviving setuid, setgid or sticky bit would
    // fail the comparison.
    const auto mode = [this](const char *relative) {
        struct stat st {};
        stat(QFile::encodeName(installed() + QLatin1String(relative)).constData(), &st);
        return st.st_mode & 07777;
    };
    // Folders become 0755; a file becomes 0755 when it is in programFiles or had an execute bit in
    // the archive, otherwise 0644.
    EXPECT_EQ(mode(""), 0755u);
    EXPECT_EQ(mode("/Contents"), 0755u);
    EXPECT_EQ(mode("/Contents/Info.plist"), 0644u);
    EXPECT_EQ(mode("/Contents/bin/kalendra"), 0755u);
    EXPECT_EQ(mode("/Contents/Resources/tool"), 0755u);
    EXPECT_EQ(mode("/Contents/libexec/kalendra/kalendra-app"), 0755u);
}

TEST_F(UpdateRun, ManifestCases)
{
    // The same archive is served in the download folder and in a folder elsewhere on the site, for
    // the absolute-address case.
    const QByteArray archive = newRelease().finish();
    writeFile(site.downloads() + QStringLiteral("/Kalendra-6.zip"), archive);
    writeFile(site.folder() + QStringLiteral("/elsewhere/K.zip"), archive);
    const QByteArray sha = sha256Hex(archive).toUtf8();
    // Builds the body from raw JSON fragments, so zip is passed already quoted and build can be
    // given as a string or a fraction.
    const auto manifest = [&sha](const QByteArray &build, const QByteArray &zip) {
        return "{\"build\":" + build + ",\"zip\":" + zip + ",\"sha256\":\"" + sha + "\"}";
    };
    // root() ends in '/', so this is the archive's full http address on the same server.
    const QByteArray absolute = '"' + site.root().toUtf8() + "elsewhere/K.zip\"";
    const struct {
        const char *name;
        QByteArray body;  // empty: no manifest on the site
        Ending ending;
        // With currentBuild 0, an offer of build 1 is newer; the package's own version 6 is above
        // the offered 1, which is accepted.
        qint64 currentBuild = 5;
    } cases[] = {
        {"relative zip", manifest("6", "\"Kalendra-6.zip\""), Ending::installed},
        {"absolute zip", manifest("6", absolute), Ending::installed},
        {"running build without a number", manifest("1", "\"Kalendra-6.zip\""), Ending::installed, 0},
        {"same build", manifest("5", "\"Kalendra-6.zip\""), Ending::upToDate},
        {"older build", manifest("4", "\"Kalendra-6.zip\""), Ending::upToDate},
        {"other scheme", manifest("6", "\"ftp://127.0.0.1/Kalendra-6.zip\""), Ending::downloadRejected},
        {"file scheme", manifest("6", "\"file:///etc/passwd\""), Ending::downloadRejected},
        {"archive missing", manifest("6", "\"missing.zip\""), Ending::downloadRejected},
        {"string build", manifest("\"6\"", "\"Kalendra-6.zip\""), Ending::noManifest},
        {"fractional build", manifest("6.5", "\"Kalendra-6.zip\""), Ending::noManifest},
        {"missing zip", "{\"build\":6,\"sha256\":\"" + sha + "\"}", Ending::noManifest},
        {"missing digest", "{\"build\":6,\"zip\":\"Kalendra-6.zip\"}", Ending::noManifest},
        {"malformed JSON", "{\"build\":6,", Ending::noManifest},
        {"no manifest", {}, Ending::noManifest},
    };
    for (const auto &c : cases) {
        writeApp(installed(), identifier, QStringLiteral("5"), "old");
        log.clear();
        // Request counts are kept per case.
        site.nginx().forgetRequests();
        // The previous case's manifest is removed so that the no-manifest case finds nothing on
        // the site.
        QFile::remove(site.downloads() + QStringLiteral("/latest.json"));
        if (!c.body.isEmpty())
            site.publishManifest(c.body);
        UpdateSetup s = setup();
        s.currentBuild = c.currentBuild;
        const UpdateOutcome outcome = runUpdate(s);
        EXPECT_STREQ(endingName(outcome.ending), endingName(c.ending)) << c.name;
        // A missing, unusable or not-newer manifest logs nothing and makes exactly one request,
        // for the manifest, never the archive.
        if (c.ending == Ending::noManifest || c.ending == Ending::upToDate) {
            EXPECT_TRUE(log.isEmpty()) << c.name;
            EXPECT_EQ(site.nginx().requests().size(), 1) << c.name;
            expectOldApplicationIntact(c.name);
        }
        if (c.ending == Ending::installed) {
            EXPECT_EQ(installedProgram(), "#!/bin/sh\necho new\n") << c.name;
        }
    }
}

TEST_F(UpdateRun, NoSiteMeansNoRequest)
{
    UpdateSetup s = setup();
    // An empty manifest address ends the run with no request.
    s.manifestUrl = QUrl();
    EXPECT_EQ(runUpdate(s).ending, Ending::noManifest);
    // A plain-HTTP site is used only when the environment names it.
    s = setup();
    // The loopback site is plain http, so without siteFromEnvironment it is never fetched; the
    // request list stays empty after both runs.
    s.siteFromEnvironment = false;
    EXPECT_EQ(runUpdate(s).ending, Ending::noManifest);
    EXPECT_TRUE(site.nginx().requests().isEmpty());
}

TEST_F(UpdateRun, ArchiveOverTheLimitIsRefusedAsItArrives)
{
    ZipWriter zip = newRelease();
    // With maxArchiveBytes at 200 * 1024 = 204,800, an archive carrying this 307,200-byte entry
    // must be refused as downloadRejected.
    zip.addFile("Kalendra.app/Contents/Resources/big", QByteArray(300 * 1024, 'b'));
    site.publish(zip.finish(), 6);
    UpdateSetup s = setup();
    s.maxArchiveBytes = 200 * 1024;
    EXPECT_EQ(runUpdate(s).ending, Ending::downloadRejected);
    expectOldApplicationIntact("over the limit");
}

TEST_F(UpdateRun, SignatureCases)
{
    // key is the one a build may carry; otherKey signs the wrong-key case.
    const KeyPair key;
    const KeyPair otherKey;
    const QByteArray archive = newRelease().finish();
    const struct {
        const char *name;
        bool buildHasKey;
        // nullopt leaves the signature key out of the manifest, while an empty QString puts it in
        // with an empty value.
        std::optional<QString> signature;
        Ending ending;
    } cases[] = {
        {"signed, key built in", true, key.sign(archive), Ending::installed},
        {"signed, no key built in", false, key.sign(archive), Ending::installed},
        {"unsigned, no key built in", false, std::nullopt, Ending::installed},
        {"bad signature, no key built in", false, QStringLiteral("bm90IGEgc2lnbmF0dXJl"), Ending::installed},
        {"unsigned, key built in", true, std::nullopt, Ending::downloadRejected},
        {"signed by another key", true, otherKey.sign(archive), Ending::downloadRejected},
        {"signature of other bytes", true, key.sign(archive + "x"), Ending::downloadRejected},
        {"signature not base64", true, QStringLiteral("%%%not base64%%%"), Ending::downloadRejected},
        {"empty signature", true, QString(), Ending::downloadRejected},
    };
    for (const auto &c : cases) {
        writeApp(installed(), identifier, QStringLiteral("5"), "old");
        QJsonObject extra;
        if (c.signature)
            extra.insert(QStringLiteral("signature"), *c.signature);
        site.publish(archive, 6, extra);
        UpdateSetup s = setup();
        // Without a built-in key every case installs, whatever signature the manifest carries;
        // with the key, the signature must verify over the exact archive bytes.
        if (c.buildHasKey)
            s.publicKey = key.publicKey();
        EXPECT_STREQ(endingName(runUpdate(s).ending), endingName(c.ending)) << c.name;
        // Only refused runs are checked for the old app, since an installed run has replaced it.
        if (c.ending != Ending::installed)
            expectOldApplicationIntact(c.name);
    }
}

// Over HTTPS, as from the built-in site: a relative archive comes from the
// same HTTPS folder; a redirect of the archive down to plain HTTP is refused
// before the plain server is asked.
TEST_F(UpdateRun, HttpsSiteNeverRedirectsToPlainHttp)
{
    // Certificate and key go into their own temporary folder, removed when the test ends.
    const QTemporaryDir tls;
    const QString certificate = tls.path() + QStringLiteral("/cert.pem");
    const QString key = tls.path() + QStringLiteral("/key.pem");
    ASSERT_TRUE(makeLoopbackCertificate(certificate, key));
    // The default configuration is saved so the added trust can be undone at the end.
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    trusting.addCaCertificates(certificate);

    // The plain-http address of the same archive on the loopback site, used as the redirect
    // target.
    const QByteArray insecure = site.root().toUtf8() + "velicor/download/Kalendra-next.zip";
    // A second nginx serves the same folder over TLS, with an extra location that answers down.zip
    // with a 302 to the plain address.
    NginxServer https(site.folder(), {certificate, key,
                                      "    location = /velicor/download/down.zip { return 302 " + insecure + "; }\n"});
    ASSERT_TRUE(https.isRunning()) << https.errorText().toStdString();
    // Trusting the self-made certificate through the default configuration lets the run's HTTPS
    // requests verify the loopback server.
    QSslConfiguration::setDefaultConfiguration(trusting);
    const QByteArray archive = newRelease().finish();
    UpdateSetup s = setup();
    s.manifestUrl = QUrl(https.rootUrl() + QStringLiteral("velicor/download/latest.json"));
    // As for the built-in site, plain http is never allowed for the archive.
    s.siteFromEnvironment = false;

    // The manifest names down.zip, which is reachable only through the redirect.
    site.publish(archive, 6, {{QStringLiteral("zip"), QStringLiteral("down.zip")}});
    EXPECT_EQ(runUpdate(s).ending, Ending::downloadRejected);
    // The plain server got no request for the archive, so the redirect was refused before it was
    // followed.
    EXPECT_EQ(site.requestsFor(QStringLiteral("/velicor/download/Kalendra-next.zip")), 0);
    expectOldApplicationIntact("redirect to plain HTTP");

    // With the default relative name, the archive comes over HTTPS from the same folder and
    // installs.
    site.publish(archive, 6);
    EXPECT_EQ(runUpdate(s).ending, Ending::installed);
    EXPECT_EQ(installedProgram(), "#!/bin/sh\necho new\n");
    QSslConfiguration::setDefaultConfiguration(saved);
}

}  // namespace
