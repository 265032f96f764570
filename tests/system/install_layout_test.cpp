#include "support/run_program.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Shipped content that only these tests use, to prove where it is read from.
const QByteArray calendar =
    R"({"names":{"layout_day":"Layout Day"},"calendars":{"us":{"2024-05-05":{"c":[["layout_day","FEAST"]]}}},"lastYear":2024})";

QString dayName(const TempHome &home, const QString &executable)
{
    QProcess process;
    process.setEnvironment(home.environment());
    const QString out = home.path() + QStringLiteral("/out.json");
    process.start(executable, {QStringLiteral("--days"), QStringLiteral("2024-05-05"), QStringLiteral("2024-05-05"), out});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
    QFile f(out);
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).object()[QStringLiteral("2024-05-05")][QStringLiteral("t")].toString();
}

bool copyTree(const QString &from, const QString &to)
{
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from, to}) == 0;
}

TEST(InstallLayout, ApplicationFolderReadsItsResources)
{
    TempHome home;
    ASSERT_TRUE(copyTree(QStringLiteral(KALENDRA_BINARY_DIR "/Kalendra.app"), home.path() + QStringLiteral("/Kalendra.app")));
    home.write(QStringLiteral("Kalendra.app/Contents/Resources/calendar.json"), calendar);
    EXPECT_EQ(dayName(home, home.path() + QStringLiteral("/Kalendra.app/Contents/bin/kalendra")), QStringLiteral("Layout Day"));
}

TEST(InstallLayout, SystemInstallReadsShareKalendra)
{
    TempHome home;
    const QString prefix = home.path() + QStringLiteral("/prefix");
    QProcess install;
    install.start(QStringLiteral(KALENDRA_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(KALENDRA_BINARY_DIR), QStringLiteral("--prefix"), prefix});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().constData();
    ASSERT_TRUE(QFile::exists(prefix + QStringLiteral("/share/kalendra/calendar.json")));
    // The shipped paintings are installed beside the content and found there:
    // without "online" the render command sees only paintings that ship.
    QProcess render;
    render.setEnvironment(home.environment());
    render.start(prefix + QStringLiteral("/bin/kalendra"),
                 {QStringLiteral("--render"), QStringLiteral("2026-03-25"), home.path() + QStringLiteral("/annunciation.jpg"),
                  QStringLiteral("640"), QStringLiteral("400")});
    ASSERT_TRUE(render.waitForFinished(60000));
    EXPECT_EQ(render.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(render.readAllStandardOutput()).trimmed().endsWith(QStringLiteral("image: fra_angelico_annunciation_san_marco.jpg")));
    EXPECT_TRUE(QFile::exists(prefix + QStringLiteral("/share/kalendra/Saints/leonardo_last_supper.jpg")));

    home.write(QStringLiteral("prefix/share/kalendra/calendar.json"), calendar);
    EXPECT_EQ(dayName(home, prefix + QStringLiteral("/bin/kalendra")), QStringLiteral("Layout Day"));
}

}  // namespace
