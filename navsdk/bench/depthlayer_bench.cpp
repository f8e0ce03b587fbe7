// The depth layer with a season's worth of soundings (lake.h).
#include "chartdata.h"
#include "lake.h"
#include "tilerasterizer.h"

#include "navsdk/cartridgemanager.h"
#include "navsdk/depthinfocollection.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cmath>

using namespace navsdk;
using namespace navsdk::benchlake;

namespace {

std::shared_ptr<const DepthLayerData> lake(int count = kSoundings)
{
    std::vector<DepthPoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back(lakeSounding(i, count));
    auto data = std::make_shared<DepthLayerData>();
    data->history.push_back(DepthBlock::make(std::move(points)));
    return data;
}

TileKey tileAt(int z)
{
    const int n = 1 << z;
    return { z, int((kLon + 180) / 360 * n),
             int((kMercatorHalfWorld - LatitudeToMM(kLat + 0.004)) / (2 * kMercatorHalfWorld)
                 * n) };
}

// One tile over the lake, without and with the layer ("History").
void BM_DepthLayerTile(benchmark::State &state, int z, bool shown)
{
    ChartData data;
    data.depth = lake();
    ChartStyle style;
    style.depth.liveState = shown ? eLiveHistory : eLiveOff;
    const TileKey key = tileAt(z);
    for (auto _ : state)
        benchmark::DoNotOptimize(rasterizeTile(data, style, key));
}
BENCHMARK_CAPTURE(BM_DepthLayerTile, z14_off, 14, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DepthLayerTile, z14_history, 14, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DepthLayerTile, z16_off, 16, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DepthLayerTile, z16_history, 16, true)->Unit(benchmark::kMillisecond);

// The lake's tile, shaded, contoured and labelled, every sounding drawn, for
// 10 000 and 100 000 soundings; with shallow water and a fishing band
// highlighted (second argument 1) and without, to compare in one run.
void BM_DepthLayerHighlights(benchmark::State &state)
{
    ChartData data;
    data.depth = lake(int(state.range(0)));
    ChartStyle style;
    style.depth.liveState = eLiveHistory;
    if (state.range(1)) {
        style.depth.shallowWaterM = 4;
        style.depth.minFishM = 6;
        style.depth.maxFishM = 12;
    }
    const TileKey key = tileAt(14);
    for (auto _ : state)
        benchmark::DoNotOptimize(rasterizeTile(data, style, key));
}
BENCHMARK(BM_DepthLayerHighlights)
    ->ArgNames({ "soundings", "highlights" })
    ->ArgsProduct({ { 10000, 100000 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond);

// One sounding recorded into a log that already holds 10 000: the row on the
// card and the layer published to the viewers.
void BM_RecordSounding(benchmark::State &state)
{
    QTemporaryDir dir;
    CartridgeManager manager;
    DepthInfoCollectionWidget collection(manager);
    collection.SetLogDirectory(dir.path());
    collection.EnableRecording(true);
    QDateTime time(QDate(2026, 1, 17), QTime(8, 0), Qt::UTC);
    int i = 0;
    auto record = [&] {
        const DepthPoint p = lakeSounding(i++ % kSoundings);
        manager.SetGPSPositionAndTime(GeographicPosition(MMToLatitude(p.y), MMToLongitude(p.x)),
                                      time, 0, p.depthM);
        time = time.addSecs(1);
    };
    for (int k = 0; k < kSoundings; ++k)
        record();
    for (auto _ : state)
        record();
}
BENCHMARK(BM_RecordSounding)->Unit(benchmark::kMicrosecond);

} // namespace
