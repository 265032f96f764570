// Self-update against nginx on loopback, with a copy of the real application
// folder published as a higher build (zipped as scripts/make-release.sh does).
//   BM_UpdateProcess: the whole `kalendra --update` process that installs it:
//     manifest, download, digest, unpacking, Info.plist, swap. Timed from
//     start to exit; max_rss_kib is its peak resident memory (/usr/bin/time).
//   BM_CheckUpToDate: one check in this process whose manifest offers nothing
//     newer, in processor time (this process's threads, the network's included).
#include "system/system_log.h"
#include "update/update_run.h"

#include "support/event_loop.h"
#include "support/nginx_server.h"
#include "support/temp_home.h"
#include "timed_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// True only when the program exits normally with code 0 within 120 seconds.
bool run(const QString &program, const QStringList &arguments, const QString &folder = {})
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, arguments);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A copy of the built application folder whose Info.plist says `build`.
void copyApplication(const QString &to, int build)
{
    // Two levels up from the executable: the application folder, since the installed copy runs
    // from Contents/bin/kalendra inside it.
    const QString built = QFileInfo(QStringLiteral(KALENDRA_EXECUTABLE)).absoluteDir().absoluteFilePath(QStringLiteral("../.."));
    // The old copy is removed so that cp -a creates `to` itself instead of nesting the source
    // folder inside an existing one.
    QDir(to).removeRecursively();
    QDir().mkpath(QFileInfo(to).absolutePath());
    run(QStringLiteral("cp"), {QStringLiteral("-a"), QDir::cleanPath(built), to});
    QFile plist(to + QStringLiteral("/Contents/Info.plist"));
    plist.open(QIODevice::ReadOnly);
    QString text = QString::fromUtf8(plist.readAll());
    plist.close();
    // The capture keeps the key and the opening string tag and replaces only the version text:
    // "<string>100" becomes "<string>101" for build 101.
    text.replace(QRegularExpression(QStringLiteral("(<key>CFBundleVersion</key>\\s*<string>)[^<]*")),
                 QStringLiteral("\\1%1").arg(build));
    plist.open(QIODevice::WriteOnly | QIODevice::Truncate);
    plist.write(text.toUtf8());
}

struct Site {
    TempHome home;
    std::unique_ptr<NginxServer> nginx;
    // The archive's size, used for the update benchmark's bytes processed.
    qint64 archiveBytes = 0;

    Site()
    {
        const QString next = home.path() + QStringLiteral("/next/Kalendra.app");
        // The copy that gets published carries build 101, one above the 100 the installed copy is
        // reset to.
        copyApplication(next, 101);
        const QString downloads = home.path() + QStringLiteral("/site/velicor/download");
        QDir().mkpath(downloads);
        // Zipping from inside "next" makes every entry start with Kalendra.app.
        run(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-X"),
                                    downloads + QStringLiteral("/Kalendra-101.zip"), QStringLiteral("Kalendra.app")},
            home.path() + QStringLiteral("/next"));
        QFile archive(downloads + QStringLiteral("/Kalendra-101.zip"));
        archive.open(QIODevice::ReadOnly);
        const QByteArray bytes = archive.readAll();
        archiveBytes = bytes.size();
        QProcess sha;
        sha.start(QStringLiteral("sha256sum"), {archive.fileName()});
        sha.waitForFinished();
        // sha256sum prints 64 hex digits followed by the file name, so the first 64 bytes are the
        // digest.
        const QByteArray digest = sha.readAllStandardOutput().left(64);
        publish(R"({"build":101,"zip":"Kalendra-101.zip","sha256":")" + digest + "\"}");
        // The server starts only after the archive and manifest are written.
        nginx = std::make_unique<NginxServer>(home.path() + QStringLiteral("/site"));
    }

    void publish(const QByteArray &manifest) const
    {
        QFile file(home.path() + QStringLiteral("/site/velicor/download/latest.json"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(manifest);
    }

    // The installed copy is rewritten before each timed update, so the update always has a fresh
    // build-100 folder to replace.
    QString installed() const { return home.path() + QStringLiteral("/opt/Kalendra.app"); }

    QByteArray update(long &maxRssKiB) const
    {
        QStringList env = home.environment();
        env.append(QStringLiteral("VELICOR_SITE=") + nginx->rootUrl());
        // The installed copy's own executable is run, so it updates the folder it is running from.
        return runTimed(env, installed() + QStringLiteral("/Contents/bin/kalendra"), {QStringLiteral("--update")}, maxRssKiB);
    }
};

Site &site()
{
    static Site s;
    return s;
}

void BM_UpdateProcess(benchmark::State &state)
{
    long maxRss = 0;
    QByteArray line;
    // Each pass first puts build 100 back, untimed, so every timed run finds 101 newer and
    // installs it.
    for (auto _ : state) {
        state.PauseTiming();
        copyApplication(site().installed(), 100);
        state.ResumeTiming();
        line = site().update(maxRss);
    }
    state.counters["max_rss_kib"] = double(maxRss);
    state.SetBytesProcessed(state.iterations() * site().archiveBytes);
    // Only the last iteration's output is checked.
    if (line != "Updated to build 101")
        state.SkipWithError(("unexpected output: " + line.toStdString()).c_str());
}

void BM_CheckUpToDate(benchmark::State &state)
{
    UpdateSetup setup;
    setup.manifestUrl = QUrl(site().nginx->rootUrl() + QStringLiteral("velicor/download/latest.json"));
    setup.siteFromEnvironment = true;
    setup.installedBundle = site().installed();
    // The current build equals the manifest's 101, so each check should end up to date without
    // downloading.
    setup.currentBuild = 101;
    UpdateOutcome outcome;
    for (auto _ : state)
        outcome = runUpdate(setup);
    if (outcome.ending != UpdateOutcome::Ending::upToDate)
        state.SkipWithError("the check did not find the build up to date");
}

// Ten fixed iterations, because each one copies and replaces a whole application folder.
BENCHMARK(BM_UpdateProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
// Processor time of the whole process, so the network threads' work counts.
BENCHMARK(BM_CheckUpToDate)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(2.0);

}  // namespace

int main(int argc, char **argv)
{
    ensureCoreApplication();
    // Log lines written during the check are discarded.
    SystemLog::setSinkForTesting([](const QString &) {});
    benchmark::Initialize(&argc, argv);
    // The first call to site() builds the copies and the archive and starts nginx; the benchmarks
    // cannot run without the server.
    if (!site().nginx->isRunning()) {
        std::fprintf(stderr, "nginx did not start: %s\n", qPrintable(site().nginx->errorText()));
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
