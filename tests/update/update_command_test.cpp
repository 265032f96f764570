// `kalendra --update` end to end: copies of the real application folder, one
// installed and one published with a higher build, served by nginx on loopback.
#include "update_fixture.h"

#include "update/signature.h"

#include "support/event_loop.h"
#include "support/fault_server.h"
#include "support/run_program.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

namespace {

using namespace UpdateFixture;

// Goes up two folders from the built executable, out of bin and then Contents, to reach the
// application folder; the result still contains "..", so callers pass it through QDir::cleanPath.
QString realApplication()
{
    return QFileInfo(QStringLiteral(KALENDRA_EXECUTABLE)).absoluteDir().absoluteFilePath(QStringLiteral("../.."));
}

// A run counts as success only when it finishes within 60 seconds, ends normally rather than
// crashing, and exits with 0; a program that cannot start fails the wait and so returns false.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A copy of the real application folder whose Info.plist says `build`.
void copyApplication(const QString &to, int build)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    // cp -a keeps the modes of the real folder, so the copied program stays executable.
    ASSERT_TRUE(run(QStringLiteral("cp"), {QStringLiteral("-a"), QDir::cleanPath(realApplication()), to}));
    const QString plist = to + QStringLiteral("/Contents/Info.plist");
    QString text = QString::fromUtf8(readFile(plist));
    // Group 1 keeps the key and the opening string tag, and only the text up to the next '<' is
    // replaced, so for build 101 the version becomes "<string>101</string>" whatever stood there
    // before, and the rest of the plist is untouched.
    text.replace(QRegularExpression(QStringLiteral("(<key>CFBundleVersion</key>\\s*<string>)[^<]*")),
                 QStringLiteral("\\1%1").arg(build));
    writeFile(plist, text.toUtf8());
}

// The release archive: the real application as build 101, made once.
const QByteArray &release()
{
    // Built once per test process as a function-local static; the temporary folder is removed when
    // the lambda returns, after finish() has already produced the archive bytes.
    static const QByteArray archive = [] {
        QTemporaryDir dir;
        const QString app = dir.path() + QStringLiteral("/Kalendra.app");
        copyApplication(app, 101);
        ZipWriter zip;
        zip.addTree(app, "Kalendra.app");
        return zip.finish();
    }();
    return archive;
}

// Each test gets a fresh temporary home and a running site, and SetUp installs build 100 under
// opt, so every test starts from the same installed copy.
class UpdateCommand : public ::testing::Test {
protected:
    TempHome home;
    Site site;

    void SetUp() override
    {
        ensureCoreApplication();
        ASSERT_TRUE(site.isRunning()) << site.error().toStdString();
        // Other users (the permission cases) must reach the files.
        QFile::setPermissions(home.path(), QFileDevice::Permissions(0x7755));
        copyApplication(installed(), 100);
    }

    QString opt() const { return home.path() + QStringLiteral("/opt"); }
    QString installed() const { return opt() + QStringLiteral("/Kalendra.app"); }
    QString program() const { return installed() + QStringLiteral("/Contents/bin/kalendra"); }
    // Reads Info.plist from disk on every call, so it reflects what an update has just written.
    QString installedPlist() const { return QString::fromUtf8(readFile(installed() + QStringLiteral("/Contents/Info.plist"))); }

    // The site variable is appended after the home environment, so a test can point the program at
    // another server, as the unreachable-site and killed-update cases do.
    QStringList environment(const QString &root) const
    {
        return home.environment() + QStringList{QStringLiteral("VELICOR_SITE=") + root};
    }
    // On a timeout the default ProgramResult is returned without any exit code or output, so the
    // caller's expectations fail rather than hang.
    ProgramResult update(const QString &executable) const
    {
        QProcess process;
        process.setEnvironment(environment(site.root()));
        process.start(executable, {QStringLiteral("--update")});
        ProgramResult r;
        if (!process.waitForFinished(60000))
            return r;
        r.exitCode = process.exitCode();
        r.out = process.readAllStandardOutput();
        r.err = process.readAllStandardError();
        return r;
    }
    // Checks both that Info.plist still says 100 and that opt holds nothing but the application
    // folder, so a refused update must also leave no work folder behind.
    void expectBuild100(const char *why) const
    {
        EXPECT_TRUE(installedPlist().contains(QLatin1String("<string>100</string>"))) << why;
        EXPECT_EQ(entries(opt()), QStringList{QStringLiteral("Kalendra.app")}) << why;
    }
};

