/*
 * Checks the kalendra render command from two sides: RenderOptions::read is called directly on
 * argument lists, and the built program is run through runKalendra in a temporary home filled with
 * fixture content. The RenderCommand fixture writes a small calendar, one image record and a flat
 * green painting before each test, and strips every display variable from the child's environment.
 * It also deletes the output before each run, so a file found afterwards can only come from that
 * run. The tests then check the exit status, the single report line on standard output, the error
 * text and the pixels of the written JPEG or PNG.
 */
#include "support/run_program.h"
#include "support/temp_home.h"

#include "tools/render_options.h"
#include "support/hostile_images.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <sys/stat.h>

namespace {

// The cases pin down how the words after key and output are read. A lone number changes nothing.
// With two or more words, each of the first two that reads as a plain decimal replaces the default
// width or height. So "general 1920" keeps width 2560 and sets height 1920. " 800" with its
// leading space and the hex "0x10" are not numbers, "1e3" is 1000, and "-5 0" is taken as given,
// with no lower bound at this stage.
TEST(RenderOptions, TrailingOptionsAreReadAsTheCommandSays)
{
    struct Case {
        QStringList trailing;
        QSizeF size;
        const char *calendar;
        bool showText;
    };
    // Builds a QStringList from Latin-1 literals so each case can be written as one brace list.
    const auto list = [](std::initializer_list<const char *> words) {
        QStringList l;
        for (const char *w : words)
            l.append(QString::fromLatin1(w));
        return l;
    };
    const Case cases[] = {
        {{}, {2560, 1664}, "us", true},
        {list({"1920", "1080", "general", "notext"}), {1920, 1080}, "general", false},
        {list({"general", "1920"}), {2560, 1920}, "general", true},
        {list({"1920"}), {2560, 1664}, "us", true},
        {list({"general", "us"}), {2560, 1664}, "general", true},
        {list({"us", "general", "notext"}), {2560, 1664}, "us", false},
        {list({"1e3", "0x10", "frobnicate"}), {1000, 1664}, "us", true},
        {list({" 800", "600"}), {2560, 600}, "us", true},
        {list({"-5", "0"}), {-5, 0}, "us", true},
    };
    for (const Case &c : cases) {
        // The second argument of read is the position of "--render"; key and output are the two
        // words after it, and everything later is trailing.
        const QStringList args = QStringList{QStringLiteral("kalendra"), QStringLiteral("--render"),
                                             QStringLiteral("2024-01-01"), QStringLiteral("out.jpg")} + c.trailing;
        const RenderOptions o = RenderOptions::read(args, 1);
        // The trailing words joined by spaces label each failure; the empty case gives an empty
        // label.
        const std::string label = c.trailing.join(u' ').toStdString();
        EXPECT_EQ(o.key, QStringLiteral("2024-01-01"));
        EXPECT_EQ(o.output, QStringLiteral("out.jpg"));
        EXPECT_EQ(o.pixelSize, c.size) << label;
        EXPECT_EQ(o.calendar, QString::fromLatin1(c.calendar)) << label;
        EXPECT_EQ(o.showText, c.showText) << label;
        // No case in the table says "online", so useDownloaded must stay false for all of them.
        EXPECT_FALSE(o.useDownloaded) << label;
    }
    // "online" counts anywhere, even before the flag; infinity is read as a number.
    const RenderOptions online = RenderOptions::read(
        {QStringLiteral("online"), QStringLiteral("--render"), QStringLiteral("k"), QStringLiteral("o"),
         QStringLiteral("inf"), QStringLiteral("10")}, 1);
    EXPECT_TRUE(online.useDownloaded);
    // Only the width is checked; "10" is the height in this list.
    EXPECT_TRUE(std::isinf(online.pixelSize.width()));
}

// The third argument of read lists the calendar ids the content offers. The cases expect the first
// trailing word found in that list to win, matched case-sensitively, and any word not in it to
// leave the default "us".
TEST(RenderOptions, CalendarWordIsTheFirstIdOfAKnownCalendar)
{
    const QStringList known{QStringLiteral("general"), QStringLiteral("us"), QStringLiteral("ireland"),
                            QStringLiteral("new-zealand")};
    struct Case {
        QStringList trailing;
        const char *calendar;
    };
    const Case cases[] = {
        {{QStringLiteral("ireland")}, "ireland"},
        {{QStringLiteral("1920"), QStringLiteral("1080"), QStringLiteral("new-zealand"), QStringLiteral("notext")},
         "new-zealand"},
        {{QStringLiteral("ireland"), QStringLiteral("general")}, "ireland"},
        {{QStringLiteral("general"), QStringLiteral("ireland")}, "general"},
        // Words the content does not know as calendars are ignored, as any other word.
        {{QStringLiteral("narnia"), QStringLiteral("online")}, "us"},
        {{QStringLiteral("Ireland")}, "us"},
    };
    for (const Case &c : cases) {
        const QStringList args = QStringList{QStringLiteral("--render"), QStringLiteral("2024-03-17"),
                                             QStringLiteral("out.jpg")} + c.trailing;
        // Index 0 here, because these argument lists start at the flag itself, with no program
        // name before it.
        EXPECT_EQ(RenderOptions::read(args, 0, known).calendar, QString::fromLatin1(c.calendar))
            << c.trailing.join(u' ').toStdString();
    }
    // Without the list only the two tables' words count.
    EXPECT_EQ(RenderOptions::read({QStringLiteral("--render"), QStringLiteral("k"), QStringLiteral("o"),
                                   QStringLiteral("ireland")}, 0).calendar,
              QStringLiteral("us"));
}

// Fixture content with one painted day and one without a painting.
const QByteArray calendar = R"({"names":{
    "stephen":"Saint Stephen, Test Fixture Martyr",
    "joseph":"Saint Joseph, Spouse of the Blessed Virgin Mary"},
  "calendars":{"us":{
    "2023-12-26":{"s":"CHRISTMAS_TIME","c":[["stephen","FEAST"]]},
    "2024-03-19":{"s":"LENT","c":[["joseph","SOLEMNITY"]]}},
   "general":{"2023-12-26":{"s":"CHRISTMAS_TIME","c":[["joseph","SOLEMNITY"]]}}},
  "lastYear":2024})";
