// ContentSync against a fault-injecting server on loopback: what a broken or
// hostile site may send never replaces a good file, fills memory or disk, or
// reaches the settings.
#include "sync_fixture.h"

#include "content/sync_rules.h"
#include "support/fault_server.h"
#include "support/nginx_server.h"

#include <QElapsedTimer>
#include <QSslConfiguration>

#include <chrono>

#include <memory>

namespace {

using Reply = FaultServer::Reply;
// Bytes in one mebibyte, used for the size limits on streamed bodies.
constexpr qint64 mib = 1024 * 1024;

// The fixture serves version 2 of every data file and three paintings from a loopback FaultServer.
// A SaintData store and a ContentSync aimed at that server are built on top. The unique_ptr
// members are destroyed in reverse order, so the sync goes before the store it holds and the
// server goes last.
class FaultSync : public SyncFixture {
protected:
    QMap<QString, QByteArray> v1 = SiteFixture::content(1);
    QMap<QString, QByteArray> v2 = SiteFixture::content(2);
    std::unique_ptr<FaultServer> server;
    std::unique_ptr<SaintData> store;
    std::unique_ptr<ContentSync> sync;

    // The server must exist before the sync, because the sync's content base is built from the
    // server's root URL.
    void SetUp() override
    {
        SyncFixture::SetUp();
        server = std::make_unique<FaultServer>();
        // A port of 0 means the server never started listening, so nothing after it could pass.
        ASSERT_NE(server->port(), 0);
        serveVersion2();
        store = std::make_unique<SaintData>();
        sync = std::make_unique<ContentSync>(*store, SyncRules::contentBase(server->rootUrl()));
    }

    // The path under which the sync asks for a content file; routes are keyed by it.
    static QByteArray path(const QString &name) { return "/velicor/content/" + name.toUtf8(); }

    void serveVersion2()
    {
        // Every data file answers with status 200 and the tag "v2", so a stored "\"v2\"" shows the
        // new copy was taken.
        for (const QString &name : SaintData::dataFiles())
            server->route(path(name), Reply{200, v2.value(name), {{"ETag", "\"v2\""}}});
        // The three paintings are 2000 bytes each, filled with the second character of their name.
        for (const char *name : {"p0.jpg", "p1.jpg", "p2.jpg"})
            server->route(path(QStringLiteral("img/") + QString::fromLatin1(name)), Reply{200, SiteFixture::painting(2000, name[1])});
    }

    // The last good state before each case: version 1 on disk with its tags.
    void seedVersion1()
    {
        // Writing version 1 and giving each file its own tag "v1-<name>" lets a case see exactly
        // which tag survived.
        SiteFixture::writeContent(contentFolder(), v1);
        for (const QString &name : SaintData::dataFiles())
            Settings::setEtag(name, QStringLiteral("\"v1-") + name + u'"');
        // Paintings are removed so that each case's painting list shows only what this run saved.
        QDir(pictureFolder()).removeRecursively();
        // Without the reload the store would still hold whatever the previous case left.
        store->reload();
    }

