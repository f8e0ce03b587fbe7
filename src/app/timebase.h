#pragma once

#include <cstdint>
#include <ctime>

// Microsecond time base on the monotonic clock. Times are unsigned 32-bit
// microseconds that wrap every 2^32 us (about 71.6 minutes): always subtract
// them in unsigned arithmetic.
class Timebase
{
public:
    Timebase() = default;
    virtual ~Timebase() = default;

    uint32_t getTimeuS();
    uint32_t getElapsedTime(uint32_t start) { return getTimeuS() - start; }
    bool isPeriodElapsed(uint32_t start, uint32_t period)
    {
        return getElapsedTime(start) >= period;
    }
    // Busy-waits in 100 us sleeps until at least the given time has passed.
    void pause(uint32_t microseconds);
    // Sleeps until getTimeuS() reaches the given time; returns at once if it
    // has passed.
    void sleepUntil(uint32_t timeUs);

protected:
    // The clock reading; tests override it to drive time by hand.
    virtual timespec monotonicNow() const;
    virtual void sleepMicroseconds(uint32_t microseconds);
    // Absolute sleep on the monotonic clock: an interrupted sleep resumes
    // toward the same instant, so nothing drifts.
    virtual void sleepUntilMonotonic(const timespec &deadline);

private:
    uint32_t lastSeconds = 0;
    uint32_t lastNanoseconds = 0;
    uint64_t accumulatedMicroseconds = 0;
};
