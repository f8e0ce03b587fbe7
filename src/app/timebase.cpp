#include "timebase.h"

#include <cerrno>
#include <unistd.h>

uint32_t Timebase::getTimeuS()
{
    const timespec now = monotonicNow();
    const auto seconds = uint32_t(now.tv_sec);
    const auto nanoseconds = uint32_t(now.tv_nsec);
    // Wrapping unsigned arithmetic, read as a signed step: the result's low
    // 32 bits stay exact across every wrap.
    const auto nanoDelta = int32_t(nanoseconds - lastNanoseconds);
    const auto step = int32_t(uint32_t(nanoDelta / 1000) + 1000000u * (seconds - lastSeconds));
    lastSeconds = seconds;
    // Keep the sub-microsecond remainder for the next step: dropping it would
    // make a clock polled every millisecond lose about 0.5 ms a second.
    lastNanoseconds = nanoseconds - uint32_t(nanoDelta % 1000);
    accumulatedMicroseconds += uint64_t(int64_t(step));
    return uint32_t(accumulatedMicroseconds);
}

void Timebase::pause(uint32_t microseconds)
{
    if (microseconds == 0)
        return;
    const uint32_t start = getTimeuS();
    while (!isPeriodElapsed(start, microseconds))
        sleepMicroseconds(100);
}

void Timebase::sleepUntil(uint32_t timeUs)
{
    const auto left = int32_t(timeUs - getTimeuS());
    if (left <= 0)
        return;
    timespec deadline = monotonicNow();
    const long nanoseconds = deadline.tv_nsec + long(left % 1000000) * 1000;
    deadline.tv_sec += time_t(left / 1000000 + nanoseconds / 1000000000);
    deadline.tv_nsec = nanoseconds % 1000000000;
    sleepUntilMonotonic(deadline);
}

timespec Timebase::monotonicNow() const
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

void Timebase::sleepMicroseconds(uint32_t microseconds)
{
    usleep(microseconds);
}

void Timebase::sleepUntilMonotonic(const timespec &deadline)
{
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) { }
}
