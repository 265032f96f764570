/*
 * Drives the --prepare mode, which reads one picture, cuts a crop around a focus point and writes
 * it as a JPEG. The mode prints a single JSON line giving the method, the number of faces, the
 * focus fx and fy inside the crop, the written w and h and the source srcw and srch. The fixture
 * runs the program in a temporary home with a 30-second limit. line() checks that stdout is
 * exactly one JSON line, and picture() and plain() build the inputs. The tests cover the fixed
 * crop arithmetic, face and saliency detection, unreadable inputs that must leave an existing
 * output untouched, format detection, a failed write, conversion to sRGB and the folder script's
 * focus table.
 */
#include "support/run_program.h"
#include "support/temp_home.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const QString portraitPhoto = QStringLiteral("/usr/share/doc/opencv-doc/opencv4/html/face_swapped.jpg");
const QString starryNight = QStringLiteral("/usr/share/doc/opencv-doc/examples/data/starry_night.jpg");

class PrepareCommand : public ::testing::Test {
protected:
    TempHome home;
    QString output = home.path() + QStringLiteral("/out.jpg");

    ProgramResult prepare(const QStringList &args)
    {
        // The 30000 ms limit turns a hang into crashed, which the next line reports.
        const ProgramResult r = runKalendra(QStringList{QStringLiteral("--prepare")} + args, home.environment(), 30000);
        EXPECT_FALSE(r.crashed) << "the command crashed or hung";
        return r;
    }

    // The printed JSON line, which must be the only output.
    QJsonObject line(const ProgramResult &r)
    {
        // The output must end in a newline and contain only that one, so nothing else may be
        // printed before or after the JSON.
        EXPECT_TRUE(r.out.endsWith('\n') && r.out.count('\n') == 1) << r.out.toStdString();
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
        return doc.object();
    }

    QString picture(const QString &name, const QImage &image, const char *format = "PNG")
    {
        const QString path = home.path() + u'/' + name;
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    static QImage plain(int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(QColor(90, 110, 130));
        return image;
    }
};

TEST_F(PrepareCommand, PlainSourcesAreCutByTheFixedRules)
{
    struct Case {
        QSize source;
        const char *override;
        QJsonObject expected;
    };
    // Every expected object reports zero faces, since plain() sources are a single flat colour.
    const auto obj = [](const char *method, double fx, double fy, int w, int h) {
        return QJsonObject{{QStringLiteral("faces"), 0}, {QStringLiteral("method"), QString::fromLatin1(method)},
                           {QStringLiteral("fx"), fx}, {QStringLiteral("fy"), fy},
                           {QStringLiteral("w"), w}, {QStringLiteral("h"), h}};
    };
    // Trace of 1000 × 1000: a 1.6:1 crop is 625 high. The default focus at 0.4, which is 400, sits
    // 0.38 down the crop, giving 162.5 to 787.5. Cut outward to 162 to 788, that gives h 626 and
    // fy = (400 − 162) / 626 ≈ 0.380. A 4000 × 2000 source yields a 3200 × 2000 area, written
    // scaled to 2880 × 1800.
    const Case cases[] = {
        // No face, nothing salient: the centre; a wide source is cut across its middle.
        {{4000, 2000}, nullptr, obj("center", 0.5, 0.4, 2880, 1800)},
        {{1000, 1000}, nullptr, obj("center", 0.5, 0.38, 1000, 626)},  // 162.5 … 787.5 cut as 162 … 788
        {{1600, 1000}, nullptr, obj("center", 0.5, 0.4, 1600, 1000)},
        // A point given by hand; the crop stops at the left edge.
        {{4000, 2000}, "0.3,0.2", obj("manual", 0.375, 0.2, 2880, 1800)},
        {{4000, 2000}, "0.3,,0.2", obj("manual", 0.375, 0.2, 2880, 1800)},
        {{4000, 2000}, "0.3,x,0.2", obj("manual", 0.375, 0.2, 2880, 1800)},
        {{4000, 2000}, "0.3", obj("center", 0.5, 0.4, 2880, 1800)},
        {{4000, 2000}, "0.3,0.2,0.1", obj("center", 0.5, 0.4, 2880, 1800)},
        {{4000, 2000}, "0.97,0.5", obj("manual", 3880.0 / 3200 - 0.25, 0.5, 2880, 1800)},
    };
    const QString input = home.path() + QStringLiteral("/plain.png");
    for (const Case &c : cases) {
        ASSERT_TRUE(plain(c.source.width(), c.source.height()).save(input));
        // Removing the output makes the size checks below read this case's file and not the last
        // one.
        QFile::remove(output);
        QStringList args{input, output};
        if (c.override)
            args.append(QString::fromLatin1(c.override));
        const ProgramResult r = prepare(args);
        const std::string label = std::to_string(c.source.width()) + "x" + std::to_string(c.source.height()) + " " +
                                  (c.override ? c.override : "-");
        ASSERT_EQ(r.exitCode, 0) << label << r.err.toStdString();
        const QJsonObject got = line(r);
        // Numbers under keys starting with 'f' (fx, fy and also faces) are compared within 0.0015.
        // Other numbers are compared as integers, and strings exactly.
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it) {
            if (it.value().isDouble() && !it.key().startsWith(u'f'))
                EXPECT_EQ(got.value(it.key()).toInt(), it.value().toInt()) << label << ' ' << it.key().toStdString();
            else if (it.value().isDouble())
                EXPECT_NEAR(got.value(it.key()).toDouble(), it.value().toDouble(), 0.0015) << label << ' ' << it.key().toStdString();
            else
                EXPECT_EQ(got.value(it.key()), it.value()) << label << ' ' << it.key().toStdString();
        }
        EXPECT_EQ(got.value(QStringLiteral("srcw")).toInt(), c.source.width());
        EXPECT_EQ(got.value(QStringLiteral("srch")).toInt(), c.source.height());
        // The file on disk must have the size the JSON line reports.
        const QImage written(output);
        EXPECT_EQ(written.width(), got.value(QStringLiteral("w")).toInt()) << label;
        EXPECT_EQ(written.height(), got.value(QStringLiteral("h")).toInt()) << label;
    }
}