TEST_F(UpdateCommand, InstallsANewerBuild)
{
    site.publish(release(), 101);
    const ProgramResult r = update(program());
    EXPECT_EQ(r.out, "Updated to build 101\n") << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(installedPlist().contains(QLatin1String("<string>101</string>")));
    EXPECT_EQ(entries(opt()), QStringList{QStringLiteral("Kalendra.app")});
    // The new build runs, and finds itself current.
    const ProgramResult again = update(program());
    EXPECT_EQ(again.out, "Up to date (build 101)\n") << again.err.toStdString();
    EXPECT_EQ(again.exitCode, 0);
}

// scripts/make-release.sh publishes what the updater installs: a zip with
// modes kept, a manifest with its digest, and the signature of its bytes.
TEST_F(UpdateCommand, ReleaseScriptPublishesWhatTheUpdaterInstalls)
{
    const QString next = home.path() + QStringLiteral("/next/Kalendra.app");
    copyApplication(next, 101);
    const QString key = home.path() + QStringLiteral("/release.pem");
    // A fresh ed25519 key is generated for this test; the first script call signs with it and
    // publishes build 101.
    ASSERT_TRUE(run(QStringLiteral("openssl"), {QStringLiteral("genpkey"), QStringLiteral("-algorithm"),
                                                QStringLiteral("ed25519"), QStringLiteral("-out"), key}));
    const QString script = QStringLiteral(KALENDRA_SOURCE_DIR "/scripts/make-release.sh");
    ASSERT_TRUE(run(script, {QStringLiteral("--app"), next, QStringLiteral("--key"), key, site.folder()}));
    // A build not above the published one is refused.
    EXPECT_FALSE(run(script, {QStringLiteral("--app"), next, site.folder()}));

    const QJsonObject manifest = QJsonDocument::fromJson(readFile(site.downloads() + QStringLiteral("/latest.json"))).object();
    EXPECT_EQ(manifest.value(QStringLiteral("build")).toInt(), 101);
    EXPECT_EQ(manifest.value(QStringLiteral("zip")).toString(), QStringLiteral("Kalendra-101.zip"));
    const QByteArray archive = readFile(site.downloads() + QStringLiteral("/Kalendra-101.zip"));
    EXPECT_EQ(manifest.value(QStringLiteral("sha256")).toString(), sha256Hex(archive));
    QProcess publicKey;
    publicKey.start(QStringLiteral("openssl"), {QStringLiteral("pkey"), QStringLiteral("-in"), key, QStringLiteral("-pubout"),
                                                QStringLiteral("-outform"), QStringLiteral("DER")});
    ASSERT_TRUE(publicKey.waitForFinished(30000));
    // A DER ed25519 public key ends with the 32 raw key bytes, which is the form Signature::verify
    // is given here.
    const QByteArray raw = publicKey.readAllStandardOutput().right(32);
    // The manifest's signature is checked against the exact zip bytes that were published.
    EXPECT_TRUE(Signature::verify(raw, manifest.value(QStringLiteral("signature")).toString().toLatin1(),
                                  reinterpret_cast<const unsigned char *>(archive.constData()), size_t(archive.size())));

    const ProgramResult r = update(program());
    EXPECT_EQ(r.out, "Updated to build 101\n") << r.err.toStdString();
    // The installed program must still be executable after unpacking.
    EXPECT_TRUE(QFileInfo(program()).isExecutable());
}

