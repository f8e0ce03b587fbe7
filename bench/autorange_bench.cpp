// Automatic range and zoom run on every frame of the sonar window: their cost
// per frame and the heap allocations it takes (expected: none).
#include "display/autorange.h"
#include "display/autozoom.h"
#include "settings/usersettings.h"

#include "allocations.h"

#include <benchmark/benchmark.h>

namespace {

// A bottom that wanders between 2 m and 60 m, so the range and the zoom
// window keep stepping.
float depthAt(long frame)
{
    const long step = frame % 2000;
    return 2.0f + 0.029f * float(step < 1000 ? step : 2000 - step);
}
} // namespace

static void BM_AutoRangeAndZoomPerFrame(benchmark::State &state)
{
    _userSettings.setLengthUnits(Units::Length(state.range(0)));
    _userSettings.setRangeDynamic(state.range(1) != 0);
    _userSettings.setRangeAuto(true);
    _userSettings.setZoomDepthAuto(true);
    AutoRange range;
    AutoZoom zoom;
    long frame = 0;
    const long before = benchalloc::count.load();
    for (auto _ : state) {
        const float depth = depthAt(frame++);
        range.update(depth);
        zoom.update(depth);
        benchmark::DoNotOptimize(range.viewRange());
        benchmark::DoNotOptimize(zoom.depth());
    }
    state.counters["allocations_per_frame"]
        = benchmark::Counter(double(benchalloc::count.load() - before) / double(state.iterations()));
}
// Feet and metres, fixed and dynamic ranges.
BENCHMARK(BM_AutoRangeAndZoomPerFrame)
    ->Args({ 0, 0 })
    ->Args({ 1, 0 })
    ->Args({ 0, 1 })
    ->Args({ 1, 1 });
