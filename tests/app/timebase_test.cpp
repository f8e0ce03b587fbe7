/*
 * Drives ManualClock through the microsecond timebase and the uSTimer calls. The test sets the
 * time in nowNs (nanoseconds) and moves it with advanceUs. It covers readings, elapsed time across
 * the 32-bit wrap, pause, and periodic and one-shot timers.
 */
#include "support/manualclock.h"

#include <gtest/gtest.h>


TEST(Timebase, FirstReadingIsTheClockAndStepsAccumulate)
{
    ManualClock clock;
    // 5,000,123,999 ns reads as 5,000,123 us; the 999 ns below a microsecond are dropped.
    clock.nowNs = 5'000'123'999ull;
    EXPECT_EQ(clock.getTimeuS(), 5'000'123u);
    clock.advanceUs(250);
    EXPECT_EQ(clock.getTimeuS(), 5'000'373u);
}

TEST(Timebase, FrequentReadingsLoseNoTime)
{
    ManualClock clock;
    clock.nowNs = 3'000'000'000ull;
    const uint32_t start = clock.getTimeuS();
    // 100,000 readings 1.0007 ms apart, crossing many second boundaries.
    for (int i = 0; i < 100000; ++i) {
        // Each step is 1,000,700 ns, and 100,000 steps make 100,070,000 us. A reading that dropped
        // the 700 ns remainder at each step would come out 70,000 us short.
        clock.nowNs += 1'000'700;
        clock.getTimeuS();
    }
    EXPECT_EQ(clock.getElapsedTime(start), 100'070'000u);
}

TEST(Timebase, ElapsedTimeSurvivesThe32BitWrap)
{
    ManualClock clock;
    // Just before the 2^32 us wrap (about 71.6 minutes of uptime).
    clock.nowNs = (uint64_t(0xFFFFFF00u)) * 1000ull;
    const uint32_t start = clock.getTimeuS();
    EXPECT_EQ(start, 0xFFFFFF00u);
    clock.advanceUs(1000);
    EXPECT_LT(clock.getTimeuS(), start) << "the raw value wrapped";
    EXPECT_EQ(clock.getElapsedTime(start), 1000u);
    EXPECT_TRUE(clock.isPeriodElapsed(start, 1000));
    EXPECT_FALSE(clock.isPeriodElapsed(start, 1001));
}

TEST(Timebase, PauseWaitsAtLeastTheTimeAndZeroReturnsAtOnce)
{
    ManualClock clock;
    clock.nowNs = 1'000'000'000ull;
    const uint64_t before = clock.nowNs;
    // A zero pause returns without moving the clock.
    clock.pause(0);
    EXPECT_EQ(clock.nowNs, before);
    clock.pause(350);
    EXPECT_GE(clock.nowNs - before, 350'000ull);
    EXPECT_LT(clock.nowNs - before, 450'000ull) << "sleeps in 100 us steps";
}

TEST(uSTimer, PeriodicTimerKeepsItsPhaseWhenPolledLate)
{
    ManualClock timer;
    timer.nowNs = 10'000'000ull;
    // A periodic timer of 1000 us; the one-shot tests pass true instead.
    timer.start(1000, false);
    const uint32_t first = timer.startTime();
    timer.advanceUs(999);
    EXPECT_FALSE(timer.justExpired());
    // At 1300 us it fires. Its start moves by exactly one period to keep the phase, so the next
    // expiry is at 2000, only 700 us later.
    timer.advanceUs(301); // 300 us late
    EXPECT_TRUE(timer.justExpired());
    EXPECT_EQ(timer.elapsedTime(), 1300u);
    EXPECT_EQ(timer.startTime(), first + 1000) << "the next expiry is one period after the last";
    timer.advanceUs(700);
    EXPECT_TRUE(timer.justExpired());
    EXPECT_TRUE(timer.isRunning());
}

TEST(uSTimer, PeriodicTimerCatchesUpMissedPeriodsOneByOne)
{
    ManualClock timer;
    timer.start(1000, false);
    // 3500 us covers three whole periods: three calls report an expiry and the fourth does not.
    timer.advanceUs(3500);
    EXPECT_TRUE(timer.justExpired());
    EXPECT_TRUE(timer.justExpired());
    EXPECT_TRUE(timer.justExpired());
    EXPECT_FALSE(timer.justExpired());
}

TEST(uSTimer, OneShotStopsAfterItsPeriod)
{
    ManualClock timer;
    timer.start(500, true);
    timer.advanceUs(499);
    EXPECT_TRUE(timer.isRunning());
    timer.advanceUs(1);
    EXPECT_FALSE(timer.isRunning()) << "an expired one-shot reports stopped";
    EXPECT_FALSE(timer.justExpired());
}

TEST(uSTimer, StoppedTimerNeverExpires)
{
    ManualClock timer;
    // A timer that was never started does not expire.
    EXPECT_FALSE(timer.justExpired());
    timer.start(10, false);
    timer.stop();
    timer.advanceUs(100);
    EXPECT_FALSE(timer.justExpired());
    EXPECT_FALSE(timer.isRunning());
}
