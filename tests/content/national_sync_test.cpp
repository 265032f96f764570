// ContentSync of a national calendar's file against a real nginx on loopback.
#include "sync_fixture.h"

#include "content/sync_rules.h"
#include "support/gzip_bytes.h"
#include "support/nginx_server.h"
#include "support/table_case.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using kalendra_test::PrintTo;

// Ireland differs from the general table tomorrow only: it keeps the day of the
// us table's saint, whose painting is p1.jpg (the general day's is gp1.jpg).
QByteArray irelandFile(const QByteArray &id = "ireland")
{
    // Tomorrow is worked out at run time, so the national day always falls among the days the sync
    // gathers paintings for. The id is a parameter so that another calendar's file can be served
    // under Ireland's name.
    const QByteArray tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate).toLatin1();
    return gzipBytes(R"({"id":")" + id + R"(","name":"Ireland","base":"general","lastYear":2050,)"
                     R"("names":{"irish_saint":"Irish Saint"},"days":{")" + tomorrow
                     + R"(":{"s":"ORDINARY_TIME","c":[["saint_3","FEAST"]]}}})");
}

class NationalSync : public SyncFixture {
protected:
    // Site content version 1; SetUp adds Ireland to its calendar.json index before writing it to
    // the site.
    QMap<QString, QByteArray> v1 = SiteFixture::content(1);
    std::unique_ptr<NginxServer> nginx;
    std::unique_ptr<SaintData> store;
    std::unique_ptr<ContentSync> sync;
    const QString nationalName = u"calendars/ireland.json.gz"_s;

    QString site() const { return home.path() + u"/site/velicor/content"_s; }
    QString localCopy() const { return contentFolder() + u'/' + nationalName; }

    void SetUp() override
    {
        SyncFixture::SetUp();
        // The site's calendar.json names Ireland; the shipped one does not.
        QJsonObject calendar = QJsonDocument::fromJson(v1.value(u"calendar.json"_s)).object();
        calendar.insert(u"national"_s, QJsonObject{{u"ireland"_s, u"Ireland"_s}});
        v1[u"calendar.json"_s] = QJsonDocument(calendar).toJson();
        SiteFixture::writeContent(site(), v1);
        // A fixed modification time in the past. Serving again with another time gives the file a
        // new entity tag.
        serve(irelandFile(), QDateTime(QDate(2021, 1, 1), QTime(1, 1), Qt::UTC));
        // gp*.jpg are the general days' paintings and p*.jpg the us table's, as the comment on
        // irelandFile describes.
        for (const char *name : {"p0.jpg", "p1.jpg", "p2.jpg", "gp0.jpg", "gp1.jpg", "gp2.jpg"})
            SiteFixture::writePainting(site(), QString::fromLatin1(name), SiteFixture::painting(2000, name[1]));
        nginx = std::make_unique<NginxServer>(home.path() + u"/site"_s);
        ASSERT_TRUE(nginx->isRunning()) << nginx->errorText().toStdString();
        store = std::make_unique<SaintData>();
        // The sync works on this store, so the name checks after a sync read what the sync
        // installed.
        sync = std::make_unique<ContentSync>(*store, SyncRules::contentBase(nginx->rootUrl()));
    }

    // Puts a national file on the site, dated so that its entity tag changes.
    void serve(const QByteArray &bytes, const QDateTime &time)
    {
        home.write(u"site/velicor/content/"_s + nationalName, bytes);
        QFile served(site() + u'/' + nationalName);
        ASSERT_TRUE(served.open(QIODevice::ReadWrite));
        // The file is opened first because setFileTime acts on an open file.
        served.setFileTime(time, QFileDevice::FileModificationTime);
    }

    QStringList requests() const
    {
        QStringList lines;
        // Each line is taken by value so replace can edit it. Removing the site prefix turns lines
        // into the form "GET calendars/ireland.json.gz 200 -".
        for (QString line : nginx->requests())
            lines.append(line.replace(u" /velicor/content/"_s, u" "_s));
        return lines;
    }
};

