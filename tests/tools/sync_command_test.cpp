// `kalendra --sync` end to end: a site assembled by scripts/make-site.sh,
// served by nginx on loopback, synchronised by the built executable.
#include "support/event_loop.h"
#include "support/gzip_bytes.h"
#include "support/nginx_server.h"
#include "support/run_program.h"
#include "support/site_fixture.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

namespace {

// Each test gets a fresh temporary home, a site built by make-site.sh from
// SiteFixture::content(1), and an nginx server serving that site; edited keeps the content so
// tests can compare what sync saved against it.
class SyncCommand : public ::testing::Test {
protected:
    TempHome home;
    // Member initialisers run before SetUp, so edited already holds the content that SetUp writes
    // into the editing folder.
    QMap<QString, QByteArray> edited = SiteFixture::content(1);
    std::unique_ptr<NginxServer> nginx;

    QString contentFolder() const { return home.contentFolder(); }

    void SetUp() override
    {
        ensureCoreApplication();
        const QString editing = home.path() + QStringLiteral("/editing");
        SiteFixture::writeContent(editing, edited);
        // Seven paintings go into the editing folder, but the us calendar asks only for p0 … p2
        // and the general one only for gp0 … gp2; far.jpg is never expected in the picture folder.
        for (const char *name : {"p0.jpg", "p1.jpg", "p2.jpg", "gp0.jpg", "gp1.jpg", "gp2.jpg", "far.jpg"})
            SiteFixture::writePainting(editing, QString::fromLatin1(name), SiteFixture::painting(3000, name[1]));

        QProcess script;
        // make-site.sh gets the painting folder, the site folder to build and the editing folder;
        // the test stops if the script runs longer than 30 s or fails, and shows its standard
        // error.
        script.start(QStringLiteral(KALENDRA_SOURCE_DIR "/scripts/make-site.sh"),
                     {editing + QStringLiteral("/img"), home.path() + QStringLiteral("/site"), editing});
        ASSERT_TRUE(script.waitForFinished(30000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();

        nginx = std::make_unique<NginxServer>(home.path() + QStringLiteral("/site"));
        // Every sync needs the server, so the fixture stops here and shows the server's error
        // text.
        ASSERT_TRUE(nginx->isRunning()) << nginx->errorText().toStdString();
    }

    QStringList environment() const
    {
        // The site address is appended after the home's own variables.
        return home.environment() + QStringList{QStringLiteral("VELICOR_SITE=") + nginx->rootUrl()};
    }

    QStringList paintings() const
    {
        // Only plain files, sorted by name, so the comparisons below are exact lists.
        return QDir(contentFolder() + QStringLiteral("/img")).entryList(QDir::Files, QDir::Name);
    }

    static QByteArray read(const QString &path)
    {
        QFile f(path);
        // A missing file reads as empty, which fails any comparison with non-empty expected bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Runs `kalendra --sync` as the user nobody. The tree stays the test's
    // (root's): nobody may enter every folder of `entered`, and also write in
    // every folder of `writable`.
    ProgramResult syncAsNobody(const QStringList &entered, const QStringList &writable) const
    {
        // open gives the owner rwx and group and others r-x: enough for nobody to enter and list a
        // folder but not to add files to it. shared adds write for group and others.
        const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                          | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
        const auto shared = open | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        ProgramResult result;
        // If any permission change fails, the result is returned untouched and the program never
        // starts.
        for (const QString &dir : entered)
            if (!QFile::setPermissions(dir, open))
                return result;
        for (const QString &dir : writable)
            if (!QFile::setPermissions(dir, shared))
                return result;

        // runuser starts env as nobody, and env sets the five variables the filter keeps before
        // running the executable with --sync.
        QStringList args{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), QStringLiteral("env")};
        args += environment().filter(QRegularExpression(QStringLiteral("^(HOME|XDG_DATA_HOME|XDG_CONFIG_HOME|VELICOR_SITE|PATH)=")));
        args += {QStringLiteral(KALENDRA_EXECUTABLE), QStringLiteral("--sync")};
        QProcess process;
        process.start(QStringLiteral("runuser"), args);
        // After 60 s the result is returned without the run's status or output.
        if (!process.waitForFinished(60000))
            return result;
        result.exitCode = process.exitCode();
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }
};

TEST_F(SyncCommand, FirstRunChangesContentAndTheNextFindsItUnchanged)
{
    ProgramResult r = runKalendra({QStringLiteral("--sync")}, environment());
    ASSERT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Content changed\n");
    // Nothing to report, and no warning from a thread torn down at exit.
    EXPECT_EQ(r.err, QByteArray());
    // Every file the site serves is saved byte for byte.
    for (auto it = edited.cbegin(); it != edited.cend(); ++it)
        EXPECT_EQ(read(contentFolder() + u'/' + it.key()), it.value()) << it.key().toStdString();
    // With no calendar chosen, only the us calendar's paintings are fetched.
    EXPECT_EQ(paintings(), (QStringList{QStringLiteral("p0.jpg"), QStringLiteral("p1.jpg"), QStringLiteral("p2.jpg")}));
    // The stored tag lets the next run ask whether calendar.json has changed.
    EXPECT_TRUE(read(home.configHome() + QStringLiteral("/Velicor/settings.ini")).contains("etag.calendar.json="));

    // forgetRequests clears the server's log, so only the second run's requests are counted.
    nginx->forgetRequests();
    r = runKalendra({QStringLiteral("--sync")}, environment());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Content unchanged\n");
    // Each of the five requests must be answered 304 Not Modified, and no other request may be
    // made.
    EXPECT_EQ(nginx->requests().filter(QStringLiteral(" 304 ")).size(), 5) << nginx->requests().join(u'\n').toStdString();
    EXPECT_EQ(nginx->requests().size(), 5);
}

TEST_F(SyncCommand, CalendarWordOrTheUsersSettingChoosesThePaintings)
{
    // setting is the calendar written into settings.ini, or nullptr for none.
    struct Case { QStringList args; const char *setting; QStringList paintings; };
    const QStringList us{QStringLiteral("p0.jpg"), QStringLiteral("p1.jpg"), QStringLiteral("p2.jpg")};
    const QStringList general{QStringLiteral("gp0.jpg"), QStringLiteral("gp1.jpg"), QStringLiteral("gp2.jpg")};
    // The cases expect a calendar word after --sync to beat the setting and the setting to beat
    // the default us. An unknown word such as "mars" is ignored, which leaves the setting in
    // force.
    const Case cases[] = {
        {{QStringLiteral("--sync")}, nullptr, us},
        {{QStringLiteral("--sync"), QStringLiteral("general")}, nullptr, general},
        {{QStringLiteral("--sync")}, "general", general},
        {{QStringLiteral("--sync"), QStringLiteral("us")}, "general", us},
        {{QStringLiteral("--sync"), QStringLiteral("mars")}, "general", general},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString() + " / " + (c.setting ? c.setting : "no setting"));
        // The data home and settings are removed, so each case starts empty and reports "Content
        // changed".
        QDir(home.dataHome()).removeRecursively();
        QFile::remove(home.configHome() + QStringLiteral("/Velicor/settings.ini"));
        // home.write takes a path relative to the home; "config/Velicor/settings.ini" is the file
        // the fixture reads under configHome.
        if (c.setting)
            home.write(QStringLiteral("config/Velicor/settings.ini"), QByteArray("[General]\ncalendar=") + c.setting + "\n");
        const ProgramResult r = runKalendra(c.args, environment());
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, "Content changed\n");
        EXPECT_EQ(paintings(), c.paintings);
    }
}

TEST_F(SyncCommand, NationalCalendarWordFetchesItsFileToo)
{
    // The site now offers Ireland, whose file is published with the content.
    const QString editing = home.path() + QStringLiteral("/editing");
    // The edited calendar.json is given a "national" object that maps ireland to its name, and is
    // written back into the editing folder.
    QJsonObject index = QJsonDocument::fromJson(edited.value(QStringLiteral("calendar.json"))).object();
    index.insert(QStringLiteral("national"), QJsonObject{{QStringLiteral("ireland"), QStringLiteral("Ireland")}});
    home.write(QStringLiteral("editing/calendar.json"), QJsonDocument(index).toJson());
    // The Ireland file is gzip-compressed JSON whose base is general and which adds no days of its
    // own.
    const QByteArray ireland = gzipBytes(R"({"id":"ireland","name":"Ireland","base":"general","days":{}})");
    home.write(QStringLiteral("editing/calendars/ireland.json.gz"), ireland);
    // The site is rebuilt, because SetUp built it from the unedited content.
    QProcess script;
    script.start(QStringLiteral(KALENDRA_SOURCE_DIR "/scripts/make-site.sh"),
                 {editing + QStringLiteral("/img"), home.path() + QStringLiteral("/site"), editing});
    ASSERT_TRUE(script.waitForFinished(30000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();

    ProgramResult r = runKalendra({QStringLiteral("--sync"), QStringLiteral("ireland")}, environment());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Content changed\n");
    EXPECT_EQ(r.err, QByteArray());
    // The compressed file is saved exactly as served.
    EXPECT_EQ(read(contentFolder() + QStringLiteral("/calendars/ireland.json.gz")), ireland);
    // Ireland's days are the general ones here.
    EXPECT_EQ(paintings(), (QStringList{QStringLiteral("gp0.jpg"), QStringLiteral("gp1.jpg"), QStringLiteral("gp2.jpg")}));
    // A tag is stored under a key containing ireland.json.gz, so the next run can ask for it
    // conditionally too.
    EXPECT_TRUE(read(home.configHome() + QStringLiteral("/Velicor/settings.ini")).contains("ireland.json.gz="));

    nginx->forgetRequests();
    r = runKalendra({QStringLiteral("--sync"), QStringLiteral("ireland")}, environment());
    EXPECT_EQ(r.out, "Content unchanged\n");
    // There are now six requests, one more than a plain sync, and all are answered 304.
    EXPECT_EQ(nginx->requests().filter(QStringLiteral(" 304 ")).size(), 6) << nginx->requests().join(u'\n').toStdString();
    EXPECT_EQ(nginx->requests().size(), 6);
}

// The site comes from VELICOR_SITE, else from the "site" setting; with neither
// (nothing is built in) or an unusable one, the content stays as shipped.
TEST_F(SyncCommand, SiteIsNamedByTheEnvironmentOrTheSettings)
{
    // The message printed whenever no usable site is found; it is the same for all three such
    // cases.
    const QByteArray noSite = "kalendra: no web site is set (VELICOR_SITE, or site= in settings.ini); "
                              "content stays as shipped\n";
    const QString nowhere = QStringLiteral("http://127.0.0.1:9/");  // nothing listens there
    struct Case { const char *label; QString environment; QString setting; QByteArray out; QByteArray err; };
    // The environment's site wins, so a setting that points nowhere is never tried. A blank
    // environment value and a file: address both count as no site.
    const Case cases[] = {
        {"setting only", {}, nginx->rootUrl(), "Content changed\n", {}},
        {"environment over setting", nginx->rootUrl(), nowhere, "Content changed\n", {}},
        {"neither", {}, {}, "Content unchanged\n", noSite},
        {"blank environment, no setting", QStringLiteral("  "), {}, "Content unchanged\n", noSite},
        {"setting not a web address", {}, QStringLiteral("file:///etc/"), "Content unchanged\n", noSite},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QDir(home.dataHome()).removeRecursively();
        QFile::remove(home.configHome() + QStringLiteral("/Velicor/settings.ini"));
        if (!c.setting.isEmpty())
            home.write(QStringLiteral("config/Velicor/settings.ini"), "[General]\nsite=" + c.setting.toUtf8() + "\n");
        // The negative lookahead keeps every entry except VELICOR_SITE, so each case adds its own
        // value or none.
        QStringList env = home.environment().filter(QRegularExpression(QStringLiteral("^(?!VELICOR_SITE=)")));
        // A blank value such as "  " is still appended, since only an empty one is left out.
        if (!c.environment.isEmpty())
            env.append(QStringLiteral("VELICOR_SITE=") + c.environment);
        nginx->forgetRequests();
        const ProgramResult r = runKalendra({QStringLiteral("--sync")}, env);
        // Having no usable site is not an error, so the status stays 0.
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        // When nothing is synchronised, no request reaches the server and the content folder is
        // not even created.
        if (c.out == "Content unchanged\n") {
            EXPECT_TRUE(nginx->requests().isEmpty());
            EXPECT_FALSE(QDir(contentFolder()).exists());
        }
    }
}

// As another user, a content folder that cannot be written: each content file
// that needs saving is logged, the run goes on, the picture folder still gets
// the paintings the (already current) calendar asks for.
TEST_F(SyncCommand, UnwritableContentFolderIsLoggedAndTheRunGoesOn)
{
    // runuser needs root to run the program as another user.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run the program as another user";
    QDir().mkpath(contentFolder() + QStringLiteral("/img"));
    // These two files are written with the edited bytes first, so they are already current and
    // need no saving.
    const QStringList current{QStringLiteral("calendar.json"), QStringLiteral("images.json")};
    for (const QString &name : current)
        home.writeContent(name, edited.value(name));
    // The Velicor config folder must exist beforehand so its permissions can be set.
    QDir().mkpath(home.configHome() + QStringLiteral("/Velicor"));
    // Nobody may write the settings and the picture folder, not the content folder.
    const ProgramResult r = syncAsNobody(
        {home.path(), home.dataHome(), home.dataHome() + QStringLiteral("/Velicor"), contentFolder()},
        {contentFolder() + QStringLiteral("/img"), home.configHome(), home.configHome() + QStringLiteral("/Velicor")});
    const QString err = QString::fromUtf8(r.err);
    EXPECT_EQ(r.exitCode, 0) << err.toStdString();
    EXPECT_EQ(r.out, "Content changed\n") << err.toStdString();
    for (const QString &name : edited.keys()) {
        // A file needs saving only if it was not written beforehand.
        const bool needsSaving = !current.contains(name);
        // Each content file that needed saving is logged with its name, followed by ": " and the
        // reason.
        EXPECT_EQ(err.contains(QStringLiteral("Velicor: could not save ") + name + QStringLiteral(": ")), needsSaving)
            << err.toStdString();
    }
    // Hidden files are listed too, so a left-over temporary file would show; only the two current
    // files may be there.
    EXPECT_EQ(QDir(contentFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name), current);
    // The paintings still land in the writable img folder.
    EXPECT_EQ(paintings(), (QStringList{QStringLiteral("p0.jpg"), QStringLiteral("p1.jpg"), QStringLiteral("p2.jpg")}));
    // Same bytes: only the tag was taken.
    EXPECT_TRUE(read(home.configHome() + QStringLiteral("/Velicor/settings.ini")).contains("etag.calendar.json="));
}

// As another user, a picture folder that cannot be written: every painting
// the coming days need is logged as not saved, and nothing is left in the
// folder, not even a partly written file; the content files are saved.
TEST_F(SyncCommand, UnwritablePictureFolderIsLoggedAndKeepsNoPartialFile)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run the program as another user";
    const QString pictures = contentFolder() + QStringLiteral("/img");
    QDir().mkpath(pictures);
    QDir().mkpath(home.configHome() + QStringLiteral("/Velicor"));
    // The roles are swapped here: the content folder and the config folders are writable, while
    // the picture folder can only be entered.
    const ProgramResult r = syncAsNobody(
        {home.path(), home.dataHome(), home.dataHome() + QStringLiteral("/Velicor"), pictures},
        {contentFolder(), home.configHome(), home.configHome() + QStringLiteral("/Velicor")});
    const QString err = QString::fromUtf8(r.err);
    EXPECT_EQ(r.exitCode, 0) << err.toStdString();
    EXPECT_EQ(r.out, "Content changed\n") << err.toStdString();
    // Each us painting is logged with its path under img.
    for (const char *name : {"p0.jpg", "p1.jpg", "p2.jpg"})
        EXPECT_TRUE(err.contains(QStringLiteral("Velicor: could not save img/") + QLatin1String(name) + QStringLiteral(": ")))
            << name << "\n" << err.toStdString();
    // Hidden and system entries are listed too, so no partly written or temporary file may remain.
    EXPECT_TRUE(QDir(pictures).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
    // The content files are saved in full despite the picture failures.
    for (const QString &name : edited.keys())
        EXPECT_EQ(read(contentFolder() + u'/' + name), edited.value(name)) << name.toStdString();
}

}  // namespace
