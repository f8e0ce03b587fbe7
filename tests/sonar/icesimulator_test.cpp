/*
 * Tests the simulated reflector and the under-ice scene simulator that fill ping records.
 * SimulatedReflector is driven directly with a fixed seed. SonarIceSimulator is stepped one ping
 * per second through its states, and its jig motion is checked against a three-phase drop rule.
 */
#include "sonar/icesimulator.h"
#include "sonar/pingbuffer.h"
#include "sonar/signalprocessor.h"
#include "sonar/simulatedreflector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {
// Record index where the bottom echo begins, 24.6 feet down; anything nonzero above it comes from
// the lure or a fish.
const unsigned bottomStart = SignalProcessor::feetToSonarSampleUnits(24.6f);

bool anyEchoAboveBottom(const SonarPingBuffer &ping)
{
    return std::any_of(ping.samples, ping.samples + bottomStart, [](uint8_t s) { return s != 0; });
}

// A reflector without noise, so that only the peak and the jitter shape it.
SimulatedReflector quietReflector(int fixedSeed, unsigned holdCalls)
{
    // fixedSeed and holdCalls are the only arguments these tests vary. The test's smooth reflector
    // differs only by a 0 in place of the 4, and its output shows no jitter.
    return { 10.0f, 8.0f, 60.0f, 1.25f, 0.89f, 0, 1.5f, 4, fixedSeed, holdCalls, holdCalls };
}
} // namespace

TEST(SimulatedReflector, FixedSeedDrawsTheSameJitterWhileThePeakHolds)
{
    SimulatedReflector reflector = quietReflector(23509, 3);
    SimulatedReflector smooth { 10.0f, 8.0f, 60.0f, 1.25f, 0.89f, 0, 1.5f, 0, 23509, 3, 3 };
    uint8_t pings[4][SonarPingBuffer::capacity()] = {};
    uint8_t noJitter[SonarPingBuffer::capacity()] = {};
    for (auto &ping : pings)
        reflector.next(ping, 1536);
    smooth.next(noJitter, 1536);
    EXPECT_EQ(std::memcmp(pings[0], pings[1], 1536), 0);
    EXPECT_EQ(std::memcmp(pings[0], pings[2], 1536), 0);
    EXPECT_NE(std::memcmp(pings[0], pings[3], 1536), 0) << "a new peak after three calls";
    EXPECT_NE(std::memcmp(pings[0], noJitter, 1536), 0) << "the jitter shows";
}

TEST(SimulatedReflector, DrawsFromItsDepthWithinTheRecordOnly)
{
    const unsigned start = SignalProcessor::feetToSonarSampleUnits(10.0f);
    SimulatedReflector reflector = quietReflector(0, 9);
    uint8_t samples[SonarPingBuffer::capacity() + 64] = {};
    // With start equal to the reflector's own depth in samples, the sample count leaves no room,
    // so nothing is drawn and the spare 64 bytes stay zero as well.
    reflector.next(samples, start);
    EXPECT_TRUE(std::all_of(samples, samples + sizeof samples, [](uint8_t s) { return s == 0; }))
        << "a start at numSamples draws nothing";

    reflector.next(samples, start + 40);
    EXPECT_TRUE(std::all_of(samples, samples + start, [](uint8_t s) { return s == 0; }));
    EXPECT_GT(*std::max_element(samples + start, samples + start + 40), 0);
    EXPECT_TRUE(std::all_of(samples + start + 40, samples + sizeof samples,
                            [](uint8_t s) { return s == 0; }));

    // A count beyond a record never writes past it.
    reflector.setDepth(58.0f);
    // After the move to 58, a count of 5000 still draws no further than sample 1536 and leaves
    // everything past it zero.
    reflector.next(samples, 5000);
    EXPECT_GT(*std::max_element(samples + 1500, samples + 1536), 0);
    EXPECT_TRUE(
        std::all_of(samples + 1536, samples + sizeof samples, [](uint8_t s) { return s == 0; }));
}

// A whole scene cycle at the slowest ping rate, checked ping by ping.
class IceScene : public ::testing::Test
{
protected:
    SonarIceSimulator simulator;
    SonarPingBuffer ping;
    void SetUp() override { ping.setNumSamples(1536); }
    // Each step advances the scene by one second and returns the depth the simulator reports for
    // that ping.
    float step() { return simulator.next(&ping, 1.0f); }
};