TEST_F(NationalSync, NationalFileFetchedAndItsDaysChooseThePaintings)
{
    // The result is true when content changed: true on this first run, false on the conditional
    // rerun and on every refused update.
    EXPECT_EQ(runSync(*sync, u"ireland"_s), true);
    const QStringList lines = requests();
    EXPECT_TRUE(lines.contains(u"GET calendars/ireland.json.gz 200 -"_s)) << lines.join(u'\n').toStdString();
    EXPECT_EQ(read(localCopy()), irelandFile());
    // The stored tag is the server's quoted entity tag.
    EXPECT_TRUE(Settings::etag(nationalName).value_or(QString()).startsWith(u'"'));
    // Today and the day after tomorrow are general days; tomorrow is Ireland's
    // own, so gp1.jpg is first needed three days later.
    EXPECT_EQ(lines.filter(u"img/"_s).join(u'|'),
              u"GET img/gp0.jpg 200 -|GET img/p1.jpg 200 -|GET img/gp2.jpg 200 -|GET img/gp1.jpg 200 -"_s);
    const QDateTime tomorrow = QDate::currentDate().addDays(1).startOfDay();
    EXPECT_EQ(store->dayInfo(tomorrow, u"ireland"_s).fullName, u"Saint 3, version 1"_s);
    EXPECT_EQ(store->name(u"irish_saint"_s), u"Irish Saint"_s);

    // Next time the request is conditional and nothing changes.
    ageFiles(contentFolder() + u"/calendars"_s);
    nginx->forgetRequests();
    EXPECT_EQ(runSync(*sync, u"ireland"_s), false);
    const QStringList again = requests();
    ASSERT_EQ(again.size(), 6) << again.join(u'\n').toStdString();
    // The last of the six requests sends the stored tag and gets 304; the server log writes the
    // tag's quote as \x22.
    EXPECT_TRUE(again.last().startsWith(u"GET calendars/ireland.json.gz 304 \\x22"_s)) << again.last().toStdString();
    EXPECT_EQ(rewrittenFiles(contentFolder() + u"/calendars"_s), QStringList());
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
}

TEST_F(NationalSync, OtherCalendarsFetchNoNationalFile)
{
    // wales is not in the site's index. Like us and general, it makes no request under calendars/,
    // and no calendars folder is created locally.
    for (const QString &calendar : {u"us"_s, u"general"_s, u"wales"_s}) {
        nginx->forgetRequests();
        runSync(*sync, calendar);
        EXPECT_TRUE(requests().filter(u"calendars/"_s).isEmpty()) << calendar.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(contentFolder() + u"/calendars"_s));
}

struct BadNationalCase {
    const char *name;
    QByteArray body;  // empty: the file is gone from the site (404)
};

class NationalSyncRefuses : public NationalSync, public ::testing::WithParamInterface<BadNationalCase> {};

TEST_P(NationalSyncRefuses, KeepsTheGoodCopyAndItsTag)
{
    // The first sync installs the good copy and its tag. The site copy is then removed or replaced
    // under a new date, so its tag no longer matches.
    ASSERT_EQ(runSync(*sync, u"ireland"_s), true);
    const auto tag = Settings::etag(nationalName);
    if (GetParam().body.isEmpty())
        ASSERT_TRUE(QFile::remove(site() + u'/' + nationalName));
    else
        serve(GetParam().body, QDateTime(QDate(2022, 2, 2), QTime(2, 2), Qt::UTC));
    nginx->forgetRequests();

    // The refused update returns false and asks for the file exactly once. The local bytes, the
    // stored tag and the store's names must all stay those of the good copy.
    EXPECT_EQ(runSync(*sync, u"ireland"_s), false);
    const QStringList national = requests().filter(u"calendars/"_s);
    ASSERT_EQ(national.size(), 1);
    EXPECT_TRUE(national[0].startsWith(GetParam().body.isEmpty() ? u"GET calendars/ireland.json.gz 404"_s
                                                                 : u"GET calendars/ireland.json.gz 200"_s))
        << national[0].toStdString();
    EXPECT_EQ(read(localCopy()), irelandFile());
    EXPECT_EQ(Settings::etag(nationalName), tag);
    EXPECT_EQ(store->name(u"irish_saint"_s), u"Irish Saint"_s);
}

// Cases: another calendar's file, uncompressed JSON, HTML after the gzip member, a truncated
// member, a day entry without celebrations, and a file gone from the site.
INSTANTIATE_TEST_SUITE_P(
    Cases, NationalSyncRefuses,
    ::testing::Values(BadNationalCase{"OtherCalendarsFile", irelandFile("wales")},
                      BadNationalCase{"NotGzip", "{\"id\":\"ireland\",\"base\":\"general\",\"days\":{}}"},
                      BadNationalCase{"TrailingData", irelandFile() + "<html>"},
                      BadNationalCase{"CutShort", irelandFile().chopped(4)},
                      BadNationalCase{"BadDayEntry", gzipBytes(R"({"id":"ireland","base":"general","days":{"2024-01-01":{"s":"X"}}})")},
                      BadNationalCase{"Gone", QByteArray()}),
    caseName<BadNationalCase>);

}  // namespace
