// Reading paintings from files that are not what their names say: a FIFO, a
// link to one, a folder, a header that claims an enormous size.
#include "render/painting.h"

#include "support/hostile_images.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

namespace {

TEST(Painting, PixelBudget)
{
    struct Case { QSize size; bool within; };
    const Case cases[] = {
        {{2000, 3000}, true},      {{16384, 16384}, true}, {{16385, 10}, false}, {{10, 16385}, false},
        {{16384, 16385}, false},   {{30001, 30001}, false}, {{0, 10}, false},    {{-1, -1}, false},
        {{16384, 16384}, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Painting::withinBudget(c.size), c.within) << c.size.width() << "x" << c.size.height();
    EXPECT_EQ(qint64(Painting::maxSide) * Painting::maxSide, Painting::maxPixels);
}

class PaintingFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(PaintingFiles, OnlyRegularFilesAreOpened)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.jpg")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(path("fifo.jpg"), path("link.jpg")));
    ASSERT_TRUE(QDir().mkpath(path("folder.jpg")));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    ASSERT_TRUE(image.save(path("real.jpg"), "JPEG"));
    ASSERT_TRUE(QFile::link(path("real.jpg"), path("to-real.jpg")));

    for (const char *name : {"fifo.jpg", "link.jpg", "folder.jpg", "missing.jpg", "real.jpg", "to-real.jpg"}) {
        SCOPED_TRACE(name);
        const bool readable = QByteArray(name).contains("real");
        // A reader that waits for a FIFO's writer never returns by itself.
        auto reading = std::async(std::launch::async, [&] {
            return std::make_pair(Painting::size(path(name)), Painting::read(path(name)));
        });
        if (reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "reading blocked";
            // Let the blocked open go on, so the test can end.
            ::close(::open(QFile::encodeName(path("fifo.jpg")).constData(), O_WRONLY | O_NONBLOCK));
        }
        const auto [size, decoded] = reading.get();
        EXPECT_EQ(size.has_value(), readable);
        EXPECT_EQ(!decoded.isNull(), readable);
        if (readable) {
            EXPECT_EQ(*size, QSize(40, 30));
            EXPECT_EQ(decoded.size(), QSize(40, 30));
        }
    }
}

TEST_F(PaintingFiles, HeadersClaimingMoreThanTheBudgetAreNotBelieved)
{
    struct Case { const char *name; QSize claimed; };
    const Case cases[] = {
        {"huge.jpg", {30001, 30001}}, {"wide.jpg", {16385, 8}}, {"tall.jpg", {8, 16385}}, {"many.jpg", {16384, 16400}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray jpeg = HostileImages::jpegClaiming(c.claimed);
        ASSERT_FALSE(jpeg.isEmpty());
        QFile file(path(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpeg);
        file.close();
        // Checked first: before the fix the decoder would be handed the claim.
        ASSERT_FALSE(Painting::size(path(c.name)).has_value());
        EXPECT_TRUE(Painting::read(path(c.name)).isNull());
        EXPECT_TRUE(Painting::read(path(c.name), QSize(100, 100)).isNull());
    }
    // Within the budget, the same small file is read (its data is whatever it is).
    const QByteArray fits = HostileImages::jpegClaiming({64, 48});
    QFile file(path("fits.jpg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fits);
    file.close();
    EXPECT_EQ(Painting::size(path("fits.jpg")), QSize(64, 48));
}

}  // namespace