TEST_F(IceScene, OnlyTheBottomUntilTheWaitEnds)
{
    int pings = 0;
    // Loops until the lure and fish appear, which must take at least 90 and at most 200 pings;
    // until then only the bottom echo may be in the record.
    while (!simulator.lureAndFishVisible()) {
        ++pings;
        ASSERT_NEAR(step(), 7.498f, 0.001f);
        // The last pass ends with the lure already visible, so the empty-water check is skipped
        // there.
        if (!simulator.lureAndFishVisible()) {
            ASSERT_FALSE(anyEchoAboveBottom(ping));
        }
        ASSERT_GT(*std::max_element(ping.samples + bottomStart, ping.samples + 1536), 0);
        ASSERT_LE(pings, 200);
    }
    EXPECT_GE(pings, 90);
    EXPECT_TRUE(anyEchoAboveBottom(ping)) << "the lure shows from the ping the wait ends";
}

TEST_F(IceScene, FullCycleKeepsTheBottomAndLimitsEchoesAndFishStrength)
{
    bool seen[9] = {};
    bool weakest = false, strongest = false;
    int pings = 0;
    // Until the scene has gone through every state and hidden again.
    while (
        !(seen[SonarIceSimulator::ReelingIn] && simulator.state() == SonarIceSimulator::Hidden)) {
        ASSERT_LT(++pings, 100000) << "stuck in state " << simulator.state();
        ASSERT_FLOAT_EQ(step(), 24.6f * 0.3048f);
        seen[simulator.state()] = true;
        ASSERT_LE(*std::max_element(ping.samples, ping.samples + 1536), 127);
        if (!simulator.lureAndFishVisible())
            continue;
        const float fishDepth = simulator.fish().depth();
        const float strength = simulator.fish().maximumReflectivity();
        ASSERT_GE(strength, 26.0f);
        ASSERT_LE(strength, 107.0f);
        // A fish at 24.76 or deeper must have the weakest strength, 26, and one at 22.44 or
        // shallower the strongest, 107; both ends must be reached at least once.
        if (fishDepth >= 24.76f) {
            ASSERT_EQ(strength, 26.0f);
            weakest = true;
        }
        if (fishDepth <= 22.44f) {
            ASSERT_EQ(strength, 107.0f);
            strongest = true;
        }
    }
    for (int state = 0; state < 9; ++state)
        EXPECT_TRUE(seen[state]) << "state " << state;
    EXPECT_TRUE(weakest);
    EXPECT_TRUE(strongest);
}

TEST_F(IceScene, SameSeedsGiveTheSamePings)
{
    SonarIceSimulator other;
    SonarPingBuffer otherPing;
    otherPing.setNumSamples(1536);
    for (int i = 0; i < 3000; ++i) {
        step();
        other.next(&otherPing, 1.0f);
        ASSERT_EQ(std::memcmp(ping.samples, otherPing.samples, 1536), 0) << "ping " << i;
    }
}

TEST(SonarIceSimulator, JigLiftsNearItsTopThenDropsInThreePhases)
{
    // Each time step runs until 20 lifts have ended, or until 200000 calls.
    for (const float dt : { 1.0f, 0.25f }) {
        SonarIceSimulator simulator;
        int lifts = 0;
        for (int call = 0; call < 200000 && lifts < 20; ++call) {
            const int before = simulator.jigState();
            const float heightBefore = simulator.jigHeight();
            simulator.jigLure(dt);
            const int after = simulator.jigState();
            const float top = simulator.jigTop();
            // A lift ends no more than 0.1 below the jig's top.
            if (before == SonarIceSimulator::JigLift && after == SonarIceSimulator::JigDrop) {
                ++lifts;
                ASSERT_LE(top - simulator.jigHeight(), 0.1f) << "dt " << dt;
                ASSERT_GE(top - simulator.jigHeight(), 0.0f);
            }
            if (before == SonarIceSimulator::JigDrop && after == SonarIceSimulator::JigDrop) {
                const float fall = heightBefore - simulator.jigHeight();
                ASSERT_GT(fall, 0.0f);
                // The drop has three phases. Above 80% of the top it falls 0.1 times the gap to
                // the top per unit time, so it starts slowly and speeds up. Between 20% and 80% it
                // falls a constant 0.05. Below that it falls 0.1 times the remaining height. For
                // example, with a top of 1, a height of 0.9 and dt 1, it falls 0.01.
                const float expected = heightBefore > 0.8f * top ? 0.1f * (top - heightBefore) * dt
                    : heightBefore > 0.2f * top                  ? 0.05f * dt
                                                                 : 0.1f * heightBefore * dt;
                ASSERT_NEAR(fall, expected, 1e-5f);
            }
            if (before == SonarIceSimulator::JigDrop && after == SonarIceSimulator::JigPause) {
                // A pause starts only once the height is at most 1% of the top.
                ASSERT_LE(simulator.jigHeight(), 0.01f * top);
            }
        }
        EXPECT_EQ(lifts, 20) << "dt " << dt;
    }
}