// The cases run one after another on the same fixture; none of them changes the installed build,
// so each starts from build 100, and expectBuild100 confirms that nothing was left behind.
TEST_F(UpdateCommand, LinesAndStatuses)
{
    const struct {
        const char *name;
        std::function<void(Site &)> publish;
        QByteArray line;
        int status;
    } cases[] = {
        {"same build", [](Site &s) { s.publish(release(), 100); }, "Up to date (build 100)\n", 0},
        {"no manifest", [](Site &s) { QFile::remove(s.downloads() + QStringLiteral("/latest.json")); },
         "Up to date (build 100); no manifest\n", 0},
        {"bad digest", [](Site &s) {
             // The manifest's digest is replaced with the hash of other bytes, so the served zip
             // cannot match it.
             s.publish(release(), 101, {{QStringLiteral("sha256"), sha256Hex("other")}});
         }, "Update refused: Velicor: update download failed its check\n", 1},
        {"lower build inside", [](Site &s) { s.publish(release(), 102); },
         "Update refused: Velicor: update package didn't look right\n", 1},
    };
    for (const auto &c : cases) {
        c.publish(site);
        const ProgramResult r = update(program());
        EXPECT_EQ(r.out, c.line) << c.name << ": " << r.err.toStdString();
        EXPECT_EQ(r.exitCode, c.status) << c.name;
        expectBuild100(c.name);
    }
}

TEST_F(UpdateCommand, UnreachableSiteMeansNoManifest)
{
    QProcess process;
    // A closed loopback port makes the connection fail, and the program reports this like a
    // missing manifest and exits with 0.
    process.setEnvironment(environment(QStringLiteral("http://127.0.0.1:%1/").arg(closedLoopbackPort())));
    process.start(program(), {QStringLiteral("--update")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.readAllStandardOutput(), "Up to date (build 100); no manifest\n");
    EXPECT_EQ(process.exitCode(), 0);
}

TEST_F(UpdateCommand, OffOutsideAnInstalledApplicationFolder)
{
    site.publish(release(), 101);
    // A loose program: the entry in bin/ and the part that runs --update in libexec/kalendra/.
    const QString loose = home.path() + QStringLiteral("/bin/kalendra");
    const QString loosePart = home.path() + QStringLiteral("/libexec/kalendra/kalendra-app");
    QDir().mkpath(QFileInfo(loose).absolutePath());
    QDir().mkpath(QFileInfo(loosePart).absolutePath());
    ASSERT_TRUE(QFile::copy(program(), loose));
    ASSERT_TRUE(QFile::copy(QFileInfo(program()).absolutePath() + QStringLiteral("/../libexec/kalendra/kalendra-app"), loosePart));
    const QString buildTree = home.path() + QStringLiteral("/work/build/Kalendra.app");
    copyApplication(buildTree, 100);
    // One loose program outside any application folder and one application copy inside a folder
    // called build; both must refuse to update.
    QStringList executables{loose, buildTree + QStringLiteral("/Contents/bin/kalendra")};
    // The program under test counts as a build tree only where its folder is
    // called "build" (not, say, "build-sanitize").
    if (QStringLiteral(KALENDRA_EXECUTABLE).contains(QStringLiteral("/build/")))
        executables.prepend(QStringLiteral(KALENDRA_EXECUTABLE));
    for (const QString &executable : executables) {
        const ProgramResult r = update(executable);
        EXPECT_EQ(r.out, "Updates are off in this build\n") << executable.toStdString();
        EXPECT_EQ(r.exitCode, 0);
    }
    // Not a single request reached the site, so "off" means no network access at all, not only no
    // install.
    EXPECT_TRUE(site.nginx().requests().isEmpty());
}

TEST_F(UpdateCommand, PermissionCasesLeaveTheApplicationAsItWas)
{
    site.publish(release(), 101);
    // Runs the installed program as nobody, with HOME and the XDG folders under the test home, and
    // returns its exit code and standard output.
    const auto asNobody = [this] {
        QProcess p;
        p.start(QStringLiteral("runuser"),
                QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), QStringLiteral("env"),
                            QStringLiteral("HOME=") + home.path() + QStringLiteral("/nobody"),
                            QStringLiteral("XDG_DATA_HOME=") + home.path() + QStringLiteral("/nobody/data"),
                            QStringLiteral("XDG_CONFIG_HOME=") + home.path() + QStringLiteral("/nobody/config"),
                            QStringLiteral("VELICOR_SITE=") + site.root(), program(), QStringLiteral("--update")});
        EXPECT_TRUE(p.waitForFinished(60000));
        return std::make_pair(p.exitCode(), p.readAllStandardOutput());
    };
    // A folder the user cannot write: no work folder beside the application.
    auto [status, out] = asNobody();
    EXPECT_EQ(status, 1);
    // On this first run opt still belongs to the test user, so creating the work folder beside the
    // application fails and the message ends with the system error.
    EXPECT_TRUE(out.startsWith("Update refused: Velicor: update failed: cannot create ")) << out.toStdString();
    EXPECT_TRUE(out.endsWith(": Permission denied\n")) << out.toStdString();
    expectBuild100("folder not writable");

    // A folder the user may write, but an application folder owned by another user.
    ASSERT_EQ(chown(QFile::encodeName(opt()).constData(), 65534, 65534), 0);
    // Once opt belongs to uid and gid 65534, the run gets past creating its work folder and fails
    // instead when exchanging the application folder.
    std::tie(status, out) = asNobody();
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(out.startsWith("Update refused: Velicor: update failed: cannot exchange ")) << out.toStdString();
    expectBuild100("application not writable");
}

