// The depth layer drawn from holes alone: the benchmarks' lake (lake.h)
// drilled every 20 m.
#include "chartdata.h"
#include "holesurface.h"
#include "lake.h"
#include "tilerasterizer.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace navsdk;
using namespace navsdk::benchlake;

namespace {

// side by side holes 20 m apart from the lake's south-west corner, each
// with the bowl's depth there.
std::vector<HoleDepth> holes(int side)
{
    const double metresPerDegree = 111320.0;
    std::vector<HoleDepth> out;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const double east = i * 20.0, north = j * 20.0;
            const double r = std::hypot(east - 500, north - 500) / 700;
            out.push_back({ kLat + north / metresPerDegree,
                            kLon + east / (metresPerDegree * std::cos(kLat * M_PI / 180)),
                            2 + 18 * (1 - r * r) });
        }
    return out;
}

// A change of the holes: the surface triangulated again.
void BM_HoleSurfaceBuild(benchmark::State &state)
{
    const std::vector<HoleDepth> drilled = holes(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(HoleSurface::build(drilled));
    state.counters["holes"] = double(drilled.size());
}
BENCHMARK(BM_HoleSurfaceBuild)
    ->ArgName("side")
    ->Arg(16)
    ->Arg(32)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond);

// One tile over the lake drilled every 20 m (51 by 51 holes), shaded,
// contoured and labelled; compare with BM_DepthLayerTile's soundings.
void BM_HoleTile(benchmark::State &state, int z)
{
    auto layer = std::make_shared<DepthLayerData>();
    layer->holes = HoleSurface::build(holes(51));
    ChartData data;
    data.depth = layer;
    ChartStyle style;
    style.depth.liveState = eLiveHistory;
    const int n = 1 << z;
    const TileKey key { z, int((kLon + 0.003 + 180) / 360 * n),
                        int((kMercatorHalfWorld - LatitudeToMM(kLat + 0.004))
                            / (2 * kMercatorHalfWorld) * n) };
    for (auto _ : state)
        benchmark::DoNotOptimize(rasterizeTile(data, style, key));
}
BENCHMARK_CAPTURE(BM_HoleTile, z14, 14)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HoleTile, z16, 16)->Unit(benchmark::kMillisecond);

} // namespace