TEST_F(PrepareCommand, RealFaceInARealPhotographStaysInTheCrop)
{
    // The photograph on a wide canvas, against the right edge: the crop stops
    // at the edge and the face is right of the middle of what is written.
    const QImage photo(portraitPhoto);
    ASSERT_FALSE(photo.isNull()) << "needs opencv-doc";
    QImage wide = plain(1600, 400);
    // The photograph fills x 1200 to 1600 of the canvas. A 1.6:1 crop of height 400 is 640 wide,
    // and stopped at the right edge it starts at x 960.
    QPainter(&wide).drawImage(QRect(1200, 0, 400, 400), photo);
    const QString input = picture(QStringLiteral("wide.jpg"), wide, "JPEG");

    const ProgramResult r = prepare({input, output});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject got = line(r);
    EXPECT_EQ(got.value(QStringLiteral("method")).toString(), QStringLiteral("face"));
    EXPECT_EQ(got.value(QStringLiteral("faces")).toInt(), 1);
    EXPECT_EQ(got.value(QStringLiteral("w")).toInt(), 640);
    EXPECT_EQ(got.value(QStringLiteral("h")).toInt(), 400);
    // The face sits about 0.49 across and 0.44 down the photograph: 1200 + 196 in the
    // source, 436 of 640 in the crop.
    EXPECT_NEAR(got.value(QStringLiteral("fx")).toDouble(), 436.0 / 640, 0.04);
    EXPECT_NEAR(got.value(QStringLiteral("fy")).toDouble(), 0.44, 0.06);
    // What is written is the photograph's half of the canvas.
    const QImage written(output);
    EXPECT_EQ(written.size(), QSize(640, 400));
    // Output pixel p must match canvas pixel p + 960. The grey tolerance of 12 allows for JPEG
    // loss on both the input and the output.
    for (const QPoint p : {QPoint(600, 200), QPoint(300, 100), QPoint(20, 380)})
        EXPECT_NEAR(qGray(written.pixel(p)), qGray(QImage(input).pixel(p + QPoint(960, 0))), 12)
            << "the crop is the canvas's right end, at " << p.x() << ',' << p.y();
}