    // The expected state after a run that refused one file: that file stays at version 1 while all
    // others move to version 2.
    QMap<QString, QByteArray> v2Except(const QString &name) const
    {
        QMap<QString, QByteArray> files = v2;
        files[name] = v1.value(name);
        return files;
    }
};

// Each bad answer for the calendar must leave its version 1 copy and tag in place, while the other
// files still update.
TEST_F(FaultSync, BadContentAnswersLeaveTheLastGoodCopyAndItsTag)
{
    // A loopback port with nothing listening, used as a redirect target that refuses the
    // connection.
    const quint16 refused = closedLoopbackPort();
    struct Case { const char *what; Reply reply; qint64 maxStreamed; };
    // maxStreamed bounds what the server pushed for endless bodies. Reading stops within 8 MiB
    // when the announced length is over 64 MiB, and within 80 MiB when no length is given.
    const Case cases[] = {
        {"invalid JSON", Reply{200, R"({"names":{"a":)", {{"ETag", "\"bad\""}}}, 0},
        {"JSON that is not an object or array", Reply{200, "42", {{"ETag", "\"bad\""}}}, 0},
        {"an HTML error page with status 200", Reply{200, "<html>oops</html>"}, 0},
        {"an empty body", Reply{200, "", {{"ETag", "\"bad\""}}}, 0},
        {"not found", Reply{404, v2.value(QStringLiteral("calendar.json")), {{"ETag", "\"bad\""}}}, 0},
        {"server error", Reply{500, v2.value(QStringLiteral("calendar.json"))}, 0},
        {"not modified", Reply{304, ""}, 0},
        {"a body cut off mid-transfer", Reply{200, v2.value(QStringLiteral("calendar.json")), {{"ETag", "\"bad\""}}, Reply::Body::cutOff}, 0},
        {"an announced length over 64 MiB", Reply{200, {}, {}, Reply::Body::endless, 64 * mib + 1}, 8 * mib},
        {"an endless body without a length", Reply{200, {}, {}, Reply::Body::endless}, 80 * mib},
        {"a redirect to a closed port",
         Reply{302, {}, {{"Location", "http://127.0.0.1:" + QByteArray::number(refused) + "/calendar.json"}}}, 0},
        {"a redirect to a local file", Reply{302, {}, {{"Location", "file:///etc/hostname"}}}, 0},
        {"a redirect loop", Reply{302, {}, {{"Location", "/velicor/content/calendar.json"}}}, 0},
    };
    const QString calendar = QStringLiteral("calendar.json");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Seeding per case means every answer meets the same good starting state.
        seedVersion1();
        server->route(path(calendar), c.reply);
        // Bytes already streamed by earlier cases are subtracted so each case is measured on its
        // own.
        const qint64 streamedBefore = server->streamedBytes();

        // The four good files still arrive: the run goes on past a bad one.
        EXPECT_EQ(runSync(*sync), true);
        EXPECT_EQ(Settings::etag(calendar), QStringLiteral("\"v1-calendar.json\""));
        EXPECT_EQ(Settings::etag(QStringLiteral("images.json")), QStringLiteral("\"v2\""));
        EXPECT_LE(server->streamedBytes() - streamedBefore, c.maxStreamed);
        // Saint names come from the calendar, so version 1's name shows the old calendar is still
        // the one in use.
        EXPECT_EQ(store->name(QStringLiteral("saint_2")), QStringLiteral("Saint 2, version 1"));
        expectStoreReads(v2Except(calendar));
    }
    // The fixture's log must stay empty across all the cases.
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
}

