// ContentSync against a real nginx on loopback: entity tags, conditional
// requests, paintings of the coming days and stale paintings.
#include "sync_fixture.h"

#include "content/sync_rules.h"
#include "support/fake_clock.h"
#include "support/nginx_server.h"
#include "support/table_case.h"

#include <memory>

namespace {

using kalendra_test::PrintTo;

class NginxSync : public SyncFixture {
protected:
    QMap<QString, QByteArray> v1 = SiteFixture::content(1);
    std::unique_ptr<NginxServer> nginx;
    std::unique_ptr<SaintData> store;
    std::unique_ptr<ContentSync> sync;

    QString site() const { return home.path() + QStringLiteral("/site/velicor/content"); }

    void SetUp() override
    {
        SyncFixture::SetUp();
        SiteFixture::writeContent(site(), v1);
        for (const char *name : {"p0.jpg", "p1.jpg", "p2.jpg", "far.jpg", "kept.jpg", "gp0.jpg"})
            SiteFixture::writePainting(site(), QString::fromLatin1(name), SiteFixture::painting(2000, name[1]));
        nginx = std::make_unique<NginxServer>(home.path() + QStringLiteral("/site"));
        ASSERT_TRUE(nginx->isRunning()) << nginx->errorText().toStdString();
        store = std::make_unique<SaintData>();
        sync = std::make_unique<ContentSync>(*store, SyncRules::contentBase(nginx->rootUrl()));
    }

    std::optional<bool> run(const QString &calendar = QStringLiteral("us")) { return runSync(*sync, calendar); }

    void firstRun()
    {
        ASSERT_EQ(run(), true);
        ageFiles(contentFolder());
        ageFiles(pictureFolder());
        nginx->forgetRequests();
    }

    // "GET /velicor/content/<path> <status> <If-None-Match or ->" lines, for
    // requests under the content folder.
    QStringList requests() const
    {
        QStringList lines;
        for (QString line : nginx->requests())
            lines.append(line.replace(QStringLiteral(" /velicor/content/"), QStringLiteral(" ")));
        return lines;
    }
    static QStringList contentLines(const QString &statusAndTag)
    {
        QStringList lines;
        for (const QString &name : SaintData::dataFiles())
            lines.append(QStringLiteral("GET ") + name + u' ' + statusAndTag);
        return lines;
    }
};

TEST_F(NginxSync, FirstRunIntoEmptyFolders)
{
    EXPECT_EQ(run(), true);
    // No tags yet: no request is conditional. Paintings in order of first use.
    const QStringList paintingLines{QStringLiteral("GET img/p0.jpg 200 -"), QStringLiteral("GET img/p1.jpg 200 -"),
                                    QStringLiteral("GET img/p2.jpg 200 -")};
    EXPECT_EQ(requests(), contentLines(QStringLiteral("200 -")) + paintingLines);
    for (const QString &name : SaintData::dataFiles()) {
        EXPECT_EQ(read(contentFolder() + u'/' + name), v1.value(name)) << name.toStdString();
        EXPECT_TRUE(Settings::etag(name).value_or(QString()).startsWith(u'"')) << name.toStdString();
    }
    EXPECT_EQ(paintings(), (QStringList{QStringLiteral("p0.jpg"), QStringLiteral("p1.jpg"), QStringLiteral("p2.jpg")}));
    EXPECT_EQ(read(pictureFolder() + QStringLiteral("/p1.jpg")), SiteFixture::painting(2000, '1'));
    // The store was reloaded: it already shows the new content.
    EXPECT_EQ(store->stamp(), SaintData().stamp());
    EXPECT_EQ(store->name(QStringLiteral("saint_2")), QStringLiteral("Saint 2, version 1"));
    EXPECT_FALSE(sync->running());
    expectStoreReads(v1);
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
}

TEST_F(NginxSync, UpToDateRunCostsFiveConditionalRequestsAndNoWrite)
{
    firstRun();
    // A local copy changed behind the store's back shows whether it reloads.
    const QByteArray edited = "{\"saint_2\":{\"text\":\"edited here\"}}";
    home.writeContent(QStringLiteral("art.json"), edited);
    ageFiles(contentFolder());
    const QString stampBefore = store->stamp();
    EXPECT_EQ(run(), false);
    const QStringList lines = requests();
    ASSERT_EQ(lines.size(), 5) << lines.join(u'\n').toStdString();
    for (qsizetype i = 0; i < 5; ++i) {
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("GET ") + SaintData::dataFiles()[i] + QStringLiteral(" 304 \\x22")))
            << lines[i].toStdString();
    }
    EXPECT_EQ(rewrittenFiles(contentFolder()), QStringList());
    EXPECT_EQ(rewrittenFiles(pictureFolder()), QStringList());
    EXPECT_EQ(store->stamp(), stampBefore);  // not reloaded
    QMap<QString, QByteArray> lastGood = v1;
    lastGood[QStringLiteral("art.json")] = edited;
    expectStoreReads(lastGood);
}