TEST_F(UpdateCommand, AnImpossibleExchangeReplacesNothing)
{
    // A mount point cannot be renamed: the same refusal as a file system without exchange.
    const QByteArray app = QFile::encodeName(installed());
    // Bind-mounting the folder onto itself needs privileges; where that fails the test is skipped
    // rather than failed.
    if (mount(app.constData(), app.constData(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount here";
    site.publish(release(), 101);
    const ProgramResult r = update(program());
    // The folder is unmounted straight after the run, before any checks, so the mount does not
    // outlive the test.
    umount(app.constData());
    EXPECT_TRUE(r.out.startsWith("Update refused: Velicor: update failed: cannot exchange ")) << r.out.toStdString();
    EXPECT_EQ(r.exitCode, 1);
    expectBuild100("mount point");
}

TEST_F(UpdateCommand, AKilledUpdateLeavesARunnableApplication)
{
    FaultServer server;
    server.route("/velicor/download/latest.json",
                 FaultServer::Reply(200, R"({"build":101,"zip":"K.zip","sha256":")" + QByteArray(64, 'a') + "\"}"));
    server.route("/velicor/download/K.zip", FaultServer::Reply(200, {}, {}, FaultServer::Reply::Body::endless));
    QProcess process;
    process.setEnvironment(environment(server.rootUrl()));
    process.start(program(), {QStringLiteral("--update")});
    // Waits until opt holds a second entry, the work folder, and more than a million bytes have
    // streamed, so the kill lands in the middle of the download.
    ASSERT_TRUE(spinUntil([this, &server] { return entries(opt()).size() == 2 && server.streamedBytes() > 1'000'000; }, 30000));
    // QProcess::kill sends SIGKILL on Unix, so the updater gets no chance to clean up.
    process.kill();
    process.waitForFinished();
    // What is left beside the application is the work folder, recognised by its name prefix.
    EXPECT_TRUE(entries(opt()).value(0).startsWith(QLatin1String(".VelicorUpdate-")));

    // The installed application is whole; its next start clears what was left.
    site.publish(release(), 100);
    // The next run finds the same build, and expectBuild100 then requires that only the
    // application folder remains, so this run must have removed the leftover work folder.
    const ProgramResult r = update(program());
    EXPECT_EQ(r.out, "Up to date (build 100)\n") << r.err.toStdString();
    expectBuild100("after a kill");
}

}  // namespace
