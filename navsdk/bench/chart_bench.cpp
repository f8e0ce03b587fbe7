/*
 * Measures the chart code's costs: loading a cartridge, rasterising one tile, and drawing 800 x
 * 480 frames through a ChartViewer on an offscreen OpenGL context. It also counts the heap
 * allocations made while frames are drawn. One set of shipped charts is loaded lazily and shared
 * by the tile and frame benchmarks. The lake benchmarks build their own manager, either feeding it
 * a season of soundings or adding the lake card and its depth logs. They then hand it to the same
 * frame loop, drawFrames. A missing card or OpenGL context makes a run report an error instead of
 * timing.
 */
#include "allocations.h"
#include "chartdata.h"
#include "lake.h"
#include "offscreencontext.h"
#include "reliefmesh.h"
#include "tilerasterizer.h"

#include "navsdk/cartridgemanager.h"
#include "navsdk/chartviewer.h"
#include "navsdk/depthinfocollection.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <array>
#include <functional>

using namespace navsdk;
using namespace navsdk::benchlake;

namespace {

const QString kResources = QStringLiteral(NAVSDK_RESOURCES);

void BM_LoadCartridge(benchmark::State &state, const char *dir)
{
    for (auto _ : state) {
        // The pointer is declared inside the loop, so each iteration also times releasing the
        // cartridge it loaded.
        std::shared_ptr<Cartridge> cartridge;
        // A refused load reports an error for the run rather than timing a failed load.
        if (loadCartridge(kResources + dir, eLocationChartlets, cartridge) != eCartridgeOk)
            state.SkipWithError("cartridge refused");
        benchmark::DoNotOptimize(cartridge);
    }
}
BENCHMARK_CAPTURE(BM_LoadCartridge, world, "/WorldMap")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadCartridge, millelacs, "/Chartlets/MilleLacs")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadCartridge, biscayne, "/Chartlets/Biscayne")->Unit(benchmark::kMillisecond);

// Function-local statics load the world map and chartlets once, on the first call, so the tile and
// frame benchmarks that call this before their loops never time the loading.
CartridgeManager &shippedCharts()
{
    static CartridgeManager manager;
    static bool loaded = [] {
        manager.InitResources(kResources);
        manager.AddCartridge(QStringLiteral("WorldMap"), eLocationWorldMap, {});
        manager.AddCartridge(QStringLiteral("Chartlets"), eLocationChartlets, {});
        return true;
    }();
    // The flag exists only to run the loader once; this silences the unused-variable warning.
    Q_UNUSED(loaded);
    return manager;
}

// One 256 x 256 tile, rasterised as the worker thread does.
void BM_RasterizeTile(benchmark::State &state, double lat, double lon, int z)
{
    const auto data = shippedCharts().GetChartData();
    const ChartStyle style;
    // The column comes from a linear split of longitude: at z = 2, n = 4, and lon 10 gives (190 /
    // 360) * 4 = 2.11, truncated to column 2. The row counts down from the top edge at
    // kMercatorHalfWorld.
    const int n = 1 << z;
    const TileKey key { z, int((lon + 180) / 360 * n),
                        int((kMercatorHalfWorld - LatitudeToMM(lat)) / (2 * kMercatorHalfWorld)
                            * n) };
    // The same tile is rasterised on every iteration. Its result is passed to DoNotOptimize so the
    // call is not dropped.
    for (auto _ : state)
        benchmark::DoNotOptimize(rasterizeTile(*data, style, key));
}
BENCHMARK_CAPTURE(BM_RasterizeTile, world_coarse_z2, 45.0, 10.0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RasterizeTile, world_low_z5_europe, 50.0, 5.0, 5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RasterizeTile, millelacs_z11, 46.24, -93.65, 11)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RasterizeTile, biscayne_z12, 25.7, -80.2, 12)->Unit(benchmark::kMillisecond);

