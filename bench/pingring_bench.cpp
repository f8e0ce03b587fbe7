// Producing and consuming one ping through the ring, and the heap
// allocations that costs (expected: none).
#include "allocations.h"
#include "sonar/pingbufferqueue.h"

#include <benchmark/benchmark.h>

#include <cstring>

// Times one produce-and-consume round trip per iteration. The allocation count is read once before
// the loop, so the counter is the average number of heap allocations per ping over every
// iteration.
static void BM_PingRingProduceConsume(benchmark::State &state)
{
    PingBufferQueue ring(810);
    uint8_t pattern[SonarPingBuffer::capacity()];
    std::memset(pattern, 42, sizeof pattern);
    const long before = benchalloc::count.load();
    for (auto _ : state) {
        SonarPingBuffer &ping = ring.nextPing();
        std::memcpy(ping.samples, pattern, sizeof pattern);
        ping.setNumSamples(1536);
        ping.setSampleRate(1);
        ring.written();
        int last = -1;
        // Drains every index the ring offers until getReadIndex returns a negative value, keeping
        // the last one so that a sample of that ping can be kept live below.
        for (int index = ring.getReadIndex(); index >= 0; index = ring.getReadIndex())
            last = index;
        benchmark::DoNotOptimize(ring.queue()[last].samples[100]);
    }
    state.counters["allocations_per_ping"]
        = benchmark::Counter(double(benchalloc::count.load() - before) / double(state.iterations()));
}
BENCHMARK(BM_PingRingProduceConsume);
