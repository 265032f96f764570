// Loading the content store and resolving days, at the size of the real content.
//
//   content_bench                         run the benchmarks
//   content_bench --write-content FOLDER  write the synthetic content files (for days_process.sh)

#include "content/content_readers.h"
#include "content/saint_data.h"
#include "day/date_key.h"
#include "system/app_bundle.h"
#include "synthetic_content.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstring>

namespace {

struct Fixture {
    QTemporaryDir dir;
    Fixture()
    {
        // Everything is read from a shipped-resources folder of our own.
        SyntheticContent::writeAll(dir.path());
        AppBundle::setResourcesFolderForTesting(dir.path());
        SaintData::useDownloaded = false;
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// The floor: parsing the same five files' JSON and nothing else.
void BM_BareJsonParse(benchmark::State &state)
{
    fixture();
    const QByteArray files[] = {SyntheticContent::calendarJson(), SyntheticContent::imagesJson(),
                                SyntheticContent::biosJson()};
    for (auto _ : state)
        for (const QByteArray &bytes : files)
            benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
}
BENCHMARK(BM_BareJsonParse)->Unit(benchmark::kMillisecond);

// The check and index of calendar.json alone, the largest part of a load.
void BM_ReadCalendar(benchmark::State &state)
{
    const QByteArray bytes = SyntheticContent::calendarJson();
    for (auto _ : state) {
        ContentTables tables;
        benchmark::DoNotOptimize(ContentReaders::readCalendar(bytes, tables));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadCalendar)->Unit(benchmark::kMillisecond);

// What a tool that draws one day loads: the store without its stamp.
void BM_LoadStoreWithoutStamp(benchmark::State &state)
{
    fixture();
    for (auto _ : state) {
        SaintData store;
        benchmark::DoNotOptimize(store.lastYearCovered());
    }
}
BENCHMARK(BM_LoadStoreWithoutStamp)->Unit(benchmark::kMillisecond);

void BM_LoadStore(benchmark::State &state)
{
    fixture();
    for (auto _ : state) {
        SaintData store;
        benchmark::DoNotOptimize(store.stamp());
    }
}
BENCHMARK(BM_LoadStore)->Unit(benchmark::kMillisecond);

// Every day of the 31 years in both calendars.
void BM_ResolveEveryDay(benchmark::State &state)
{
    fixture();
    const SaintData store;
    QList<std::pair<QString, QDateTime>> days;
    for (QDate d(2020, 1, 1); d.year() <= 2050; d = d.addDays(1))
        days.append({DateKey::key(d), d.startOfDay()});
    for (auto _ : state)
        for (const auto &[key, instant] : days)
            for (const QString &calendar : {QStringLiteral("general"), QStringLiteral("us")})
                benchmark::DoNotOptimize(store.dayInfo(key, instant, calendar));
    state.SetItemsProcessed(state.iterations() * days.size() * 2);
}
BENCHMARK(BM_ResolveEveryDay)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-content") == 0)
        return SyntheticContent::writeAll(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