// Only stephen has a painting, so the us day of 2023-12-26 reports stephen.jpg, while the general
// day, whose celebration is joseph, reports "image: none".
const QByteArray images = R"({"stephen":{"artist":"Giotto","license":"Public domain","file":"stephen.jpg"}})";

class RenderCommand : public ::testing::Test {
protected:
    TempHome home;
    // Members are initialised in declaration order, so home exists before its path is read here;
    // the output sits inside the temporary home.
    QString output = home.path() + QStringLiteral("/out.jpg");

    // bios.json and art.json hold empty objects and sources.tsv is empty, so only calendar.json
    // and images.json carry data. The 300 × 400 painting is a flat green, which lets tests find it
    // by the green channel alone.
    void SetUp() override
    {
        home.writeContent(QStringLiteral("calendar.json"), calendar);
        home.writeContent(QStringLiteral("images.json"), images);
        home.writeContent(QStringLiteral("bios.json"), "{}");
        home.writeContent(QStringLiteral("art.json"), "{}");
        home.writeContent(QStringLiteral("sources.tsv"), "");
        QImage painting(300, 400, QImage::Format_RGB32);
        painting.fill(QColor(30, 200, 60));
        // The img folder is made first, because QImage::save does not create missing folders.
        QDir().mkpath(home.contentFolder() + QStringLiteral("/img"));
        painting.save(home.contentFolder() + QStringLiteral("/img/stephen.jpg"), "JPEG");
    }

    // A bare machine: no display of any kind, no platform chosen.
    QStringList bareEnvironment() const
    {
        QStringList env;
        for (const QString &entry : home.environment())
            if (!entry.startsWith(QStringLiteral("DISPLAY=")) && !entry.startsWith(QStringLiteral("WAYLAND_DISPLAY=")) &&
                !entry.startsWith(QStringLiteral("QT_QPA_PLATFORM=")))
                env.append(entry);
        // TZ=UTC gives the child a fixed time zone, whatever the machine's own is.
        env.append(QStringLiteral("TZ=UTC"));
        return env;
    }

    ProgramResult run(const QStringList &trailing)
    {
        // Removing the old output first means any file found afterwards was written by this run.
        QFile::remove(output);
        const ProgramResult r = runKalendra(QStringList{QStringLiteral("--render")} + trailing, bareEnvironment());
        // A crash is flagged here for every run; callers still check the exit code themselves.
        EXPECT_FALSE(r.crashed);
        return r;
    }
};

