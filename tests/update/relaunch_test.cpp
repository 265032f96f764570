// The relaunch after an update: the new program starts only once the old
// process has ended, in another session, with nothing but descriptors 0-2.
#include "update_fixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(Relaunch, StartsTheProgramOnceTheOldProcessHasEnded)
{
    QTemporaryDir dir;
    const QString report = dir.path() + QStringLiteral("/report");
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RELAUNCH_REPORT"), report);
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(RELAUNCH_PROBE), {QStringLiteral(RELAUNCH_PROBE)});
    ASSERT_TRUE(probe.waitForFinished(10000));
    EXPECT_EQ(probe.exitCode(), 0);
    // The probe lingered half a second after asking: nothing ran meanwhile.
    for (int i = 0; i < 100 && !QFileInfo::exists(report); ++i)
        QThread::msleep(50);
    QThread::msleep(100);
    const QList<QByteArray> lines = UpdateFixture::readFile(report).split('\n');
    ASSERT_GE(lines.size(), 3) << "the program was not started";
    EXPECT_EQ(lines[0], "gone");
    EXPECT_EQ(lines[1], "0 1 2 ");
    EXPECT_NE(lines[2].toLong(), long(getsid(0)));
}

}  // namespace