TEST_F(NginxSync, SameBytesUnderANewTagUpdateTheTagAndWriteNothing)
{
    firstRun();
    const auto oldTag = Settings::etag(QStringLiteral("calendar.json"));
    // nginx derives the tag from the modification time: same bytes, new tag.
    QFile served(site() + QStringLiteral("/calendar.json"));
    ASSERT_TRUE(served.open(QIODevice::ReadWrite));
    served.setFileTime(QDateTime(QDate(2020, 5, 5), QTime(5, 5), Qt::UTC), QFileDevice::FileModificationTime);
    served.close();

    EXPECT_EQ(run(), false);
    EXPECT_TRUE(requests().value(0).startsWith(QStringLiteral("GET calendar.json 200 \\x22"))) << requests().value(0).toStdString();
    const auto newTag = Settings::etag(QStringLiteral("calendar.json"));
    ASSERT_TRUE(newTag.has_value());
    EXPECT_NE(newTag, oldTag);
    EXPECT_EQ(rewrittenFiles(contentFolder()), QStringList());
    expectStoreReads(v1);
}

TEST_F(NginxSync, ChangedContentReplacesTheCopiesAndReloadsTheStore)
{
    firstRun();
    const QMap<QString, QByteArray> v2 = SiteFixture::content(2);
    SiteFixture::writeContent(site(), v2);
    // nginx's tag is made of the time (in seconds) and the size, both unchanged
    // so far: date the new files as a publisher's copy would be.
    for (const QString &name : SaintData::dataFiles()) {
        QFile served(site() + u'/' + name);
        served.open(QIODevice::ReadWrite);
        served.setFileTime(QDateTime(QDate(2022, 2, 2), QTime(2, 2), Qt::UTC), QFileDevice::FileModificationTime);
    }
    EXPECT_EQ(run(), true);
    EXPECT_EQ(rewrittenFiles(contentFolder()).size(), 5);
    EXPECT_EQ(store->name(QStringLiteral("saint_2")), QStringLiteral("Saint 2, version 2"));
    expectStoreReads(v2);
}

TEST_F(NginxSync, DeletedLocalCopyIsAskedForWithoutItsTag)
{
    firstRun();
    ASSERT_TRUE(QFile::remove(contentFolder() + QStringLiteral("/bios.json")));
    ASSERT_TRUE(Settings::etag(QStringLiteral("bios.json")).has_value());
    EXPECT_EQ(run(), true);
    const QStringList lines = requests();
    EXPECT_TRUE(lines.contains(QStringLiteral("GET bios.json 200 -"))) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral(" 304 ")).size(), 4);
    expectStoreReads(v1);
}