TEST_F(PrepareCommand, PaintingWithoutFaceFallsBackToSaliency)
{
    const ProgramResult r = prepare({starryNight, output});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject got = line(r);
    EXPECT_EQ(got.value(QStringLiteral("method")).toString(), QStringLiteral("saliency"));
    // 752 × 470 keeps the 1.6:1 ratio, and a source height of 600 means the crop was cut
    // vertically.
    EXPECT_EQ(got.value(QStringLiteral("w")).toInt(), 752);
    EXPECT_EQ(got.value(QStringLiteral("srch")).toInt(), 600);
    QImageReader written(output);
    // QImageReader reads the format from the file's bytes, not from its name.
    EXPECT_EQ(written.format(), "jpeg");
    EXPECT_EQ(written.size(), QSize(752, 470));
}

TEST_F(PrepareCommand, UnreadableInputsEndWithTheCannotReadLine)
{
    QByteArray jpeg;
    {
        QFile f(portraitPhoto);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        jpeg = f.readAll();
    }
    // A 30000 × 30000 frame header over the photograph's data.
    QByteArray huge = jpeg;
    // The SOF0 marker is followed by a two-byte length and a one-byte precision. The bytes at +5
    // to +8 are then height and width, each big-endian.
    const qsizetype sof = huge.indexOf("\xff\xc0");
    ASSERT_GT(sof, 0);
    huge[sof + 5] = char(30000 >> 8);
    huge[sof + 6] = char(30000 & 0xff);
    huge[sof + 7] = char(30000 >> 8);
    huge[sof + 8] = char(30000 & 0xff);
    const QString fifo = home.path() + QStringLiteral("/pipe.jpg");
    // A named pipe with no writer: opening it to read blocks, so the program must refuse it within
    // the 30-second limit.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const QStringList inputs{
        home.path() + QStringLiteral("/missing.jpg"),
        home.write(QStringLiteral("truncated.jpg"), jpeg.left(jpeg.size() / 2)),
        home.write(QStringLiteral("huge.jpg"), huge),
        home.write(QStringLiteral("huge-cut.jpg"), huge.left(huge.size() / 3)),
        home.write(QStringLiteral("text.jpg"), "not a picture\n"),
        home.write(QStringLiteral("empty.jpg"), ""),
        fifo,
        home.path(),  // a folder
        home.write(QStringLiteral("quote\"back\\slash.jpg"), "x"),
    };
    const QByteArray before = "an earlier picture";
    for (const QString &input : inputs) {
        // The output is rewritten before each case so the check below can see whether the failed
        // run touched it.
        home.write(QStringLiteral("out.jpg"), before);
        const ProgramResult r = prepare({input, output});
        EXPECT_EQ(r.exitCode, 1) << input.toStdString();
        const QJsonObject got = line(r);
        EXPECT_EQ(got.value(QStringLiteral("error")).toString(), QStringLiteral("cannot read ") + input);
        QFile out(output);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_EQ(out.readAll(), before) << "a failed run leaves the output alone: " << input.toStdString();
    }
    // The plain text of the line, exactly.
    QFile::remove(output);
    const ProgramResult missing = prepare({QStringLiteral("/nonexistent/painting.jpg"), output});
    // The exact text: compact JSON with a single "error" key and a trailing newline.
    EXPECT_EQ(missing.out.toStdString(), "{\"error\":\"cannot read /nonexistent/painting.jpg\"}\n");
    EXPECT_FALSE(QFile::exists(output));
}

TEST_F(PrepareCommand, ContentDecidesTheFormatNotTheName)
{
    // PNG data under a .jpg name. It must still be read, and the output is JPEG either way.
    const QString input = picture(QStringLiteral("really-a-png.jpg"), plain(800, 500));
    const ProgramResult r = prepare({input, output});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString();
    EXPECT_EQ(line(r).value(QStringLiteral("w")).toInt(), 800);
    EXPECT_EQ(QImageReader(output).format(), "jpeg");
}

