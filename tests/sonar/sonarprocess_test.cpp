/*
 * Tests SonarProcess's ping loop on a ManualClock so no test sleeps. The fixture records the clock
 * time and depth of each signalDepthUpdated, sends real pings to an EmulatedFrontEnd and starts
 * acquisition. runFor stands in for the sonar thread by polling acquire() once per simulated
 * millisecond. The tests check the setters' ranges, the dither and sample-count helpers, and the
 * ping schedule. They then cover catch-up after late polling, pausing, front-end dithering and
 * sleeping until a ping is due. The last tests cover records from the front end and the
 * simulators, and the real thread signalling the GUI thread.
 */
#include "sonar/emulatedfrontend.h"
#include "sonar/icesimulator.h"
#include "sonar/randomintgenerator.h"
#include "sonar/simulator.h"
#include "sonar/sonarprocess.h"

#include "support/manualclock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <cstring>
#include <vector>

namespace {
// The sonar loop on a hand-moved clock, with the times of its depth depthSignals.
class SonarLoop : public ::testing::Test
{
protected:
    // Starts at 1 s, not at zero, so that the first ping falls due at 1'100'000 µs. The clock is
    // declared before the sonar so it is built before the sonar uses it and destroyed after it.
    ManualClock clock { 1'000'000 };
    SonarProcess sonar { &clock };
    // Real pings go to an emulated front-end that waits in its own time.
    EmulatedFrontEnd frontEnd;
    // Kept in step with depths: one entry per emitted signal, in emission order.
    std::vector<uint64_t> signalTimes;
    std::vector<float> depths;

    void SetUp() override
    {
        // The lambda has no context object and the signal is emitted on the test thread, so it
        // runs inside acquire() and sees the clock time of the ping.
        QObject::connect(&sonar, &SonarProcess::signalDepthUpdated, [this](float meters) {
            signalTimes.push_back(clock.nowUs());
            depths.push_back(meters);
        });
        // Only pings taken with the simulator off reach this transport.
        sonar.signalProcessor()->setTransport(&frontEnd);
        // The schedule starts here: the first ping falls due 100 ms later.
        sonar.beginAcquisition();
    }
    // The sonar thread's polling: one call per millisecond.
    void runFor(uint64_t us)
    {
        // Steps in whole milliseconds, so a duration that is not a multiple of 1000 rounds up. An
        // ASSERT failure returns only from this helper.
        for (uint64_t t = 0; t < us; t += 1000) {
            clock.advanceUs(1000);
            ASSERT_TRUE(sonar.acquire());
        }
    }
    unsigned pings() { return sonar.pingBufferQueue()->numPings(); }
    const SonarPingBuffer &record(unsigned n) { return sonar.pingBufferQueue()->queue()[n]; }
};
} // namespace

// The cases show the ping rate clamped into 0..3 and the rejection into 0..12, each independently;
// for example, 7 gives rate 3 but rejection 7.
TEST(SonarProcess, SettersClampIntoTheirRanges)
{
    SonarProcess sonar;
    struct Case
    {
        int given, pingRate, rejection;
    };
    for (const Case c : { Case { 7, 3, 7 }, Case { -1, 0, 0 }, Case { 2, 2, 2 }, Case { 20, 3, 12 },
                          Case { 12, 3, 12 } }) {
        sonar.setPingRate(c.given);
        sonar.setInterferenceRejection(c.given);
        EXPECT_EQ(sonar.pingRate(), c.pingRate) << c.given;
        EXPECT_EQ(sonar.interferenceRejection(), c.rejection) << c.given;
    }
    EXPECT_EQ(sonar.mode(), SonarProcess::SimulatorIceFishing);
    EXPECT_FLOAT_EQ(sonar.waterDepth(), 12.192f);
}

TEST(SonarProcess, DitherTableDepthKnownAndSampleCounts)
{
    // Levels 0 and 1 both give 1, and each later level gives one less than itself up to 12. Levels
    // 13 and above stay at 12.
    const unsigned expectedDelay[] = { 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 12 };
    for (unsigned level = 0; level < 15; ++level)
        EXPECT_EQ(SonarProcess::ditherDelay(level), expectedDelay[level]) << level;
    EXPECT_EQ(SonarProcess::ditherDelay(1000u), 12u);

    // Depths above 0.1 m count as known; 0.1 itself does not.
    EXPECT_FALSE(SonarProcess::isDepthKnown(0.1f));
    EXPECT_TRUE(SonarProcess::isDepthKnown(0.11f));
    EXPECT_FALSE(SonarProcess::isDepthKnown(0.0f));

    // A quarter beyond the depth, at 85.438 samples per metre, truncated.
    EXPECT_EQ(SonarProcess::simulatedNumSamples(10.0f), 1067u);
    // 20 m × 1.25 × 85.438 would be 2135 samples, so the count is capped at 1536. For 10 m the
    // same product, 1067.975, truncates to 1067.
    EXPECT_EQ(SonarProcess::simulatedNumSamples(20.0f), 1536u);
    EXPECT_EQ(SonarProcess::simulatedNumSamples(0.0f), 0u);
}