TEST_F(NginxSync, PaintingsOnDiskAreNotAskedForAndStaleFilesAreRemoved)
{
    firstRun();
    for (const char *name : {"stale.jpg", ".partial", "notes.txt"})
        home.write(QStringLiteral("data/Velicor/Content/img/") + QString::fromLatin1(name), "old");
    home.write(QStringLiteral("data/Velicor/Content/img/kept.jpg"), SiteFixture::painting(2000, 'k'));

    EXPECT_EQ(run(), false);
    EXPECT_TRUE(requests().filter(QStringLiteral("img/")).isEmpty()) << requests().join(u'\n').toStdString();
    // kept.jpg is credited, though no coming day shows it.
    EXPECT_EQ(paintings(), (QStringList{QStringLiteral("kept.jpg"), QStringLiteral("p0.jpg"), QStringLiteral("p1.jpg"),
                                        QStringLiteral("p2.jpg")}));
    expectStoreReads(v1);
}

// The coming days are the sync clock's, counted in its zone. The site lists
// days up to today + 20 with "far.jpg" on the last; today is the machine's
// local date, as the site's calendar is built around it.
struct ClockCase {
    const char *name;
    int dayOffset;      // the clock's UTC date, from today
    QTime utcTime;
    const char *zone;
    QStringList requested;  // in order
};

class ClockedSync : public NginxSync, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockedSync, FetchesThePaintingsOfTheClocksComingDays)
{
    const ClockCase &c = GetParam();
    const QDateTime now(QDate::currentDate().addDays(c.dayOffset), c.utcTime, Qt::UTC);
    sync->setClock(std::make_shared<FakeClock>(now, QTimeZone(c.zone)));
    EXPECT_EQ(run(), true);
    QStringList fetched;
    for (const QString &line : requests().filter(QStringLiteral("GET img/")))
        fetched.append(line.section(u' ', 1, 1).mid(4));
    EXPECT_EQ(fetched, c.requested);
    // The calendar covered the clock's today, so it was taken.
    EXPECT_EQ(read(contentFolder() + QStringLiteral("/calendar.json")), v1.value(QStringLiteral("calendar.json")));
}

const QStringList firstThree{QStringLiteral("p0.jpg"), QStringLiteral("p1.jpg"), QStringLiteral("p2.jpg")};

INSTANTIATE_TEST_SUITE_P(
    Clocks, ClockedSync,
    ::testing::Values(
        ClockCase{"Today", 0, QTime(12, 0), "UTC", firstThree},
        ClockCase{"TenDaysOn", 10, QTime(12, 0), "UTC",
                  {QStringLiteral("p1.jpg"), QStringLiteral("p2.jpg"), QStringLiteral("p0.jpg"), QStringLiteral("far.jpg")}},
        // 02:00 UTC seven days on: still the sixth day in Los Angeles (its
        // fortnight ends before day 20), already the seventh in Tokyo.
        ClockCase{"SevenDaysOnInLosAngeles", 7, QTime(2, 0), "America/Los_Angeles",
                  {QStringLiteral("p0.jpg"), QStringLiteral("p1.jpg"), QStringLiteral("p2.jpg")}},
        ClockCase{"SevenDaysOnInTokyo", 7, QTime(2, 0), "Asia/Tokyo",
                  {QStringLiteral("p1.jpg"), QStringLiteral("p2.jpg"), QStringLiteral("p0.jpg"), QStringLiteral("far.jpg")}}),
    caseName<ClockCase>);

TEST_F(NginxSync, NothingIsRemovedWhenNoCreditCanBeRead)
{
    home.write(QStringLiteral("shipped/images.json"), "{ not json");
    shipped[QStringLiteral("images.json")] = "{ not json";
    QFile::remove(site() + QStringLiteral("/images.json"));  // answered 404
    home.write(QStringLiteral("data/Velicor/Content/img/stale.jpg"), "old");

    EXPECT_EQ(run(), true);
    EXPECT_EQ(paintings(), QStringList{QStringLiteral("stale.jpg")});
    QMap<QString, QByteArray> lastGood = v1;
    lastGood[QStringLiteral("images.json")] = "{ not json";
    expectStoreReads(lastGood);
}

