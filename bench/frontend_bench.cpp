// Per-ping cost of the live sonar path at the longest ping (9216 raw cells):
// the bottom detector, and the persistence filter with the record it writes.
#include "allocations.h"
#include "sonar/depthalgorithm.h"
#include "sonar/emulatedfrontend.h"
#include "sonar/pingbufferqueue.h"
#include "sonar/signalprocessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr float longestRange = 110.0f; // listens to all 9216 cells

// A lake with a 60 m bottom, fish and light interference, pinged a few times
// so that the filter's counts look like a running sonar's.
struct Fixture
{
    explicit Fixture(float noiseFloor = 2.5f)
    {
        EmulatedFrontEnd::Scene scene;
        scene.noiseFloor = noiseFloor;
        scene.bottomDepth = 60.0f;
        scene.fishChance = 0.3f;
        scene.spikesPerPing = 2;
        frontEnd.setScene(scene);
        link.setPingBuffer(&ring);
        link.setCorrelationCount(3);
        for (int i = 0; i < 2; ++i) {
            for (int p = 0; p < 10; ++p) {
                link.ping(60.0f, longestRange);
                ring.written();
            }
            std::memcpy(received[i], link.receivedBuffer(), sizeof received[i]);
        }
    }

    EmulatedFrontEnd frontEnd;
    SignalProcessor link { &frontEnd };
    PingBufferQueue ring { 810 };
    unsigned char received[2][SignalProcessor::maxTransferSamples];
};
// Heap allocations per call, counted outside the timed loop.
template<typename Call> double allocationsPerCall(Call call)
{
    constexpr int calls = 100;
    const long before = benchalloc::count.load();
    for (int i = 0; i < calls; ++i)
        call();
    return double(benchalloc::count.load() - before) / calls;
}
} // namespace

static void BM_DetectorPerPing9216(benchmark::State &state)
{
    Fixture f;
    SonarDepthAlgorithm detector;
    const auto detect = [&] {
        return detector.get(f.link.correlatedBuffer(), f.link.correlationCountBuffer(),
                            f.link.numSamples(), SignalProcessor::samplesPerMeter, 6);
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(detect());
    state.counters["cells"] = f.link.numSamples();
    state.counters["allocations_per_ping"] = allocationsPerCall(detect);
}
BENCHMARK(BM_DetectorPerPing9216)->Unit(benchmark::kMicrosecond);

// The same lake in very noisy water, with no interference rejection.
static void BM_DetectorNoisyPing9216(benchmark::State &state)
{
    Fixture f(15.0f);
    SonarDepthAlgorithm detector;
    for (auto _ : state) {
        benchmark::DoNotOptimize(detector.get(f.link.correlatedBuffer(),
                                              f.link.correlationCountBuffer(), f.link.numSamples(),
                                              SignalProcessor::samplesPerMeter, 0));
    }
}
BENCHMARK(BM_DetectorNoisyPing9216)->Unit(benchmark::kMicrosecond);

// Every cell persistent and echoing (e.g. a mud cloud filling the water
// column) but evenly: nothing stands out of the mean, so after the noise pass
// there is nothing to integrate.
static void BM_DetectorDensePing9216(benchmark::State &state)
{
    static unsigned char cells[SignalProcessor::maxPingSamples];
    static unsigned char counts[SignalProcessor::maxPingSamples];
    for (unsigned i = 0; i < SignalProcessor::maxPingSamples; ++i) {
        cells[i] = uint8_t(20 + (i * 37) % 100);
        counts[i] = 255;
    }
    SonarDepthAlgorithm detector;
    for (auto _ : state) {
        benchmark::DoNotOptimize(detector.get(cells, counts, SignalProcessor::maxPingSamples,
                                              SignalProcessor::samplesPerMeter, 0));
    }
}
BENCHMARK(BM_DetectorDensePing9216)->Unit(benchmark::kMicrosecond);

// Worst case: very noisy water, every cell persistent, over a 60 m bottom.
// About a quarter of the noise cells stand out of the mean enough to start a
// peak, so the integrator runs on every cell.
static void BM_DetectorNoisyDensePing9216(benchmark::State &state)
{
    static unsigned char cells[SignalProcessor::maxPingSamples];
    static unsigned char counts[SignalProcessor::maxPingSamples];
    const unsigned bottom = unsigned(60.0f * SignalProcessor::samplesPerMeter);
    uint32_t seed = 1;
    for (unsigned i = 0; i < SignalProcessor::maxPingSamples; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float noise = -15.0f * std::log(1.0f - float(seed >> 8) / 16777216.0f);
        const float echo = i >= bottom && i < bottom + 40 ? 110.0f : 0.0f;
        cells[i] = uint8_t(std::min(127.0f, noise + echo));
        counts[i] = 255;
    }
    SonarDepthAlgorithm detector;
    for (auto _ : state) {
        benchmark::DoNotOptimize(detector.get(cells, counts, SignalProcessor::maxPingSamples,
                                              SignalProcessor::samplesPerMeter, 0));
    }
}
BENCHMARK(BM_DetectorNoisyDensePing9216)->Unit(benchmark::kMicrosecond);

static void BM_FilterAndRecordPerPing9216(benchmark::State &state)
{
    Fixture f;
    unsigned which = 0;
    // Two real pings in turn; copying one into the receive buffer (1.3 KB)
    // costs far less than pausing the timer would.
    const auto filter = [&] {
        std::memcpy(f.link.receivedBuffer(), f.received[which ^= 1], sizeof f.received[0]);
        f.link.correlateSampleData(9216, 7);
        f.ring.written();
    };
    for (auto _ : state)
        filter();
    state.counters["allocations_per_ping"] = allocationsPerCall(filter);
}
BENCHMARK(BM_FilterAndRecordPerPing9216)->Unit(benchmark::kMicrosecond);

// The whole ping on the emulated front-end (echo synthesis included), for
// scale only: on the board the time is the acquisition wait.
static void BM_EmulatedPingEndToEnd9216(benchmark::State &state)
{
    Fixture f;
    SonarDepthAlgorithm detector;
    for (auto _ : state) {
        f.link.ping(60.0f, longestRange);
        benchmark::DoNotOptimize(detector.get(f.link.correlatedBuffer(),
                                              f.link.correlationCountBuffer(), f.link.numSamples(),
                                              SignalProcessor::samplesPerMeter, 6));
        f.ring.written();
    }
}
BENCHMARK(BM_EmulatedPingEndToEnd9216)->Unit(benchmark::kMicrosecond);