TEST_F(SonarLoop, FirstPingComesAfter100MsThenAtThePingRate)
{
    sonar.setPingRate(2);
    clock.advanceUs(99'999);
    EXPECT_TRUE(sonar.acquire());
    EXPECT_EQ(pings(), 0u);
    EXPECT_EQ(sonar.measuredWaterDepth(), 0.0f) << "the initial 40 ft only sizes the first ping";
    clock.advanceUs(1);
    EXPECT_TRUE(sonar.acquire());
    EXPECT_EQ(pings(), 1u);
    EXPECT_EQ(sonar.measuredWaterDepth(), sonar.waterDepth());
    runFor(62'000);
    EXPECT_EQ(pings(), 1u);
    runFor(1'000);
    EXPECT_EQ(pings(), 2u) << "62.5 ms at 16 pings a second";
    ASSERT_EQ(depths.size(), 2u);
    EXPECT_NEAR(depths.back(), 7.498f, 0.001f);
}

// At the default rate the period is 125 ms, so 350 ms of polling gives pings at 100, 225 and 350
// ms. Each record is sized from the depth known before it was taken.
TEST_F(SonarLoop, SimulatedRecordsCoverAQuarterBeyondTheLastDepth)
{
    runFor(100'000 + 2 * 125'000);
    ASSERT_EQ(pings(), 3u);
    // 40 feet at start, then the ice bottom of 7.498 m.
    EXPECT_EQ(record(0).numSamples(), SonarProcess::simulatedNumSamples(12.192f));
    EXPECT_EQ(record(1).numSamples(), SonarProcess::simulatedNumSamples(24.6f * 0.3048f));
    for (unsigned n = 0; n < 3; ++n)
        EXPECT_EQ(record(n).sampleRate(), 1u);
}

// One poll at 475 ms catches up the pings due at 100, 225, 350 and 475 ms, each with its own
// signal. The next is due at 600 ms, so 599 ms still shows four.
TEST_F(SonarLoop, LatePollingCatchesUpSimulatedPingsOnePerPeriod)
{
    clock.advanceUs(100'000 + 3 * 125'000);
    EXPECT_TRUE(sonar.acquire());
    EXPECT_EQ(pings(), 4u);
    EXPECT_EQ(signalTimes.size(), 4u);
    runFor(124'000);
    EXPECT_EQ(pings(), 4u) << "the phase is kept";
    runFor(1'000);
    EXPECT_EQ(pings(), 5u);
}

TEST_F(SonarLoop, CountsPingsAndKeepsTheWorstLatenessUntilAsked)
{
    // Noticed 3 ms late, then on time; the worst since the last question.
    clock.advanceUs(100'000 + 3'000);
    EXPECT_TRUE(sonar.acquire());
    // Polled every millisecond, the ping due at 225 ms is noticed exactly on time, so the worst
    // lateness stays the 3 ms of the first.
    runFor(125'000);
    EXPECT_EQ(sonar.pingsTaken(), 2u);
    EXPECT_EQ(sonar.takeLongestLatenessUs(), 3'000u);
    EXPECT_EQ(sonar.takeLongestLatenessUs(), 0u) << "asking starts again from 0";
    // Polled next at 603.5 ms: the pings due at 350, 475 and 600 ms are
    // caught up, the first of them the latest.
    clock.advanceUs(375'500);
    EXPECT_TRUE(sonar.acquire());
    EXPECT_EQ(sonar.pingsTaken(), 5u);
    EXPECT_EQ(sonar.takeLongestLatenessUs(), 253'500u);
}

// While paused, the expiry at 1100 ms (100 + 8 × 125) is consumed by the last poll of the pause.
// Unpausing at 1100 ms therefore waits for 1225 ms; 1'000'000 % 125'000 is 0, so the first runFor
// ends at 1224 ms.
TEST_F(SonarLoop, PauseStopsTheRingAndTheSignalAndResumesOnSchedule)
{
    runFor(100'000);
    ASSERT_EQ(pings(), 1u);
    sonar.setPause(true);
    runFor(1'000'000);
    EXPECT_EQ(pings(), 1u);
    EXPECT_EQ(signalTimes.size(), 1u);
    sonar.setPause(false);
    EXPECT_TRUE(sonar.acquire());
    EXPECT_EQ(pings(), 1u) << "resumes at the next expiry, not at once";
    // The timer kept running: expiries every 125 ms from the first ping.
    runFor(125'000 - (1'000'000 % 125'000) - 1'000);
    EXPECT_EQ(pings(), 1u);
    runFor(1'000);
    EXPECT_EQ(pings(), 2u);
}

// With the simulator off, every second period is longer by 3 ms × ditherDelay(rejection). Rate 3
// (31.25 ms) at rejection 12 gives 31'250 + 36'000 = 67'250. Rate 0 at rejection 4 gives 125'000 +
// 12'000.
TEST_F(SonarLoop, FrontEndModeRestartsTheTimerAndDithersEverySecondPing)
{
    sonar.setMode(SonarProcess::SimulatorOff);
    struct Case
    {
        int pingRate, rejection;
        uint64_t shortPeriod, longPeriod;
    };
    for (const Case c : { Case { 3, 0, 31'250, 34'250 }, Case { 3, 12, 31'250, 67'250 },
                          Case { 0, 4, 125'000, 137'000 } }) {
        sonar.setPingRate(c.pingRate);
        sonar.setInterferenceRejection(c.rejection);
        // Poll every microsecond so the times are exact.
        const size_t first = signalTimes.size();
        while (signalTimes.size() < first + 5) {
            clock.advanceUs(1);
            sonar.acquire();
        }
        // Starts two signals into each case so that no gap compared spans the change of settings.
        for (size_t i = first + 2; i < first + 5; ++i) {
            const uint64_t gap = signalTimes[i] - signalTimes[i - 1];
            const uint64_t other = signalTimes[i - 1] - signalTimes[i - 2];
            EXPECT_TRUE((gap == c.shortPeriod && other == c.longPeriod)
                        || (gap == c.longPeriod && other == c.shortPeriod))
                << "rate " << c.pingRate << " rejection " << c.rejection << ": " << other << ", "
                << gap;
        }
    }
    // Five pings for each of the three cases, each accepted as a command by the front end.
    EXPECT_EQ(pings(), 15u);
    EXPECT_EQ(frontEnd.commandsAccepted(), 15u);
}

// The thread's loop: it sleeps until each ping is due, so it wakes once per
// ping and keeps the schedule of the polled timer.
TEST_F(SonarLoop, SleepsUntilEachPingIsDue)
{
    // At 1 s nothing is due; ManualClock's absolute sleep moves the clock straight to the
    // deadline.
    ASSERT_TRUE(sonar.acquire());
    sonar.waitForNextPing();
    EXPECT_EQ(clock.nowUs(), 1'100'000u) << "the first ping is due 100 ms after the start";

    struct Case
    {
        SonarProcess::Mode mode;
        int pingRate, rejection;
        bool readoutOnly; // no sonar picture shows: two pings a second
        uint64_t shortPeriod, longPeriod;
    };
    // The simulated modes show no dither (both periods equal). Readout-only pings every 500 ms;
    // with the front end it is still dithered, 500 + 3 × 12 ms.
    const Case cases[] = {
        { SonarProcess::SimulatorIceFishing, 3, 0, false, 31'250, 31'250 },
        { SonarProcess::SimulatorOpenWater, 0, 0, false, 125'000, 125'000 },
        { SonarProcess::SimulatorOff, 3, 12, false, 31'250, 67'250 },
        { SonarProcess::SimulatorOff, 1, 0, false, 93'750, 96'750 },
        { SonarProcess::SimulatorIceFishing, 3, 0, true, 500'000, 500'000 },
        { SonarProcess::SimulatorOff, 0, 12, true, 500'000, 536'000 },
        { SonarProcess::SimulatorOpenWater, 3, 0, false, 31'250, 31'250 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " rate " << c.pingRate
                                        << (c.readoutOnly ? " readout only" : ""));
        sonar.setReadoutOnly(c.readoutOnly);
        sonar.setMode(c.mode);
        sonar.setPingRate(c.pingRate);
        sonar.setInterferenceRejection(c.rejection);
        const size_t first = signalTimes.size();
        const unsigned sleeps = clock.absoluteSleeps;
        for (int i = 0; i < 8; ++i) {
            ASSERT_TRUE(sonar.acquire());
            sonar.waitForNextPing();
        }
        // One absolute sleep per wait: the loop never wakes early and sleeps again.
        EXPECT_EQ(clock.absoluteSleeps - sleeps, 8u);
        ASSERT_EQ(signalTimes.size() - first, 8u) << "one ping per wake-up";
        // From the second ping of the mode on, the periods of its schedule.
        for (size_t i = first + 2; i < signalTimes.size(); ++i) {
            const uint64_t gap = signalTimes[i] - signalTimes[i - 1];
            const uint64_t previous = signalTimes[i - 1] - signalTimes[i - 2];
            EXPECT_TRUE(gap == c.shortPeriod || gap == c.longPeriod) << gap;
            // A constant sum of neighbouring gaps means short and long periods take turns, not
            // merely that each gap is one of the two.
            EXPECT_EQ(gap + previous, c.shortPeriod + c.longPeriod) << "periods alternate";
        }
    }
}

TEST_F(SonarLoop, RealPingsFlowThroughTheFilterAndTheDetector)
{
    EmulatedFrontEnd::Scene scene;
    scene.bottomDepth = 10.0f;
    scene.texture = 0.0f;
    scene.fishChance = 0.0f;
    frontEnd.setScene(scene);
    sonar.setMode(SonarProcess::SimulatorOff);
    sonar.setDesiredRangeMeters(15.0f);
    // Periods alternate between 125 and 128 ms (dither at level 0).
    runFor(100'000 + 128'000 * 19);
    ASSERT_EQ(pings(), 20u);
    EXPECT_NEAR(sonar.waterDepth(), 10.0f, 0.02f);
    EXPECT_NEAR(depths.back(), 10.0f, 0.02f);
    // Listening to 15.75 m: 1345 raw samples, decimation 1 in the record.
    const SonarPingBuffer &ping = sonar.pingBufferQueue()->currentPing();
    // 15.75 m × 85.438 is 1345.6 samples, truncated.
    EXPECT_EQ(ping.numSamples(), 1345u);
    EXPECT_EQ(ping.sampleRate(), 1u);
    EXPECT_GT(ping.samples[frontEnd.lastBottomCell()], 60);
    EXPECT_EQ(ping.samples[20], 0) << "near field blanked";
}

TEST_F(SonarLoop, ModeChangesContinueTheRingAndEachScene)
{
    // The same sequence on stand-alone simulators, fed each record's sample count.
    RandomIntGenerator::resetShared();
    const SonarProcess::Mode modes[]
        = { SonarProcess::SimulatorIceFishing, SonarProcess::SimulatorOpenWater,
            SonarProcess::SimulatorIceFishing, SonarProcess::Mode(7) };
    // Each mode runs 625 ms, five periods of 125 ms; the first mode's five pings come at 100 to
    // 600 ms.
    unsigned n = 0;
    for (const SonarProcess::Mode mode : modes) {
        sonar.setMode(mode);
        runFor(125'000 * 5);
        n += 5;
        ASSERT_EQ(pings(), n);
    }

    RandomIntGenerator::resetShared();
    SonarIceSimulator ice;
    SonarSimulator openWater;
    SonarPingBuffer expected;
    for (unsigned i = 0; i < n; ++i) {
        expected.setNumSamples(record(i).numSamples());
        const SonarProcess::Mode mode = modes[i / 5];
        // Any mode other than ice fishing, including Mode(7), is replayed with the open-water
        // simulator. The two simulators keep their own state across the interleaving, so a scene
        // continues where it left off.
        if (mode == SonarProcess::SimulatorIceFishing)
            ice.next(&expected, 1.0f);
        else
            openWater.next(&expected);
        ASSERT_EQ(std::memcmp(expected.samples, record(i).samples, 1536), 0)
            << "ping " << i << " in mode " << mode;
    }
}

// The real sonar thread with no manual clock: the depth signal crosses to the receiver's thread as
// a queued call, delivered only while processEvents runs.
TEST(SonarThread, FillsTheRingAndSignalsTheGuiThread)
{
    SonarProcess sonar;
    sonar.setPingRate(SonarProcess::maxPingRate);
    QObject receiver;
    int depthSignals = 0;
    bool allOnGuiThread = true;
    float lastDepth = 0;
    QObject::connect(&sonar, &SonarProcess::signalDepthUpdated, &receiver, [&](float meters) {
        ++depthSignals;
        allOnGuiThread = allOnGuiThread && QThread::currentThread() == qApp->thread();
        lastDepth = meters;
    });
    // run() returns 0 when it starts the thread and non-zero when one is already running.
    ASSERT_EQ(sonar.run(), 0);
    EXPECT_NE(sonar.run(), 0) << "one sonar thread only";

    // Generous: five pings take about a quarter of a second.
    QElapsedTimer waited;
    waited.start();
    while (depthSignals < 5 && waited.elapsed() < 30'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_GE(depthSignals, 5);
    EXPECT_TRUE(allOnGuiThread);
    EXPECT_NEAR(lastDepth, 7.498f, 0.001f);
    EXPECT_GE(sonar.pingBufferQueue()->numPings(), 5u);
}