TEST_F(PrepareCommand, FailedWriteIsSilentAndStatusOne)
{
    const QString input = picture(QStringLiteral("plain.png"), plain(800, 500));
    const ProgramResult r = prepare({input, home.path() + QStringLiteral("/no/such/folder/out.jpg")});
    // Unlike a read failure, a failed write prints no JSON line; only the status tells.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
}

TEST_F(PrepareCommand, WritesSrgb)
{
    // A source tagged Display P3: its colours are converted, and the file says sRGB.
    QImage image = plain(800, 500);
    image.fill(QColor(200, 40, 40));
    image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QString input = picture(QStringLiteral("p3.png"), image);
    ASSERT_EQ(prepare({input, output}).exitCode, 0);
    const QImage written(output);
    // The written file is tagged sRGB, not Display P3.
    EXPECT_EQ(written.colorSpace(), QColorSpace(QColorSpace::SRgb));
    EXPECT_GT(qRed(written.pixel(400, 250)), 210) << "P3's red is redder than sRGB's";
}

TEST_F(PrepareCommand, FolderScriptWritesCropsAndTheFocusTable)
{
    const QString src = home.path() + QStringLiteral("/src");
    const QString out = home.path() + QStringLiteral("/prepared");
    QDir().mkpath(src);
    ASSERT_TRUE(plain(800, 800).save(src + QStringLiteral("/square.png")));
    ASSERT_TRUE(QFile::copy(portraitPhoto, src + QStringLiteral("/portrait.jpg")));
    ASSERT_TRUE(plain(1600, 500).save(src + QStringLiteral("/wide painting.jpg"), "JPEG"));
    // Each line is a file name, a tab, then "fx,fy". For the 1600 × 500 source the crop is 800 ×
    // 500, and the focus at 0.9 × 1600 = 1440 pushes it to the right edge, starting at 800. So fx
    // = (1440 − 800) / 800 = 0.800.
    home.write(QStringLiteral("src/focus-overrides.tsv"), "wide painting.jpg\t0.9,0.5\n");
    // Not a picture, so it gets no row: four rows means the header plus three pictures.
    home.write(QStringLiteral("src/notes.txt"), "not a painting");

    QProcess script;
    QStringList env = home.environment();
    // The script finds the built executable through KALENDRA, and it takes the source and output
    // folders as its arguments.
    env.append(QStringLiteral("KALENDRA=") + QStringLiteral(KALENDRA_EXECUTABLE));
    script.setEnvironment(env);
    script.start(QStringLiteral(KALENDRA_SOURCE_DIR "/scripts/prepare-paintings.sh"), {src, out});
    ASSERT_TRUE(script.waitForFinished(60000));
    EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();

    QFile table(out + QStringLiteral("/focus.tsv"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    // trimmed() drops the final newline, so split() yields no empty last row.
    const QList<QByteArray> rows = table.readAll().trimmed().split('\n');
    ASSERT_EQ(rows.size(), 4) << "a header and one row per picture";
    EXPECT_EQ(rows[0].toStdString(), "file\tfx\tfy\tmethod");
    EXPECT_EQ(rows[1].toStdString(), "portrait.jpg\t0.486\t0.380\tface");
    EXPECT_EQ(rows[2].toStdString(), "wide painting.jpg\t0.800\t0.500\tmanual");  // the crop stops at the right edge
    // square.png comes out as square.jpg, and its 800 × 800 source is cut to 800 × 500.
    EXPECT_EQ(rows[3].toStdString(), "square.jpg\t0.500\t0.380\tcenter");
    EXPECT_EQ(QImage(out + QStringLiteral("/square.jpg")).size(), QSize(800, 500));
    EXPECT_EQ(QImage(out + QStringLiteral("/wide painting.jpg")).size(), QSize(800, 500));
}

}  // namespace