// Frames of 800 x 480 from cached tiles: the cost of one frame while
// panning, from the change to the frame's end. A pitch above 270 draws it in
// 3D, leaning pitch - 270 degrees.
void drawFrames(benchmark::State &state, CartridgeManager &manager,
                const std::function<void(ChartSettings &)> &setUp, double lat, double lon,
                double altitude, double pitch)
{
    testing::OffscreenContext context(800, 480, false);
    if (!context.ok()) {
        state.SkipWithError("no OpenGL");
        return;
    }
    ChartViewer viewer(&manager);
    viewer.InitContext(&context);
    viewer.Resize(800, 480);
    viewer.SetPosition(GeographicPosition(lat, lon), altitude, 0, pitch);
    // A pitch of 330 draws in 3D leaning 60 degrees, and 350 leans 80, which is what the 3d60 and
    // 3d80 names refer to.
    viewer.GetChartSettings()->Show2DChart(pitch <= 270);
    setUp(*viewer.GetChartSettings());
    viewer.StartViewer(32 * 800 * 480, nullptr, 0);
    // Waiting here lets the first tiles load and rasterise outside the timing, so the loop draws
    // from a warm cache.
    viewer.WaitForIdle(60000);
    bool odd = false;
    // The count is read after start-up, so allocations from loading and the first frame are not
    // charged to the timed frames.
    const long allocationsBefore = benchalloc::count;
    for (auto _ : state) {
        odd = !odd;
        // Alternating the fourth argument between 0.01 and 0 makes every call a change from the
        // previous position, so each iteration times one redraw up to WaitForIdle.
        viewer.SetPosition(GeographicPosition(lat, lon), altitude, odd ? 0.01 : 0.0, pitch);
        viewer.WaitForIdle(60000);
    }
    // Every thread's allocations while the frames were drawn.
    state.counters["allocs/frame"] = double(benchalloc::count - allocationsBefore) / state.iterations();
    viewer.StopViewer(false);
}

// The shipped charts with an overlay.
void BM_Frame(benchmark::State &state, double lat, double lon, double altitude, double pitch = 0)
{
    // The shipped charts need no extra settings, so the set-up step does nothing.
    drawFrames(state, shippedCharts(), [](ChartSettings &) {}, lat, lon, altitude, pitch);
}

