#include "render_probes.h"

#include "render/wallpaper_renderer.h"

#include "support/fake_clock.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

namespace {

DayInfo advent()
{
    DayInfo info;
    info.dateKey = QStringLiteral("2024-12-15");
    info.date = QDate(2024, 12, 15).startOfDay();
    info.celebration.id = QStringLiteral("advent_3_sunday");
    info.headline = QStringLiteral("Third Sunday of Advent");
    info.color = LiturgicalColor::rose;
    return info;
}

TEST(WallpaperFileName, ElementsInOrder)
{
    struct Case {
        QSizeF size;
        bool text, right;
        QString stamp;
        bool present;
        const char *expected;
    };
    const Case cases[] = {
        {{2880, 1800}, true, true, QStringLiteral("S"), true, "2024-12-15_2880x1800_tr_v7_S_advent_3_sunday.jpg"},
        {{2880.9, 1800.99}, true, true, QStringLiteral("S"), true, "2024-12-15_2880x1800_tr_v7_S_advent_3_sunday.jpg"},
        {{10, 10}, true, true, QStringLiteral("S"), true, "2024-12-15_10x10_tr_v7_S_advent_3_sunday.jpg"},
        {{2880, 1800}, false, true, QStringLiteral("S"), true, "2024-12-15_2880x1800_nr_v7_S_advent_3_sunday.jpg"},
        {{2880, 1800}, true, false, QStringLiteral("S"), true, "2024-12-15_2880x1800_tl_v7_S_advent_3_sunday.jpg"},
        {{2880, 1800}, true, true, QStringLiteral("T"), true, "2024-12-15_2880x1800_tr_v7_T_advent_3_sunday.jpg"},
        {{2880, 1800}, true, true, QStringLiteral("S"), false, "2024-12-15_2880x1800_tr_v7_S_np_advent_3_sunday.jpg"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WallpaperRenderer::fileName(advent(), c.size, c.text, c.right, c.stamp, c.present),
                  QString::fromLatin1(c.expected));
}

TEST(WallpaperFileName, CelebrationIdCannotLeaveTheFolder)
{
    struct Case {
        QString id;
        QString part;
    };
    const Case cases[] = {
        {QString(70, u'x'), QString(60, u'x')},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("_._.._etc_passwd")},
        {QStringLiteral("a\\b"), QStringLiteral("a_b")},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("a_b")},
        {QStringLiteral(".hidden"), QStringLiteral("_hidden")},
        {QStringLiteral("saint.joseph"), QStringLiteral("saint.joseph")},
    };
    for (const Case &c : cases) {
        DayInfo info = advent();
        info.celebration.id = c.id;
        const QString name = WallpaperRenderer::fileName(info, {800, 600}, true, true, QStringLiteral("S"), true);
        EXPECT_EQ(name, QStringLiteral("2024-12-15_800x600_tr_v7_S_") + c.part + QStringLiteral(".jpg"));
        EXPECT_FALSE(name.contains(u'/'));
    }
}

class WallpaperFiles : public ::testing::Test {
protected:
    TempHome home;
    WallpaperRenderer &renderer = WallpaperRenderer::shared();
    QString painting = home.path() + QStringLiteral("/advent.jpg");
    const QString stamp = QStringLiteral("5a1d7e11");

    DayInfo withPainting() const
    {
        RenderProbes::writeFlatJpeg(painting, {200, 300}, QColor(200, 80, 120));
        DayInfo info = advent();
        info.imageURL = painting;
        return info;
    }
};

TEST_F(WallpaperFiles, WritesOnceAndReusesWhatIsThere)
{
    const DayInfo info = withPainting();
    const auto first = renderer.wallpaperFile(info, {800, 500}, {true, true, 30}, stamp);
    ASSERT_TRUE(first) << first.error->message.toStdString();
    EXPECT_EQ(QFileInfo(*first.path).absolutePath(), QDir(home.dataHome() + QStringLiteral("/Velicor/Wallpapers")).absolutePath());
    EXPECT_EQ(QFileInfo(*first.path).fileName(),
              WallpaperRenderer::fileName(info, {800, 500}, true, true, stamp, true));
    EXPECT_EQ(QImage(*first.path).size(), QSize(800, 500));

    // A file under that name is returned as it is, even a damaged one; a
    // different top inset does not change the name.
    QFile damaged(*first.path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.close();
    const auto again = renderer.wallpaperFile(info, {800, 500}, {true, true, 120}, stamp);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again.path, *first.path);
    EXPECT_EQ(QFileInfo(*again.path).size(), 0);
}