TEST_F(RenderCommand, DrawsTheDayAndReportsIt)
{
    // "online" selects the fixture content, whose us day on this date is stephen's feast.
    const ProgramResult r = run({QStringLiteral("2023-12-26"), output, QStringLiteral("800"), QStringLiteral("500"),
                                 QStringLiteral("online")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The report line is the date, the name, the rank and colour in brackets, then the painting's
    // file name; rank FEAST is printed as "Feast".
    EXPECT_EQ(r.out.toStdString(), "2023-12-26: Saint Stephen, Test Fixture Martyr [Feast, red] image: stephen.jpg\n");
    const QImage image(output);
    EXPECT_EQ(image.size(), QSize(800, 500));
    // The green painting stands on the right half.
    EXPECT_GT(qGreen(image.pixel(600, 250)), 150);
    // x = 100 lies in the left half of the 800-pixel width and must not show the painting; both
    // points sit on the middle row, 250.
    EXPECT_LT(qGreen(image.pixel(100, 250)), 100);
}

// The day and its painting are worked out on other threads while Qt starts:
// none of them may become the thread Qt takes for the main one. It is a race,
// so it is run several times.
TEST_F(RenderCommand, QtsMainThreadIsTheProcesssOwn)
{
    // Twelve runs give the race several chances to show; a failure in any one of them fails the
    // test.
    for (int run = 0; run < 12; ++run) {
        const ProgramResult r = this->run({QStringLiteral("2023-12-26"), output, QStringLiteral("640"),
                                           QStringLiteral("400"), QStringLiteral("online")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Any run whose standard error mentions "main() thread" fails, and the message carries its
        // run number.
        EXPECT_FALSE(r.err.contains("main() thread")) << "run " << run << ": " << r.err.toStdString();
    }
}

// The renderer is handed the side the settings choose; anything but "right" is left.
TEST_F(RenderCommand, PaintingStandsOnTheSideTheSettingsChoose)
{
    struct Case {
        const char *settings;
        bool onRight;
    };
    // The cases expect a missing paintingSide to mean right, and the value to be matched
    // case-sensitively, so "Right" puts the painting on the left.
    const Case cases[] = {
        {"[General]\n", true},
        {"[General]\npaintingSide=right\n", true},
        {"[General]\npaintingSide=left\n", false},
        {"[General]\npaintingSide=Right\n", false},
    };
    // home.write takes a path relative to the temporary home, so the settings path under
    // configHome is turned into one.
    const QString settings = QDir(home.path()).relativeFilePath(home.configHome() + QStringLiteral("/Velicor/settings.ini"));
    for (const Case &c : cases) {
        // Each case overwrites the same settings file, so no setting carries over from the case
        // before.
        home.write(settings, c.settings);
        const ProgramResult r = run({QStringLiteral("2023-12-26"), output, QStringLiteral("800"), QStringLiteral("500"),
                                     QStringLiteral("notext"), QStringLiteral("online")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QImage image(output);
        // 600 and 200 are the centres of the right and left halves of the 800-pixel width.
        const int paintingSide = c.onRight ? 600 : 200, otherSide = c.onRight ? 200 : 600;
        EXPECT_GT(qGreen(image.pixel(paintingSide, 250)), 150) << c.settings;
        EXPECT_LT(qGreen(image.pixel(otherSide, 250)), 100) << c.settings;
    }
}

TEST_F(RenderCommand, CalendarDefaultSizeAndShippedContent)
{
    // With no size words the default 2560 × 1664 applies. "general" picks the general calendar,
    // whose day here is joseph, who has no painting.
    ProgramResult r = run({QStringLiteral("2023-12-26"), output, QStringLiteral("general"), QStringLiteral("notext"),
                           QStringLiteral("online")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // SOLEMNITY is printed as "Solemnity" with colour white, and "image: none" because images.json
    // has no entry for joseph.
    EXPECT_EQ(r.out, QByteArray("2023-12-26: Saint Joseph, Spouse of the Blessed Virgin Mary [Solemnity, white] image: none\n"));
    EXPECT_EQ(QImage(output).size(), QSize(2560, 1664));

    // Without "online" the downloaded fixture is ignored: the shipped content speaks.
    r = run({QStringLiteral("2023-12-26"), output, QStringLiteral("640"), QStringLiteral("400")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The shipped content's text is not known to this test, so only the date prefix and the
    // absence of fixture words are checked.
    EXPECT_TRUE(r.out.startsWith("2023-12-26: ")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("Test Fixture")) << r.out.toStdString();
    EXPECT_FALSE(r.out.endsWith("image: stephen.jpg\n")) << r.out.toStdString();
    // The size words still apply when the shipped content is used.
    EXPECT_EQ(QImage(output).size(), QSize(640, 400));
}

TEST_F(RenderCommand, Statuses)
{
    struct Case {
        QStringList args;
        int status;
        const char *out;  // nullptr: the report line, whatever it is
        // Whether the fixture's output file must exist once the run has ended.
        bool file;
    };
    const QString date = QStringLiteral("2023-12-26");
    const QString online = QStringLiteral("online");
    // The cases expect status 1 for a bad date or an unwritable output. They expect status 2 for
    // sizes that are infinite, not a number or too large; the report line is still printed, but no
    // file is written. Tiny sizes give status 0, because they are raised rather than refused. For
    // a bad date, the "Bad date" line is the whole of standard output.
    const Case cases[] = {
        {{QStringLiteral("2023-13-01"), output}, 1, "Bad date: 2023-13-01\n", false},
        {{QStringLiteral("tomorrow"), output, online}, 1, "Bad date: tomorrow\n", false},
        {{date, output, QStringLiteral("inf"), QStringLiteral("900"), online}, 2, nullptr, false},
        {{date, output, QStringLiteral("1200"), QStringLiteral("nan"), online}, 2, nullptr, false},
        {{date, output, QStringLiteral("20000"), QStringLiteral("20000"), online}, 2, nullptr, false},
        {{date, output, QStringLiteral("1e300"), QStringLiteral("900"), online}, 2, nullptr, false},
        {{date, output, QStringLiteral("10"), QStringLiteral("-3"), online}, 0, nullptr, true},
        // An output that cannot be written is a failure (its line on standard error).
        {{date, home.path() + QStringLiteral("/no/such/folder.jpg"), QStringLiteral("100"), QStringLiteral("100")}, 1, nullptr, false},
    };
    for (const Case &c : cases) {
        // run removes the fixture's output first, so the unwritable case, which writes elsewhere,
        // also expects no file at output.
        const ProgramResult r = run(c.args);
        const std::string label = c.args.join(u' ').toStdString();
        EXPECT_EQ(r.exitCode, c.status) << label << "\n" << r.err.toStdString();
        if (c.out)
            EXPECT_EQ(r.out, QByteArray(c.out)) << label;
        else
            EXPECT_TRUE(r.out.startsWith("2023-12-26: ") && r.out.count('\n') == 1) << label << ": " << r.out.toStdString();
        EXPECT_EQ(QFile::exists(output), c.file) << label;
        // "Could not write " must appear exactly once for a write failure, which is the only
        // status-1 case with no fixed output line, and never in any other case.
        EXPECT_EQ(r.err.count("Could not write "), c.status == 1 && !c.out ? 1 : 0) << label << ": " << r.err.toStdString();
    }
    // A folder in the output's place: the same.
    const ProgramResult r = run({date, home.path(), QStringLiteral("100"), QStringLiteral("100")});
    EXPECT_EQ(r.exitCode, 1);
    // The error names the path that could not be written, followed by ": " and the reason.
    EXPECT_TRUE(r.err.contains("Could not write " + home.path().toUtf8() + ": ")) << r.err.toStdString();
}

// Each case puts something at stephen.jpg that is not a readable painting: a FIFO, a link to a
// FIFO, or a JPEG whose header claims 30001 × 30001 pixels. The run must still succeed and name
// the file, but draw the gradient instead of a painting.
TEST_F(RenderCommand, PaintingsThatAreNotPaintingsGiveTheGradient)
{
    const QString painting = home.contentFolder() + QStringLiteral("/img/stephen.jpg");
    // mkfifo fails when the path already exists, which is why the painting is removed before each
    // maker runs.
    const auto fifo = [&] { return ::mkfifo(QFile::encodeName(painting).constData(), 0600) == 0; };
    const auto linkToFifo = [&] {
        const QString target = home.path() + QStringLiteral("/pipe");
        return ::mkfifo(QFile::encodeName(target).constData(), 0600) == 0 && QFile::link(target, painting);
    };
    const auto hostileJpeg = [&] {
        QFile file(painting);
        // Success needs the file to open and at least one byte of the claimed header to be
        // written.
        return file.open(QIODevice::WriteOnly) && file.write(HostileImages::jpegClaiming({30001, 30001})) > 0;
    };
    struct Case { const char *what; std::function<bool()> make; };
    const Case cases[] = {{"a FIFO", fifo}, {"a link to a FIFO", linkToFifo}, {"a header claiming 30001 x 30001", hostileJpeg}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(painting);
        // The link target is removed too, since mkfifo on an existing pipe from an earlier case
        // would fail.
        QFile::remove(home.path() + QStringLiteral("/pipe"));
        // A case whose file could not be made stops here, since the run would then test nothing
        // new.
        ASSERT_TRUE(c.make());
        // Before, a FIFO kept the command waiting for a writer for ever.
        QFile::remove(output);
        // runKalendra is called directly because this call passes a third argument, 30'000, which
        // the fixture's run does not.
        const ProgramResult r = runKalendra({QStringLiteral("--render"), QStringLiteral("2023-12-26"), output,
                                             QStringLiteral("800"), QStringLiteral("500"), QStringLiteral("online")},
                                            bareEnvironment(), 30'000);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The report still names stephen.jpg, because the name comes from images.json and not from
        // reading the file.
        EXPECT_TRUE(r.out.endsWith("image: stephen.jpg\n")) << r.out.toStdString();
        // No painting was drawn: the red gradient of the day, no green anywhere.
        const QImage image(output);
        ASSERT_EQ(image.size(), QSize(800, 500));
        EXPECT_LT(qGreen(image.pixel(600, 250)), 100);
        // Red above green at the point where the painting would stand marks the day's red
        // gradient.
        EXPECT_GT(qRed(image.pixel(600, 250)), qGreen(image.pixel(600, 250)));
    }
}

TEST_F(RenderCommand, TinySizesAreRaisedToTheMinimum)
{
    // The reader accepts 10 × -3 as it stands, as the "-5 0" case shows, so raising the size is
    // left to the renderer.
    const ProgramResult r = run({QStringLiteral("2023-12-26"), output, QStringLiteral("10"), QStringLiteral("-3"),
                                 QStringLiteral("online")});
    ASSERT_EQ(r.exitCode, 0);
    // Both sides go up to 64, the negative height included.
    EXPECT_EQ(QImage(output).size(), QSize(64, 64));
}

TEST_F(RenderCommand, IconIsDrawnWithoutADisplay)
{
    const QString icon = home.path() + QStringLiteral("/icon.png");
    // --icon takes only the output path; the bare environment shows that no display is needed.
    const ProgramResult r = runKalendra({QStringLiteral("--icon"), icon}, bareEnvironment());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Nothing is printed on success.
    EXPECT_TRUE(r.out.isEmpty());
    QImage image(icon);
    ASSERT_EQ(image.size(), QSize(1024, 1024));
    EXPECT_TRUE(image.hasAlphaChannel());
    image = image.convertToFormat(QImage::Format_ARGB32);
    // All four corners and (60, 60) must be fully transparent, so the drawn tile does not reach
    // them.
    for (QPoint corner : {QPoint(0, 0), QPoint(1023, 0), QPoint(0, 1023), QPoint(1023, 1023), QPoint(60, 60)})
        EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
    // The crossing, at (0.5 S, 0.58 S) from the bottom, is gold.
    const QRgb crossing = image.pixel(512, 1024 - int(0.58 * 1024));
    // Each channel may differ from the expected gold by up to 2.
    EXPECT_NEAR(qRed(crossing), 237, 2);
    EXPECT_NEAR(qGreen(crossing), 199, 2);
    EXPECT_NEAR(qBlue(crossing), 115, 2);
    EXPECT_EQ(qAlpha(crossing), 255);
    // Lighter red towards the upper left of the tile, darker towards the lower right.
    const QRgb upperLeft = image.pixel(160, 160), lowerRight = image.pixel(860, 860);
    // A red margin of more than 40 between (160, 160) and (860, 860) checks the direction of the
    // gradient, and the opaque lower-right point shows it lies inside the tile.
    EXPECT_GT(qRed(upperLeft), qRed(lowerRight) + 40);
    EXPECT_EQ(qAlpha(lowerRight), 255);

    // A folder that does not exist: no file, still status 0.
    const QString nowhere = home.path() + QStringLiteral("/missing/icon.png");
    // The status stays 0 even though no file can be written there.
    EXPECT_EQ(runKalendra({QStringLiteral("--icon"), nowhere}, bareEnvironment()).exitCode, 0);
    EXPECT_FALSE(QFile::exists(nowhere));
}

}  // namespace