TEST_F(NginxSync, PaintingsOfAThousandBytesOrFewerAreRefusedAndAskedForAgain)
{
    SiteFixture::writePainting(site(), QStringLiteral("p1.jpg"), SiteFixture::painting(1000, 'a'));
    SiteFixture::writePainting(site(), QStringLiteral("p2.jpg"), SiteFixture::painting(1001, 'b'));
    EXPECT_EQ(run(), true);
    EXPECT_EQ(paintings(), (QStringList{QStringLiteral("p0.jpg"), QStringLiteral("p2.jpg")}));

    nginx->forgetRequests();
    EXPECT_EQ(run(), false);
    EXPECT_EQ(requests().filter(QStringLiteral("img/")), QStringList{QStringLiteral("GET img/p1.jpg 200 -")});
    EXPECT_EQ(paintings(), (QStringList{QStringLiteral("p0.jpg"), QStringLiteral("p2.jpg")}));
    expectStoreReads(v1);
}

TEST_F(NginxSync, HostileNamesAreNeverRequestedNorWritten)
{
    const QStringList names{QStringLiteral("../escape.jpg"), QStringLiteral(".hidden.jpg"), QStringLiteral(".."),
                            QStringLiteral("."), QString(), QStringLiteral("sub\\x.jpg"), QStringLiteral("sub/x.jpg"),
                            QStringLiteral("/abs.jpg"), QStringLiteral("what?#%41.jpg")};
    const QMap<QString, QByteArray> hostile =
        SiteFixture::content(1, [&](int offset) { return offset >= 0 && offset < names.size() ? names[offset] : QStringLiteral("p0.jpg"); });
    SiteFixture::writeContent(site(), hostile);
    for (const char *path : {"../escape.jpg", ".hidden.jpg", "sub/x.jpg", "sub\\x.jpg", "what?#%41.jpg"})
        SiteFixture::writePainting(site(), QString::fromLatin1(path), SiteFixture::painting(2000, 'h'));

    EXPECT_EQ(run(), true);
    // A safe name with URL characters is asked for as itself, percent-encoded.
    EXPECT_EQ(requests().filter(QStringLiteral("img/")),
              (QStringList{QStringLiteral("GET img/what?#%41.jpg 200 -"), QStringLiteral("GET img/p0.jpg 200 -")}));
    EXPECT_EQ(paintings(), (QStringList{QStringLiteral("p0.jpg"), QStringLiteral("what?#%41.jpg")}));
    // Nothing beside the content files and the picture folder was written.
    QStringList written = QDir(home.dataHome()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(written, QStringList{QStringLiteral("Velicor")});
    written = QDir(contentFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    QStringList expected = SaintData::dataFiles() + QStringList{QStringLiteral("img")};
    expected.sort();
    EXPECT_EQ(written, expected);
    EXPECT_FALSE(QFileInfo::exists(home.dataHome() + QStringLiteral("/Velicor/escape.jpg")));
    expectStoreReads(hostile);
}

// Without a web site a run never starts: the answer still comes, later, as
// "nothing changed", and the content folders stay untouched.
TEST_F(SyncFixture, WithoutAWebsiteNothingChanges)
{
    SaintData localStore;
    ContentSync offline(localStore, QUrl());
    bool answeredAtOnce = false;
    int answers = 0;
    std::optional<bool> changed;
    offline.sync(QStringLiteral("us"), [&](bool c) {
        ++answers;
        changed = c;
    });
    answeredAtOnce = changed.has_value();
    EXPECT_FALSE(offline.running());
    spinUntil([&] { return changed.has_value(); }, 10'000);
    EXPECT_FALSE(answeredAtOnce);
    EXPECT_EQ(changed, false);
    spinUntil([] { return false; }, 100);  // room for a second answer, which must not come
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(QDir(contentFolder()).exists());
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
}

}  // namespace
