// Cost of what the tide and current views ask for: one day's curve and
// events (computed, then from the station's cache), sun and moon, and
// loading the station file.
#include <navsdk/tidedatabase.h>

#include <QFileInfo>

#include <benchmark/benchmark.h>

using namespace navsdk;

namespace {

// Both statics are set up once, on the first call from any benchmark, so the station file loads
// once per run; a failed load aborts, since every benchmark needs it.
const TideDatabase &stations()
{
    static TideDatabase db;
    static const bool loaded = db.Load(QStringLiteral(NAVSDK_STATION_FILE)) == StationFile::Ok;
    if (!loaded)
        std::abort();
    return db;
}

const TideStation &named(const char *name)
{
    // Exact-name lookup; a missing station aborts instead of timing nothing.
    const TideStation *s = stations().FindByName(QString::fromUtf8(name));
    if (!s)
        std::abort();
    return *s;
}

// These must match names in the station file, or named aborts the first benchmark using them.
const char *const governmentCut = "Government Cut, Miami Harbor entrance, Florida";
const char *const dodgeIsland = "Dodge Island, Fishermans Channel, Biscayne Bay, Florida";
const char *const tampaCurrent = "Tampa Bay entrance (Egmont Channel), Florida Current (15d)";

// A different day every time: the station's one-day cache never answers.
void dayComputed(benchmark::State &state, const char *name)
{
    const TideStation &station = named(name);
    QVector<QPointF> samples;
    QVector<TideEvent> events;
    int offset = 0;
    for (auto _ : state) {
        // offset cycles 0 to 364, so consecutive iterations ask for different days of 2024, 1
        // January to 30 December, then wrap.
        const QDate day = QDate(2024, 1, 1).addDays(offset++ % 365);
        // Curve first, then events of the same day, as the views ask for them.
        station.GetDailyPrediction(day, samples);
        station.GetDailyEvents(day, events);
        benchmark::DoNotOptimize(events.size());
    }
}
BENCHMARK_CAPTURE(dayComputed, referenceTide, governmentCut)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(dayComputed, subordinateTide, dodgeIsland)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(dayComputed, referenceCurrent, tampaCurrent)->Unit(benchmark::kMicrosecond);

void dayCached(benchmark::State &state)
{
    const TideStation &station = named(governmentCut);
    QVector<QPointF> samples;
    QVector<TideEvent> events;
    // One fixed day: after the first iteration both calls ask for the day the station already
    // holds.
    const QDate day(2024, 3, 1);
    for (auto _ : state) {
        station.GetDailyPrediction(day, samples);
        station.GetDailyEvents(day, events);
        benchmark::DoNotOptimize(events.size());
    }
}
BENCHMARK(dayCached)->Unit(benchmark::kMicrosecond);

void singlePrediction(benchmark::State &state, const char *name)
{
    const TideStation &station = named(name);
    const QDateTime when(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);
    double value = 0;
    for (auto _ : state) {
        station.GetSinglePrediction(when, value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK_CAPTURE(singlePrediction, referenceTide, governmentCut)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(singlePrediction, subordinateTide, dodgeIsland)->Unit(benchmark::kMicrosecond);

void sunMoonComputed(benchmark::State &state)
{
    const TideStation &station = named(governmentCut);
    int offset = 0;
    for (auto _ : state) {
        // The static Compute is called directly, so no kept result is used, and the day changes as
        // in dayComputed.
        const SunMoonTimes times
            = SunMoon::Compute(QDate(2024, 1, 1).addDays(offset++ % 365), station.latitude(),
                               station.longitude(), station.timeZone());
        benchmark::DoNotOptimize(times.moonrise);
    }
}
BENCHMARK(sunMoonComputed)->Unit(benchmark::kMillisecond);

void sunMoonCached(benchmark::State &state)
{
    const TideStation &station = named(governmentCut);
    const QDate day(2024, 3, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(station.GetMoonriseTime(day));
}
BENCHMARK(sunMoonCached)->Unit(benchmark::kMicrosecond);

void loadStationFile(benchmark::State &state)
{
    const QString path = QStringLiteral(NAVSDK_STATION_FILE);
    for (auto _ : state) {
        // A new database each iteration, so every iteration times a complete load and its
        // destruction.
        TideDatabase db;
        if (db.Load(path) != StationFile::Ok)
            state.SkipWithError("station file does not load");
        benchmark::DoNotOptimize(db.stationCount());
    }
    // Set after the loop for the report: the file's size in bytes and the shared database's
    // station count.
    state.counters["fileBytes"] = double(QFileInfo(path).size());
    state.counters["stations"] = stations().stationCount();
}
BENCHMARK(loadStationFile)->Unit(benchmark::kMillisecond);

} // namespace
