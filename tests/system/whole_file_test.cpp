#include "system/whole_file.h"

#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace {

QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 4096) & 0xFF);
    return bytes;
}

TEST(WholeFile, ReadsFromThePositionToTheEndWhateverTheSize)
{
    TempHome home;
    struct Case {
        qsizetype size, from;
    };
    // Below and above the size where a prepared buffer is used, from the start
    // and from the middle.
    const Case cases[] = {{0, 0}, {10, 3}, {65535, 0}, {65536, 0}, {2'200'000, 0}, {2'200'000, 1'000'001}};
    for (const Case &c : cases) {
        const QByteArray bytes = pattern(c.size);
        const QString path = home.write(QStringLiteral("file-%1").arg(c.size), bytes);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(file.seek(c.from));
        EXPECT_EQ(WholeFile::readToEnd(file), bytes.mid(c.from)) << c.size << " from " << c.from;
        EXPECT_EQ(file.error(), QFileDevice::NoError);
        EXPECT_TRUE(file.atEnd());
    }
}

}  // namespace
