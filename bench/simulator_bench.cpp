// CPU time of one simulated 1536-sample ping for each simulator, and of one
// pass of the sonar loop, with the heap allocations they make (expected: none).
#include "sonar/icesimulator.h"
#include "sonar/pingbuffer.h"
#include "sonar/randomintgenerator.h"
#include "sonar/simulator.h"
#include "sonar/sonarprocess.h"

#include "allocations.h"
#include "support/manualclock.h"

#include <benchmark/benchmark.h>

namespace {

void countAllocations(benchmark::State &state, long before)
{
    state.counters["allocations_per_ping"]
        = benchmark::Counter(double(benchalloc::count.load() - before) / double(state.iterations()));
}

} // namespace

static void BM_OpenWaterPing(benchmark::State &state)
{
    RandomIntGenerator::resetShared();
    SonarSimulator simulator;
    SonarPingBuffer ping;
    ping.setNumSamples(SonarPingBuffer::capacity());
    const long before = benchalloc::count.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(simulator.next(&ping));
    countAllocations(state, before);
}
BENCHMARK(BM_OpenWaterPing);

// Over whole scene cycles: mostly the bottom alone, sometimes lure and fish.
static void BM_IcePing(benchmark::State &state)
{
    SonarIceSimulator simulator;
    SonarPingBuffer ping;
    ping.setNumSamples(SonarPingBuffer::capacity());
    const long before = benchalloc::count.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(simulator.next(&ping, 1.0f));
    countAllocations(state, before);
}
BENCHMARK(BM_IcePing);

// One ping through the loop (timer, simulator, ring, signal without receivers).
static void BM_SonarLoopPing(benchmark::State &state)
{
    ManualClock clock { 1'000'000 };
    SonarProcess sonar(&clock);
    sonar.setMode(SonarProcess::Mode(state.range(0)));
    sonar.beginAcquisition();
    clock.advanceUs(SonarProcess::firstPingDelayUs - SonarProcess::basePeriodUs(0));
    const long before = benchalloc::count.load();
    for (auto _ : state) {
        clock.advanceUs(SonarProcess::basePeriodUs(0));
        benchmark::DoNotOptimize(sonar.acquire());
    }
    if (sonar.pingBufferQueue()->numPings() == 0)
        state.SkipWithError("no pings taken");
    countAllocations(state, before);
}
BENCHMARK(BM_SonarLoopPing)
    ->Arg(SonarProcess::SimulatorIceFishing)
    ->Arg(SonarProcess::SimulatorOpenWater);
