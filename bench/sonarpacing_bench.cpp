// Pacing of the real sonar thread: for each ping rate, 10 s of simulated
// pings, each ping's lateness against its due time on the timer's schedule
// (first ping 100 ms after the timer starts, then one every period), pings
// missed, and the thread's CPU use and wake-ups. Takes about 40 s; run it on
// an otherwise quiet machine:
//   build/bench/sonarpacing_bench --benchmark_counters_tabular=true
#include "sonar/sonarprocess.h"

#include <benchmark/benchmark.h>

#include <QObject>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int64_t runNs = 10'000'000'000;

int64_t nowNs()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The real clock, noting when the ping timer was started.
class WatchedClock : public uSTimer
{
public:
    mutable std::atomic<int64_t> firstReadingNs { 0 };

protected:
    timespec monotonicNow() const override
    {
        const timespec t = uSTimer::monotonicNow();
        int64_t unset = 0;
        firstReadingNs.compare_exchange_strong(unset,
                                               int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec);
        return t;
    }
};

struct ThreadUsage
{
    int64_t wallNs = 0;
    int64_t cpuUs = 0;
    long switches = 0;
};

ThreadUsage threadUsage()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return { nowNs(),
             int64_t(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1'000'000
                 + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec,
             usage.ru_nvcsw + usage.ru_nivcsw };
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}
} // namespace

static void BM_SonarPacing(benchmark::State &state)
{
    const int pingRate = int(state.range(0));
    const int64_t periodNs = int64_t(SonarProcess::basePeriodUs(pingRate)) * 1000;
    std::vector<int64_t> pingNs;
    pingNs.reserve(size_t(runNs / periodNs) + 16);
    ThreadUsage first, last;
    int64_t stopNs = 0;
    WatchedClock clock;
    for (auto _ : state) {
        auto sonar = std::make_unique<SonarProcess>(&clock);
        sonar->setPingRate(pingRate);
        // Runs on the sonar thread, after each ping; the vector never grows.
        QObject::connect(sonar.get(), &SonarProcess::signalDepthUpdated, [&](float) {
            if (pingNs.size() == pingNs.capacity())
                return;
            pingNs.push_back(nowNs());
            (pingNs.size() == 1 ? first : last) = threadUsage();
        });
        sonar->run();
        usleep(useconds_t(runNs / 1000));
        stopNs = nowNs();
        sonar.reset(); // stops and joins the thread
    }

    const int64_t startNs = clock.firstReadingNs.load() + SonarProcess::firstPingDelayUs * 1000;
    std::vector<double> lateMs;
    for (size_t k = 0; k < pingNs.size(); ++k)
        lateMs.push_back(double(pingNs[k] - (startNs + int64_t(k) * periodNs)) / 1e6);
    // Pings due at least 2 ms before the stop (one poll interval and margin).
    const long due = long((stopNs - 2'000'000 - startNs) / periodNs) + 1;
    if (lateMs.empty()) {
        state.SkipWithError("no pings");
        return;
    }
    const double wallS = double(last.wallNs - first.wallNs) / 1e9;
    state.counters["pings"] = double(pingNs.size());
    state.counters["missed"] = double(std::max(0L, due - long(pingNs.size())));
    state.counters["late_median_ms"] = percentile(lateMs, 0.5);
    state.counters["late_p99_ms"] = percentile(lateMs, 0.99);
    state.counters["late_max_ms"] = *std::max_element(lateMs.begin(), lateMs.end());
    state.counters["late_first_ms"] = lateMs.front();
    state.counters["late_last_ms"] = lateMs.back();
    state.counters["cpu_pct"] = double(last.cpuUs - first.cpuUs) / 1e4 / wallS;
    state.counters["wakeups_per_s"] = double(last.switches - first.switches) / wallS;
}
BENCHMARK(BM_SonarPacing)
    ->ArgName("pingRate")
    ->DenseRange(SonarProcess::minPingRate, SonarProcess::maxPingRate)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
