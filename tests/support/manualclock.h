#pragma once

#include "app/ustimer.h"

#include <cstdint>

// A microsecond timer whose monotonic clock is moved by hand, so tests and
// benchmarks of timed code never sleep. Sleeping advances the clock.
class ManualClock : public uSTimer
{
public:
    explicit ManualClock(uint64_t startUs = 0)
        : nowNs(startUs * 1000)
    {
    }

    uint64_t nowNs;
    // Absolute sleeps taken: the wake-ups of a loop that sleeps until due.
    unsigned absoluteSleeps = 0;
    uint64_t nowUs() const { return nowNs / 1000; }
    void advanceUs(uint64_t us) { nowNs += us * 1000; }

protected:
    timespec monotonicNow() const override
    {
        timespec t {};
        t.tv_sec = time_t(nowNs / 1000000000ull);
        t.tv_nsec = long(nowNs % 1000000000ull);
        return t;
    }
    void sleepMicroseconds(uint32_t us) override { advanceUs(us); }
    void sleepUntilMonotonic(const timespec &deadline) override
    {
        ++absoluteSleeps;
        const uint64_t ns = uint64_t(deadline.tv_sec) * 1000000000ull + uint64_t(deadline.tv_nsec);
        if (ns > nowNs)
            nowNs = ns;
    }
};