TEST_F(WallpaperFiles, NewNameWhenSideTextStampOrPictureChange)
{
    DayInfo info = withPainting();
    const WallpaperOptions right{true, true, 0};
    const QString base = *renderer.wallpaperFile(info, {640, 400}, right, stamp).path;

    const QString left = *renderer.wallpaperFile(info, {640, 400}, {true, false, 0}, stamp).path;
    EXPECT_TRUE(left.contains(QStringLiteral("_640x400_tl_v7_")));
    EXPECT_EQ(*renderer.wallpaperFile(info, {640, 400}, {true, false, 0}, stamp).path, left);

    const QString noText = *renderer.wallpaperFile(info, {640, 400}, {false, true, 0}, stamp).path;
    EXPECT_TRUE(noText.contains(QStringLiteral("_640x400_nr_v7_")));

    // New content: drawn again under the new stamp.
    const QString newContent = *renderer.wallpaperFile(info, {640, 400}, right, QStringLiteral("0badc0de")).path;
    EXPECT_TRUE(newContent.contains(QStringLiteral("_v7_0badc0de_advent_3_sunday.jpg")));

    QFile::remove(painting);
    const QString missing = *renderer.wallpaperFile(info, {640, 400}, right, stamp).path;
    EXPECT_TRUE(missing.endsWith(QStringLiteral("_np_advent_3_sunday.jpg")));

    const QStringList names = {base, left, noText, newContent, missing};
    for (const QString &name : names) {
        EXPECT_TRUE(QFileInfo::exists(name)) << name.toStdString();
        EXPECT_EQ(names.count(name), 1) << name.toStdString();
    }
}

TEST_F(WallpaperFiles, Errors)
{
    const DayInfo info = withPainting();
    const auto undrawable = renderer.wallpaperFile(info, {std::numeric_limits<double>::infinity(), 500}, {}, stamp);
    ASSERT_FALSE(undrawable);
    EXPECT_EQ(undrawable.error->domain, QStringLiteral("Velicor"));
    EXPECT_EQ(undrawable.error->code, 1);
    EXPECT_EQ(undrawable.error->message, QStringLiteral("Could not draw the wallpaper"));

    // The folder's place is taken by a file: the file system's error comes back.
    QDir(WallpaperRenderer::folder()).removeRecursively();
    home.write(QStringLiteral("data/Velicor/Wallpapers"), "a file");
    const auto unwritable = renderer.wallpaperFile(info, {800, 500}, {}, stamp);
    ASSERT_FALSE(unwritable);
    EXPECT_NE(unwritable.error->domain, QStringLiteral("Velicor"));
    EXPECT_FALSE(unwritable.error->message.isEmpty());
}

// Ages count from the clock's present, not from the machine's: files are dated
// around a fixed instant years away from any real date.
TEST_F(WallpaperFiles, CleanUpRemovesWhatIsOlderThanTheDaysKeptByTheClock)
{
    const QString folder = WallpaperRenderer::folder();
    const QDateTime written(QDate(2031, 3, 1), QTime(12, 0), Qt::UTC);
    struct Entry {
        const char *name;
        double ageDays;  // at `written`
    };
    const Entry entries[] = {{"fresh.jpg", 0.5}, {"two-days.jpg", 2.5}, {"four-days.jpg", 4}, {".hidden-old", 5},
                             {"old-folder", 10}};
    struct Case {
        const char *name;
        double clockDays;  // the clock's present, in days after `written`
        int keepingDays;
        QStringList kept;
    };
    const auto names = [](std::initializer_list<const char *> list) {
        QStringList out;
        for (const char *n : list)
            out.append(QString::fromLatin1(n));
        return out;
    };
    const Case cases[] = {
        {"three days", 0, 3, names({"fresh.jpg", "two-days.jpg"})},
        {"a day later", 1, 3, names({"fresh.jpg"})},
        {"none kept", 0, 0, {}},
        {"clock set back before every file", -20, 0, names({".hidden-old", "four-days.jpg", "fresh.jpg", "old-folder", "two-days.jpg"})},
        {"a week kept", 0, 7, names({".hidden-old", "four-days.jpg", "fresh.jpg", "two-days.jpg"})},
    };
    for (const Case &c : cases) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder + QStringLiteral("/old-folder"));
        for (const Entry &e : entries) {
            const QDateTime modified = written.addSecs(-qint64(e.ageDays * 86400));
            const QString path = folder + u'/' + QLatin1String(e.name);
            if (QFileInfo(path).isDir()) {
                // Qt cannot set a folder's time: the system call can.
                const timespec times[2] = {{time_t(modified.toSecsSinceEpoch()), 0}, {time_t(modified.toSecsSinceEpoch()), 0}};
                ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
                continue;
            }
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
            f.flush();  // a later flush would touch the time again
            ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        const FakeClock clock(written.addSecs(qint64(c.clockDays * 86400)), QTimeZone("Europe/Berlin"));
        renderer.cleanUp(clock, c.keepingDays);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), c.kept)
            << c.name;
    }

    // A missing folder is not an error.
    QDir(folder).removeRecursively();
    renderer.cleanUp(FakeClock(written), 0);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

}  // namespace