// A bad answer for p1.jpg saves nothing under that name, while p0.jpg and p2.jpg still arrive and
// the run still succeeds.
TEST_F(FaultSync, BadPaintingAnswersSaveNothing)
{
    struct Case { const char *what; Reply reply; qint64 maxStreamed; };
    // A 1000-byte painting is not saved either, although the 2000-byte ones are.
    const Case cases[] = {
        {"server error", Reply{500, SiteFixture::painting(5000, 'e')}, 0},
        {"a body cut off mid-transfer", Reply{200, SiteFixture::painting(5000, 'c'), {}, Reply::Body::cutOff}, 0},
        {"a thousand bytes", Reply{200, SiteFixture::painting(1000, 't')}, 0},
        {"an announced length over 64 MiB", Reply{200, {}, {}, Reply::Body::endless, 200 * mib}, 8 * mib},
        {"an endless body without a length", Reply{200, {}, {}, Reply::Body::endless}, 80 * mib},
        {"a redirect to a local file", Reply{301, {}, {{"Location", "file:///etc/hostname"}}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        seedVersion1();
        server->route("/velicor/content/img/p1.jpg", c.reply);
        const qint64 streamedBefore = server->streamedBytes();
        EXPECT_EQ(runSync(*sync), true);
        EXPECT_LE(server->streamedBytes() - streamedBefore, c.maxStreamed);
        // The list holds only the two good paintings: no partial or error body became p1.jpg.
        EXPECT_EQ(paintings(), (QStringList{QStringLiteral("p0.jpg"), QStringLiteral("p2.jpg")}));
        expectStoreReads(v2);
    }
}

// A tag holding a control character must not be stored, because it would be sent back in a request
// header. The good body is still taken.
TEST_F(FaultSync, EntityTagsWithControlCharactersAreNeitherKeptNorSent)
{
    const QString calendar = QStringLiteral("calendar.json");
    // nullopt means no tag is stored for the calendar after the run.
    struct Case { QByteArray sent; std::optional<QString> stored; };
    const Case cases[] = {
        {"\"a\x01b\"", std::nullopt},
        {"\"a\x1b[2J\"", std::nullopt},
        {"\"a\tb\"", std::nullopt},
        {"\"a\x7f\"", std::nullopt},
        // A folded header line arrives unfolded, as one space.
        {"\"a\r\n b\"", QStringLiteral("\"a b\"")},
    };
    for (const Case &c : cases) {
        // The trace is hex because the tags themselves hold control characters.
        SCOPED_TRACE(c.sent.toHex().constData());
        seedVersion1();
        server->route(path(calendar), Reply{200, v2.value(calendar), {{"ETag", c.sent}}});
        EXPECT_EQ(runSync(*sync), true);
        // The good body is kept; a tag that cannot travel back is not.
        EXPECT_EQ(Settings::etag(calendar), c.stored);
        expectStoreReads(v2);
    }

    // A tag that reached the settings file by other means is not sent either.
    seedVersion1();
    // A tag holding CR LF written straight into the settings, as if placed there from outside the
    // sync.
    Settings::setEtag(calendar, QStringLiteral("\"x\r\nInjected: yes\""));
    server->route(path(calendar), Reply{200, v2.value(calendar), {{"ETag", "\"v2\""}}});
    const qsizetype before = server->requests().size();
    EXPECT_EQ(runSync(*sync), true);
    // The calendar is the first request of this run; that request must carry neither the stored
    // tag nor a header split out of it.
    const FaultServer::Request first = server->requests().value(before);
    EXPECT_EQ(first.path, path(calendar));
    EXPECT_FALSE(first.headers.contains("if-none-match"));
    EXPECT_FALSE(first.headers.contains("injected"));
    // The run's own clean tag replaces the bad one.
    EXPECT_EQ(Settings::etag(calendar), QStringLiteral("\"v2\""));
}

// A relative redirect on the same server is followed, and the tag from the final answer is the one
// stored.
TEST_F(FaultSync, RedirectsWithinTheSameSchemeAreFollowed)
{
    seedVersion1();
    const QString calendar = QStringLiteral("calendar.json");
    server->route(path(calendar), Reply{301, {}, {{"Location", "/moved/calendar.json"}}});
    server->route("/moved/calendar.json", Reply{200, v2.value(calendar), {{"ETag", "\"moved\""}}});
    EXPECT_EQ(runSync(*sync), true);
    EXPECT_EQ(Settings::etag(calendar), QStringLiteral("\"moved\""));
    expectStoreReads(v2);
}

TEST_F(FaultSync, NoServerAtAllChangesNothing)
{
    seedVersion1();
    // Nothing listens on this port, so every request fails and the run reports false.
    ContentSync offline(*store, SyncRules::contentBase(QStringLiteral("http://127.0.0.1:%1/").arg(closedLoopbackPort())));
    EXPECT_EQ(runSync(offline), false);
    // The version 1 tag, the empty picture folder and the store reading version 1 show that the
    // failed run changed nothing.
    EXPECT_EQ(Settings::etag(QStringLiteral("bios.json")), QStringLiteral("\"v1-bios.json\""));
    EXPECT_EQ(paintings(), QStringList());
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
    expectStoreReads(v1);
}

TEST_F(FaultSync, ASecondSyncWhileOneRunsIsIgnored)
{
    seedVersion1();
    const QString calendar = QStringLiteral("calendar.json");
    // The calendar answer is held back, so the first run is still going when the second call
    // comes.
    server->route(path(calendar), Reply{200, v2.value(calendar), {{"ETag", "\"v2\""}}, Reply::Body::whole, -1, 1500});
    int firstCalls = 0, secondCalls = 0;
    sync->sync(QStringLiteral("us"), [&](bool) { ++firstCalls; });
    EXPECT_TRUE(sync->running());
    // The call made while a run is going must never invoke its callback.
    sync->sync(QStringLiteral("general"), [&](bool) { ++secondCalls; });
    ASSERT_TRUE(spinUntil([&] { return firstCalls > 0; }, 60'000));
    // A further half second gives any late callback from the ignored call time to show up.
    spinUntil([] { return false; }, 500);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_FALSE(sync->running());
    // One request for the calendar shows the second call started no fetch of its own.
    EXPECT_EQ(server->requestedPaths().count(path(calendar)), 1);
    // Only the first run's calendar chose the paintings.
    EXPECT_EQ(paintings(), (QStringList{QStringLiteral("p0.jpg"), QStringLiteral("p1.jpg"), QStringLiteral("p2.jpg")}));
    expectStoreReads(v2);

    // The next call after the end starts a run again.
    EXPECT_EQ(runSync(*sync), false);
}

// What today's calendar entry reads, in the store the sync reloads.
QString todaysName(const SaintData &store)
{
    // Looks up the current date in the "us" calendar of the reloaded store.
    return store.dayInfo(QDateTime::currentDateTime(), QStringLiteral("us")).fullName;
}

QByteArray todayKey()
{
    // The calendar key for today, in the yyyy-MM-dd form the calendars use.
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
}

TEST_F(FaultSync, ContentTheProgramCannotUseNeverReplacesTheLastGoodCopy)
{
    // Renaming "general" leaves a calendar that was held before missing from the download.
    QByteArray onlyUs = v2.value(QStringLiteral("calendar.json"));
    onlyUs.replace("\"general\"", "\"elsewhere\"");
    QByteArray notToday = v2.value(QStringLiteral("calendar.json"));
    // Moving today's entry to a past date leaves no calendar covering today.
    notToday.replace("\"" + todayKey() + "\"", "\"1999-01-01\"");
    const QByteArray sources = v2.value(QStringLiteral("sources.tsv"));
    struct Case { QString file; Reply reply; const char *what; };
    QList<Case> cases;
    // An empty object and an empty array are tried for every data file, since neither is usable
    // for any table.
    for (const QString &name : SaintData::dataFiles()) {
        cases.append({name, Reply{200, "{}", {{"ETag", "\"bad\""}}}, "an empty object"});
        cases.append({name, Reply{200, "[]", {{"ETag", "\"bad\""}}}, "an empty array"});
    }
    const auto named = [](const char *name) { return QString::fromLatin1(name); };
    // The sources cases include a Content-Length of half the body and a file missing its last six
    // bytes, both of which leave sources.tsv incomplete.
    cases += {
        {named("calendar.json"), Reply{200, onlyUs, {{"ETag", "\"bad\""}}}, "a calendar gone missing"},
        {named("calendar.json"), Reply{200, notToday, {{"ETag", "\"bad\""}}}, "a calendar that no longer covers today"},
        {named("images.json"), Reply{200, R"({"saint_2":{"file":"p0.jpg"},"saint_3":7})"}, "a credit that is not an object"},
        {named("bios.json"), Reply{200, R"({"saint_2":{"years":1900}})"}, "a number among the texts"},
        {named("sources.tsv"), Reply{200, "<!DOCTYPE html>\n<html><body>Service unavailable</body></html>\n"}, "an HTML page"},
        {named("sources.tsv"), Reply{200, sources, {}, Reply::Body::whole, sources.size() / 2}, "a Content-Length that lied"},
        {named("sources.tsv"), Reply{200, sources.left(sources.size() - 6)}, "a file published cut short"},
        {named("sources.tsv"), Reply{200, "saint_2 Saint Two\n"}, "a line without a tab"},
    };
    for (const Case &c : cases) {
        const QString &file = c.file;
        SCOPED_TRACE(file.toStdString() + ": " + c.what);
        seedVersion1();
        // Routes are reset because the previous case rerouted one file.
        serveVersion2();
        server->route(path(file), c.reply);

        EXPECT_EQ(runSync(*sync), true);
        // The refused file keeps its version 1 tag, so the next run asks for it again rather than
        // being told it is unchanged.
        EXPECT_EQ(Settings::etag(file), QStringLiteral("\"v1-") + file + u'"');
        expectStoreReads(v2Except(file));
        // Today is still a real day, not the fallback day.
        EXPECT_TRUE(todaysName(*store).startsWith(QStringLiteral("Saint 2, version "))) << todaysName(*store).toStdString();
    }
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
}

TEST_F(FaultSync, ACalendarKeptIsOneTheStoreReads)
{
    // QJsonDocument reads an escape of a byte of 0x80 or more as that
    // character; the store's own reader must agree, or the sync keeps a
    // calendar that every day then ignores.
    seedVersion1();
    QByteArray calendar = v2.value(QStringLiteral("calendar.json"));
    // Appends an escape of a high byte to saint 2's name in the version 2 calendar.
    calendar.replace("Saint 2, version 2", "Saint 2, version 2 \\\xC3");
    server->route(path(QStringLiteral("calendar.json")), Reply{200, calendar, {{"ETag", "\"v2\""}}});
    EXPECT_EQ(runSync(*sync), true);
    QMap<QString, QByteArray> expected = v2;
    expected[QStringLiteral("calendar.json")] = calendar;
    expectStoreReads(expected);
    // The saint's name and today's entry both carry the same character Qt's parser gives, showing
    // the store read the new calendar.
    EXPECT_EQ(store->name(QStringLiteral("saint_2")), QStringLiteral("Saint 2, version 2 \u00c3"));
    EXPECT_EQ(todaysName(*store), QStringLiteral("Saint 2, version 2 \u00c3"));
}

TEST_F(FaultSync, ALocalCopyTheStoreCannotUseIsFetchedAgainInFull)
{
    // Left by an earlier version, which kept any JSON object.
    seedVersion1();
    const QString calendar = QStringLiteral("calendar.json");
    // A local calendar of "{}" is one the store cannot use, even though it is a JSON object.
    home.writeContent(calendar, "{}");
    store->reload();
    const qsizetype before = server->requests().size();
    EXPECT_EQ(runSync(*sync), true);
    const FaultServer::Request first = server->requests().value(before);
    EXPECT_EQ(first.path, path(calendar));
    // The unusable copy's tag is not sent, so the server answers with the whole file instead of
    // "not modified".
    EXPECT_FALSE(first.headers.contains("if-none-match"));
    // The other copies are good: their tags went out.
    EXPECT_TRUE(server->requests().value(before + 1).headers.contains("if-none-match"));
    expectStoreReads(v2);
}

// The first two deadlines, one second each, stop a request whose body trickles in and one whose
// server stays silent. The third bounds the whole run.
TEST_F(FaultSync, SlowAndSilentServersCannotHoldARunBeyondItsDeadlines)
{
    const QString calendar = QStringLiteral("calendar.json"), images = QStringLiteral("images.json");
    sync->setDeadlines({std::chrono::milliseconds(1000), std::chrono::milliseconds(1000), std::chrono::seconds(60)});
    seedVersion1();
    // A byte every 50 ms is never idle for long, and would take minutes.
    server->route(path(calendar), Reply::trickling(v2.value(calendar), 50));
    // The images answer is held back ten minutes, far past any request deadline.
    server->route(path(images), Reply{200, v2.value(images), {}, Reply::Body::whole, -1, 10 * 60'000});
    // p1.jpg also trickles, so a painting request is cut short too.
    server->route("/velicor/content/img/p1.jpg", Reply::trickling(SiteFixture::painting(5000, '1'), 50));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(runSync(*sync), true);
    // Three requests of one second each, with room to spare on a busy machine.
    EXPECT_LT(clock.elapsed(), 30'000);
    EXPECT_EQ(Settings::etag(calendar), QStringLiteral("\"v1-calendar.json\""));
    EXPECT_EQ(Settings::etag(images), QStringLiteral("\"v1-images.json\""));
    QMap<QString, QByteArray> lastGood = v2;
    lastGood[calendar] = v1.value(calendar);
    lastGood[images] = v1.value(images);
    expectStoreReads(lastGood);
    // The part of the painting that came is not saved.
    EXPECT_EQ(paintings(), (QStringList{QStringLiteral("p0.jpg"), QStringLiteral("p2.jpg")}));

    // The whole run has a deadline too: once it has passed, no request starts.
    sync->setDeadlines({std::chrono::seconds(60), std::chrono::seconds(60), std::chrono::milliseconds(1500)});
    seedVersion1();
    for (const QString &name : SaintData::dataFiles())
        server->route(path(name), Reply::trickling(v2.value(name), 50));
    const qsizetype before = server->requests().size();
    clock.restart();
    EXPECT_EQ(runSync(*sync), false);
    EXPECT_LT(clock.elapsed(), 30'000);
    // Exactly one request went out; it ran past the run deadline, and no further request was
    // started.
    EXPECT_EQ(server->requests().size() - before, 1);
    expectStoreReads(v1);
    // Nothing from the cut-off run was saved, and no painting request was made.
    EXPECT_EQ(paintings(), QStringList());
}

// Paintings are deleted only when a usable images table stops naming them. A refused table keeps
// every painting, and a file no credit names is removed either way.
TEST_F(FaultSync, PaintingsGoOnlyWhenAUsableImagesTableDropsThem)
{
    const QString images = QStringLiteral("images.json");
    const auto seedPaintings = [&] {
        seedVersion1();
        // kept.jpg stands beside the three served paintings, so a deletion caused by the new table
        // can be seen.
        for (const char *name : {"p0.jpg", "p1.jpg", "p2.jpg", "kept.jpg"})
            SiteFixture::writePainting(contentFolder(), QString::fromLatin1(name), SiteFixture::painting(2000, name[1]));
        // stray.jpg is plain text, not a painting, and no credit names it.
        SiteFixture::writePainting(contentFolder(), QStringLiteral("stray.jpg"), "no credit names it");
    };
    const QStringList everyPainting{QStringLiteral("kept.jpg"), QStringLiteral("p0.jpg"), QStringLiteral("p1.jpg"),
                                    QStringLiteral("p2.jpg")};
    // Tables the program cannot use change nothing; stray files still go.
    for (const QByteArray &body : {QByteArray("{}"), QByteArray("[]"), QByteArray(R"({"x":{"file":"p0.jpg"},"y":2})")}) {
        SCOPED_TRACE(body.constData());
        seedPaintings();
        server->route(path(images), Reply{200, body, {{"ETag", "\"bad\""}}});
        EXPECT_EQ(runSync(*sync), true);
        // All four paintings remain and stray.jpg is gone.
        EXPECT_EQ(paintings(), everyPainting);
        expectStoreReads(v2Except(images));
    }

    // A usable table that credits one painting: the others it no longer names go.
    seedPaintings();
    // The table credits only p0.jpg, so p1.jpg, p2.jpg and kept.jpg are all deleted.
    const QByteArray one = R"({"saint_2":{"file":"p0.jpg"}})";
    server->route(path(images), Reply{200, one, {{"ETag", "\"one\""}}});
    EXPECT_EQ(runSync(*sync), true);
    EXPECT_EQ(paintings(), QStringList{QStringLiteral("p0.jpg")});
    QMap<QString, QByteArray> lastGood = v2;
    lastGood[images] = one;
    expectStoreReads(lastGood);
}

}  // namespace

namespace {

// Over HTTPS (nginx with a certificate the test trusts), a redirect may lead to
// another HTTPS address but never down to plain HTTP.
class HttpsSync : public FaultSync {
protected:
    // The HTTPS server that replaces FaultServer as the sync's content base; FaultServer stays up
    // as the plain-HTTP target.
    std::unique_ptr<NginxServer> nginx;
    // Taken when the fixture is built, before SetUp changes the process-wide default, so TearDown
    // can restore it.
    QSslConfiguration savedTls = QSslConfiguration::defaultConfiguration();

    void SetUp() override
    {
        FaultSync::SetUp();
        const QString certificate = home.path() + QStringLiteral("/tls/cert.pem");
        const QString key = home.path() + QStringLiteral("/tls/key.pem");
        QDir().mkpath(home.path() + QStringLiteral("/tls"));
        // A certificate for the loopback address is made and added as a trusted CA to the default
        // TLS configuration, so the sync accepts nginx.
        ASSERT_TRUE(makeLoopbackCertificate(certificate, key));
        QSslConfiguration trusting = savedTls;
        trusting.addCaCertificates(certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);

        const QString site = home.path() + QStringLiteral("/site/velicor/content");
        // The same version 2 files go under both the content path and /moved, so either redirect
        // target holds a good copy.
        SiteFixture::writeContent(site, v2);
        SiteFixture::writeContent(home.path() + QStringLiteral("/site/moved"), v2);
        // A plain-HTTP address on FaultServer, which would answer the calendar with a good file.
        const QByteArray insecure = server->rootUrl().toUtf8() + "velicor/content/calendar.json";
        // The calendar redirects down to plain HTTP, while images.json redirects to another path
        // on the same HTTPS server.
        NginxServer::Options options{certificate, key,
                                     "    location = /velicor/content/calendar.json { return 302 " + insecure + "; }\n"
                                     "    location = /velicor/content/images.json { return 302 /moved/images.json; }\n"};
        nginx = std::make_unique<NginxServer>(home.path() + QStringLiteral("/site"), options);
        ASSERT_TRUE(nginx->isRunning()) << nginx->errorText().toStdString();
        // The sync is rebuilt against nginx, replacing the one aimed at FaultServer.
        sync = std::make_unique<ContentSync>(*store, SyncRules::contentBase(nginx->rootUrl()));
    }
    void TearDown() override
    {
        // The default TLS configuration is restored before the base teardown, so later tests do
        // not inherit the extra trusted CA.
        QSslConfiguration::setDefaultConfiguration(savedTls);
        FaultSync::TearDown();
    }
};

TEST_F(HttpsSync, RedirectsNeverLeadFromHttpsToPlainHttp)
{
    // Starts from the version 1 copies, so the calendar tag shows whether the redirect to plain
    // HTTP was followed.
    seedVersion1();
    const qsizetype before = server->requests().size();
    EXPECT_EQ(runSync(*sync), true);
    // The plain-HTTP server (which would have answered a good file) was never asked.
    EXPECT_EQ(server->requests().size(), before);
    EXPECT_EQ(Settings::etag(QStringLiteral("calendar.json")), QStringLiteral("\"v1-calendar.json\""));
    // The redirect to another HTTPS address was followed.
    EXPECT_EQ(nginx->requests().filter(QStringLiteral("GET /moved/images.json 200 ")).size(), 1)
        << nginx->requests().join(u'\n').toStdString();
    // Every file but the calendar updated, images.json included through its redirect.
    expectStoreReads(v2Except(QStringLiteral("calendar.json")));
}

}  // namespace
