// The whole `kalendra --sync` against nginx on loopback: a run where
// everything is up to date (five conditional requests, no write) and a first
// run into empty folders that fetches the content and 14 paintings of 1 MB.
// Each iteration is one process, timed from start to exit; max_rss_kib is the
// process's peak resident memory as /usr/bin/time reports it.
#include "support/event_loop.h"
#include "support/nginx_server.h"
#include "support/site_fixture.h"
#include "support/temp_home.h"
#include "timed_process.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Site {
    TempHome home;
    std::unique_ptr<NginxServer> nginx;

    Site()
    {
        const QString content = home.path() + QStringLiteral("/site/velicor/content");
        SiteFixture::writeContent(content, SiteFixture::content(1, [](int offset) {
            return QStringLiteral("p%1.jpg").arg(offset + 2);
        }));
        for (int i = 2; i < 16; ++i)
            SiteFixture::writePainting(content, QStringLiteral("p%1.jpg").arg(i), SiteFixture::painting(1'000'000, char(i)));
        nginx = std::make_unique<NginxServer>(home.path() + QStringLiteral("/site"));
    }

    void forgetLocalState() const
    {
        QDir(home.dataHome() + QStringLiteral("/Velicor")).removeRecursively();
        QFile::remove(home.configHome() + QStringLiteral("/Velicor/settings.ini"));
    }

    // Runs one sync; returns its output line and fills the peak memory.
    QByteArray sync(long &maxRssKiB) const
    {
        QStringList env = home.environment();
        env.append(QStringLiteral("VELICOR_SITE=") + nginx->rootUrl());
        return runTimed(env, QStringLiteral(KALENDRA_EXECUTABLE), {QStringLiteral("--sync")}, maxRssKiB);
    }
};

Site &site()
{
    static Site s;
    return s;
}

void report(benchmark::State &state, long maxRss, const QByteArray &line, const char *expected)
{
    state.counters["max_rss_kib"] = double(maxRss);
    if (line != expected)
        state.SkipWithError(("unexpected output: " + line.toStdString()).c_str());
}

void BM_SyncUpToDate(benchmark::State &state)
{
    long maxRss = 0;
    QByteArray line;
    site().forgetLocalState();
    site().sync(maxRss);  // the first run brings everything
    for (auto _ : state)
        line = site().sync(maxRss);
    report(state, maxRss, line, "Content unchanged");
}

void BM_SyncFirstRunWith14Paintings(benchmark::State &state)
{
    long maxRss = 0;
    QByteArray line;
    for (auto _ : state) {
        state.PauseTiming();
        site().forgetLocalState();
        state.ResumeTiming();
        line = site().sync(maxRss);
    }
    report(state, maxRss, line, "Content changed");
    state.SetBytesProcessed(state.iterations() * 14 * 1'000'000LL);
}

BENCHMARK(BM_SyncUpToDate)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_SyncFirstRunWith14Paintings)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char **argv)
{
    ensureCoreApplication();
    benchmark::Initialize(&argc, argv);
    if (!site().nginx->isRunning()) {
        std::fprintf(stderr, "nginx did not start: %s\n", qPrintable(site().nginx->errorText()));
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
