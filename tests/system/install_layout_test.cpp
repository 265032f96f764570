#include "support/run_program.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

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

struct Outcome {
    int status = -1;
    QByteArray out, err;
};

Outcome runProgram(const QString &executable, const QStringList &arguments, const QStringList &environment,
               const QString &folder = {})
{
    QProcess process;
    process.setEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(executable, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// One content sync with no web site set: answered by the part `kalendra-app`.
Outcome syncWithoutSite(const TempHome &home, const QString &executable, const QString &folder = {})
{
    QStringList env;
    for (const QString &entry : home.environment())
        if (!entry.startsWith(QStringLiteral("VELICOR_SITE=")))
            env.append(entry);
    return runProgram(executable, {QStringLiteral("--sync")}, env, folder);
}

TEST(InstallLayout, ApplicationFolderReadsItsResources)
{
    TempHome home;
    ASSERT_TRUE(copyTree(QStringLiteral(KALENDRA_BINARY_DIR "/Kalendra.app"), home.path() + QStringLiteral("/Kalendra.app")));
    home.write(QStringLiteral("Kalendra.app/Contents/Resources/calendar.json"), calendar);
    EXPECT_EQ(dayName(home, home.path() + QStringLiteral("/Kalendra.app/Contents/bin/kalendra")), QStringLiteral("Layout Day"));
}

// The entry starts its parts from its own folder only, also through a link to it.
TEST(InstallLayout, ApplicationFolderStartsItsParts)
{
    TempHome home;
    ASSERT_TRUE(copyTree(QStringLiteral(KALENDRA_BINARY_DIR "/Kalendra.app"), home.path() + QStringLiteral("/Kalendra.app")));
    const QString entry = home.path() + QStringLiteral("/Kalendra.app/Contents/bin/kalendra");
    const QString link = home.write(QStringLiteral("bin/.keep"), {}).replace(QStringLiteral(".keep"), QStringLiteral("kalendra"));
    ASSERT_TRUE(QFile::link(entry, link));
    for (const QString &program : {entry, link}) {
        const Outcome sync = syncWithoutSite(home, program);
        EXPECT_EQ(sync.status, 0) << sync.err.constData();
        EXPECT_EQ(sync.out, QByteArray("Content unchanged\n"));
    }
}

// What the entry loads at start is what drawing and listing need: the libraries
// of the tray program, the sync, the updater and the smart crop belong to its parts.
TEST(InstallLayout, TheEntryLoadsNoLibraryOfItsParts)
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("--dynamic"), QStringLiteral(KALENDRA_BINARY_DIR "/Kalendra.app/Contents/bin/kalendra")});
    ASSERT_TRUE(readelf.waitForFinished(60000));
    ASSERT_EQ(readelf.exitCode(), 0);
    QStringList needed;
    for (const QByteArray &line : readelf.readAllStandardOutput().split('\n'))
        if (line.contains("(NEEDED)"))
            needed.append(QString::fromLatin1(line.mid(line.indexOf('[') + 1).chopped(1)));
    EXPECT_TRUE(needed.contains(QStringLiteral("libQt6Gui.so.6"))) << needed.join(u' ').toStdString();
    for (const char *library : {"libQt6Widgets", "libQt6Network", "libQt6DBus", "libopencv", "libdlib", "libcrypto",
                                "libarchive", "libxcb", "liblapack", "libblas"})
        for (const QString &name : needed)
            EXPECT_FALSE(name.startsWith(QLatin1String(library))) << name.toStdString();
}

TEST(InstallLayout, AMissingOrBrokenPartIsOneLineAndStatusOne)
{
    TempHome home;
    ASSERT_TRUE(copyTree(QStringLiteral(KALENDRA_BINARY_DIR "/Kalendra.app"), home.path() + QStringLiteral("/Kalendra.app")));
    const QString entry = home.path() + QStringLiteral("/Kalendra.app/Contents/bin/kalendra");
    const QString part = home.path() + QStringLiteral("/Kalendra.app/Contents/libexec/kalendra/kalendra-app");
    // Impostors where a search would look: the current folder and PATH.
    const QString impostor = QStringLiteral("#!/bin/sh\necho impostor\n");
    home.write(QStringLiteral("work/libexec/kalendra/kalendra-app"), impostor.toUtf8());
    home.write(QStringLiteral("work/kalendra-app"), impostor.toUtf8());
    for (const char *file : {"work/libexec/kalendra/kalendra-app", "work/kalendra-app"})
        QFile::setPermissions(home.path() + u'/' + QString::fromLatin1(file), QFile::ReadOwner | QFile::ExeOwner);

    struct Case {
        const char *name;
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"missing", [&] { QFile::remove(part); }},
        {"not a program", [&] {
             QFile::remove(part);
             home.write(QDir(home.path()).relativeFilePath(part), "not a program");
             QFile::setPermissions(part, QFile::ReadOwner | QFile::ExeOwner);
         }},
        {"not executable", [&] { QFile::setPermissions(part, QFile::ReadOwner); }},
    };
    for (const Case &c : cases) {
        c.damage();
        QStringList env = home.environment();
        env.append(QStringLiteral("PATH=") + home.path() + QStringLiteral("/work:/usr/bin:/bin"));
        QDir().mkpath(home.path() + QStringLiteral("/work/bin"));
        const Outcome run = runProgram(entry, {QStringLiteral("--sync")}, env, home.path() + QStringLiteral("/work/bin"));
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_TRUE(run.out.isEmpty()) << c.name << ": " << run.out.constData();
        EXPECT_EQ(run.err.count('\n'), 1) << c.name << ": " << run.err.constData();
        EXPECT_TRUE(run.err.startsWith("kalendra: cannot start " + QFile::encodeName(part) + ": ")) << c.name << ": " << run.err.constData();
        // Drawing needs no part.
        const Outcome days = runProgram(entry, {QStringLiteral("--days"), QStringLiteral("2024-05-05"), QStringLiteral("2024-05-05"),
                                            home.path() + QStringLiteral("/days.json")}, env);
        EXPECT_EQ(days.status, 0) << c.name << ": " << days.err.constData();
    }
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

    // The parts are installed beside the entry's folder and started from there.
    for (const char *part : {"kalendra-app", "kalendra-prepare"})
        EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/libexec/kalendra/") + QLatin1String(part)).isExecutable()) << part;
    const Outcome sync = syncWithoutSite(home, prefix + QStringLiteral("/bin/kalendra"));
    EXPECT_EQ(sync.status, 0) << sync.err.constData();
    EXPECT_EQ(sync.out, QByteArray("Content unchanged\n"));

    home.write(QStringLiteral("prefix/share/kalendra/calendar.json"), calendar);
    EXPECT_EQ(dayName(home, prefix + QStringLiteral("/bin/kalendra")), QStringLiteral("Layout Day"));
}

}  // namespace
