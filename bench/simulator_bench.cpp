// CPU time of one simulated 1536-sample ping for each simulator, and of one
// pass of the sonar loop, with the heap allocations they make (expected: none).
#include "sonar/icesimulator.h"
#include "sonar/pingbuffer.h"
#include "sonar/randomintgenerator.h"
#include "sonar/simulator.h"
#include "sonar/sonarprocess.h"

#include "allocations.h"

#include <benchmark/benchmark.h>

namespace {

void countAllocations(benchmark::State &state, long before)
{
    state.counters["allocations_per_ping"]
        = benchmark::Counter(double(benchalloc::count.load() - before) / double(state.iterations()));
}

// The sonar loop's ping clock, moved by hand one period per iteration.
class SteppedClock : public uSTimer
{
public:
    uint64_t nowUs = 1'000'000;

protected:
    timespec monotonicNow() const override
    {
        timespec t {};
        t.tv_sec = time_t(nowUs / 1000000);
        t.tv_nsec = long(nowUs % 1000000) * 1000;
        return t;
    }
};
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
    SteppedClock clock;
    SonarProcess sonar(&clock);
    sonar.setMode(SonarProcess::Mode(state.range(0)));
    sonar.beginAcquisition();
    clock.nowUs += SonarProcess::firstPingDelayUs - SonarProcess::basePeriodUs(0);
    const long before = benchalloc::count.load();
    for (auto _ : state) {
        clock.nowUs += SonarProcess::basePeriodUs(0);
        benchmark::DoNotOptimize(sonar.acquire());
    }
    if (sonar.pingBufferQueue()->numPings() == 0)
        state.SkipWithError("no pings taken");
    countAllocations(state, before);
}
BENCHMARK(BM_SonarLoopPing)
    ->Arg(SonarProcess::SimulatorIceFishing)
    ->Arg(SonarProcess::SimulatorOpenWater);