// Over the benchmarks' lake with its season of soundings recorded, the depth
// layer off ("flat") or on ("History"): the layer's cost as a ratio of the
// same frames without it.
void BM_FrameOverTheLake(benchmark::State &state, bool layer, double pitch)
{
    // The temporary directory holds the recorded depth logs and is removed when the benchmark
    // returns.
    QTemporaryDir logs;
    CartridgeManager manager;
    manager.InitResources(kResources);
    manager.AddCartridge(QStringLiteral("WorldMap"), eLocationWorldMap, {});
    DepthInfoCollectionWidget collection(manager);
    collection.SetLogDirectory(logs.path());
    collection.EnableRecording(true);
    QDateTime time(QDate(2026, 1, 17), QTime(8, 0), Qt::UTC);
    // The soundings are given one second apart from the base time. Their x and y are converted
    // back to longitude and latitude for the GPS position.
    for (int i = 0; i < kSoundings; ++i) {
        const DepthPoint p = lakeSounding(i);
        manager.SetGPSPositionAndTime(GeographicPosition(MMToLatitude(p.y), MMToLongitude(p.x)),
                                      time.addSecs(i), 0, p.depthM);
    }
    drawFrames(
        state, manager,
        [layer](ChartSettings &settings) {
            // Only the live state differs between the flat and layer runs, so the ratio of their
            // times is the layer's cost.
            settings.SetSonarChartLiveState(layer ? eLiveHistory : eLiveOff);
            settings.SetSonarChartLiveMinDepth(20);
        },
        kLat + 0.0045, kLon + 0.0065, 1400, pitch);
}
// UseRealTime reports wall time, because the main thread mostly waits in WaitForIdle while the
// frame is drawn elsewhere.
BENCHMARK_CAPTURE(BM_FrameOverTheLake, flat_2d, false, 0.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FrameOverTheLake, layer_2d, true, 0.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FrameOverTheLake, flat_3d60, false, 330.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FrameOverTheLake, layer_3d60, true, 330.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Over the emulated lake's first card (the host build's lake-card target):
// its contour cartridge and its season of depth logs with the depth layer on
// ("History"), against the shipped chart of the same lake ("flat"); tilted,
// the card's bottom is drawn in relief. At the first start's position, about
// 1.2 km across the screen.
void BM_FrameOverTheLakeCard(benchmark::State &state, bool card, double pitch)
{
    const QString lakeCard = QStringLiteral(NAVSDK_LAKE_CARD);
    CartridgeManager manager;
    manager.InitResources(kResources);
    manager.AddCartridge(QStringLiteral("WorldMap"), eLocationWorldMap, {});
    manager.AddCartridge(QStringLiteral("Chartlets"), eLocationChartlets, {});
    DepthInfoCollectionWidget collection(manager);
    if (card) {
        // Without the built lake card, the card variants stop here with an error before any viewer
        // is started.
        if (manager.AddCartridge(lakeCard, eLocationCard, {}) != eCartridgeOk) {
            state.SkipWithError("no lake card: build the lake-card target");
            return;
        }
        // The depth logs' history is read from the card and given along with the directory, so the
        // layer draws the whole season.
        collection.SetLogDirectory(lakeCard + QStringLiteral("/DepthLogs"),
                                   DepthInfoCollectionWidget::ReadLogHistory(
                                       lakeCard + QStringLiteral("/DepthLogs")));
    }
    drawFrames(
        state, manager,
        [card](ChartSettings &settings) {
            // The flat variant draws the shipped chartlet of the same lake with the depth layer
            // off.
            settings.SetSonarChartLiveState(card ? eLiveHistory : eLiveOff);
            settings.SetSonarChartLiveMinDepth(12);
        },
        46.2377, -93.7739, 1400, pitch);
}
// One tile of the lake card with its season, as the tile worker draws it:
// the picture alone (2D), and with its bottom's mesh (tilted).
void BM_LakeCardTile(benchmark::State &state, bool relief)
{
    const QString lakeCard = QStringLiteral(NAVSDK_LAKE_CARD);
    CartridgeManager manager;
    manager.InitResources(kResources);
    DepthInfoCollectionWidget collection(manager);
    if (manager.AddCartridge(lakeCard, eLocationCard, {}) != eCartridgeOk) {
        state.SkipWithError("no lake card: build the lake-card target");
        return;
    }
    collection.SetLogDirectory(lakeCard + QStringLiteral("/DepthLogs"),
                               DepthInfoCollectionWidget::ReadLogHistory(
                                   lakeCard + QStringLiteral("/DepthLogs")));
    const auto data = manager.GetChartData();
    ChartStyle style;
    style.depth.liveState = eLiveHistory;
    style.depth.scaleDepthM = 12;
    // At z = 14, n = 16384, and longitude -93.7739 gives (86.2261 / 360) * 16384 = 3924.2, which
    // is column 3924.
    const int z = 14, n = 1 << z;
    const TileKey key { z, int((-93.7739 + 180) / 360 * n),
                        int((kMercatorHalfWorld - LatitudeToMM(46.2377)) / (2 * kMercatorHalfWorld)
                            * n) };
    // The depth grid is allocated once, outside the loop, and refilled on each relief iteration.
    std::array<float, ReliefMesh::kSampled * ReliefMesh::kSampled> depths;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rasterizeTile(*data, style, key));
        if (relief) {
            // The mesh is built from the depths sampled for the same tile and style, so the
            // with_mesh run times rasterising, sampling and building together.
            ReliefMesh::depthsOf(*data, style, key, depths.data());
            benchmark::DoNotOptimize(ReliefMesh::build(depths.data(), key.size(), 1.45));
        }
    }
}
BENCHMARK_CAPTURE(BM_LakeCardTile, picture, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LakeCardTile, with_mesh, true)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_FrameOverTheLakeCard, flat_2d, false, 0.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FrameOverTheLakeCard, card_2d, true, 0.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FrameOverTheLakeCard, flat_3d60, false, 330.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FrameOverTheLakeCard, relief_3d60, true, 330.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The world frame is viewed from 2.6e7 altitude and Biscayne from 3.6e4. The 3D variants pass a
// pitch above 270.
BENCHMARK_CAPTURE(BM_Frame, world, 30.0, -40.0, 2.6e7)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Frame, biscayne, 25.68, -80.22, 3.6e4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Frame, world_3d80, 30.0, -40.0, 2.6e7, 350.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Frame, biscayne_3d60, 25.68, -80.22, 3.6e4, 330.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Frame, biscayne_3d80, 25.68, -80.22, 3.6e4, 350.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The GUI application is created before any benchmark, so the offscreen surfaces and OpenGL
    // contexts have a Qt application to run under.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
