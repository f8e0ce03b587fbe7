/*
 * Tests the open-water simulator that draws a wandering bottom and passing fish into ping records.
 * Its static drawing helpers are driven directly with hand-built bottom and fish states. Its
 * next() runs over many pings after the shared random generator is reset, so the results repeat.
 * Depths are in feet and become sample indices through samplesPerFoot, while next() reports the
 * bottom in metres.
 */
#include "sonar/pingbuffer.h"
#include "sonar/randomintgenerator.h"
#include "sonar/simulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {
constexpr float samplesPerFoot = 26.042f;

// A bottom whose rates are not redrawn for a while.
SonarSimulator::SIMU_BOTTOM steadyBottom(float depth, float velocity, float rates)
{
    SonarSimulator::SIMU_BOTTOM bottom;
    bottom.depth = depth;
    bottom.velocity = velocity;
    bottom.fastRate = bottom.slowRate = rates;
    bottom.fastPeriod = bottom.slowPeriod = 100;
    return bottom;
}

uint8_t maxSample(const SonarPingBuffer &ping)
{
    // Brightest sample over the whole record, whatever the ping's sample count.
    return *std::max_element(ping.samples, ping.samples + SonarPingBuffer::capacity());
}
} // namespace

TEST(SonarSimulator, BottomTurnsBackAtTheEdgesOfItsBand)
{
    uint8_t samples[SonarPingBuffer::capacity()] = {};
    auto shallow = steadyBottom(19.5f, -0.3f, -0.05f);
    // 19.5 ft lies above the band's 20 ft top and is still rising, so one call must reverse the
    // velocity and move the bottom down.
    const float up = SonarSimulator::AddBottomSignalToBuffer(&shallow, samples, 1536);
    EXPECT_GT(up, 19.5f) << "a rising bottom above 20 ft moves down";
    EXPECT_GT(shallow.velocity, 0.0f);

    auto deep = steadyBottom(38.5f, 0.3f, 0.05f);
    const float down = SonarSimulator::AddBottomSignalToBuffer(&deep, samples, 1536);
    EXPECT_LT(down, 38.5f) << "a sinking bottom below 38 ft moves up";
    EXPECT_LT(deep.velocity, 0.0f);
}

TEST(SonarSimulator, LongRunStaysInTheBandAndReportsMetres)
{
    RandomIntGenerator::resetShared();
    SonarSimulator simulator;
    SonarPingBuffer ping;
    ping.setNumSamples(1536);
    float shallowest = 100, deepest = 0;
    for (int i = 0; i < 20000; ++i) {
        const float metres = simulator.next(&ping);
        // next() returns the bottom depth in feet times 0.3048.
        ASSERT_FLOAT_EQ(metres, simulator.bottom.depth * 0.3048f);
        shallowest = std::min(shallowest, simulator.bottom.depth);
        deepest = std::max(deepest, simulator.bottom.depth);
    }
    // Over 20000 pings the bottom stays inside the band, yet it comes within a few feet of both
    // edges.
    EXPECT_GT(shallowest, 19.5f);
    EXPECT_LT(deepest, 38.5f);
    EXPECT_LT(shallowest, 22.0f) << "the bottom really wanders";
    EXPECT_GT(deepest, 36.0f);
}

TEST(SonarSimulator, SmoothedBottomStaysWithin127WhileFishMayExceedIt)
{
    RandomIntGenerator::resetShared();
    SonarSimulator::SIMU_BOTTOM bottom;
    uint8_t samples[SonarPingBuffer::capacity()];
    for (int i = 0; i < 500; ++i) {
        std::memset(samples, 0, sizeof samples);
        // A bottom drawn alone is smoothed, so no sample passes 127.
        SonarSimulator::AddBottomSignalToBuffer(&bottom, samples, 1536);
        ASSERT_LE(*std::max_element(samples, samples + sizeof samples), 127);
    }

    SonarSimulator simulator;
    SonarPingBuffer ping;
    ping.setNumSamples(1536);
    bool fishAbove127 = false;
    // Fish are added without that limit, so a ping brighter than 127 must turn up within 2000
    // pings.
    for (int i = 0; i < 2000 && !fishAbove127; ++i) {
        simulator.next(&ping);
        fishAbove127 = maxSample(ping) > 127;
    }
    EXPECT_TRUE(fishAbove127);
}

TEST(SonarSimulator, NewFishDeeperThanTheBottomIsPlacedAboveIt)
{
    RandomIntGenerator::resetShared();
    const float bottomFeet = 16.0f;
    uint8_t samples[SonarPingBuffer::capacity()] = {};
    SonarSimulator::SIMU_FISH fish;
    int movedUp = 0, kept = 0;
    for (int i = 0; i < 200; ++i) {
        fish.counter = fish.lifetime - 1; // the next call creates a new fish
        SonarSimulator::AddFishSignalToBuffer(&fish, samples, 0, bottomFeet);
        // A new fish drawn deeper than the bottom is moved to 2.4 ft above it, and any other fish
        // stays between the surface and the bottom. Both outcomes must appear in 200 draws.
        if (fish.depth == bottomFeet - 2.4f) {
            ++movedUp;
        } else {
            ASSERT_LE(fish.depth, bottomFeet);
            ASSERT_GT(fish.depth, 0.0f);
            ++kept;
        }
        // The pass length is drawn from 20 to 29, and the lifetime adds 0 to 19 to it.
        ASSERT_GE(fish.passLength, 20);
        ASSERT_LE(fish.passLength, 29);
        ASSERT_GE(fish.lifetime, fish.passLength);
        ASSERT_LE(fish.lifetime, fish.passLength + 19);
        ASSERT_LE(fish.strength, 255.0f);
    }
    EXPECT_GT(movedUp, 0);
    EXPECT_GT(kept, 0);
}

TEST(SonarSimulator, FishArchIsDrawnBetweenItsTopAndThickness)
{
    SonarSimulator::SIMU_FISH fish;
    fish.counter = 0;
    fish.lifetime = 100;
    fish.depth = 30.0f;
    fish.strength = 255.0f;
    fish.passLength = 20;
    fish.passCounter = 9; // the next ping is the middle of the pass: no arch offset
    uint8_t samples[SonarPingBuffer::capacity()] = {};
    SonarSimulator::AddFishSignalToBuffer(&fish, samples, 1536, 40.0f);
    // At the middle of the pass the echo runs from the depth down one
    // thirtieth of it: 30 to 31 feet.
    const unsigned top = unsigned(30.0f * samplesPerFoot);
    // At 26.042 samples per foot, top is 781 (781.26 truncated) and bottom is 807 (807.30), so
    // only indices 782 to 807 may be lit.
    const unsigned bottom = unsigned(31.0f * samplesPerFoot);
    for (unsigned i = 0; i < SonarPingBuffer::capacity(); ++i) {
        if (i <= top || i > bottom) {
            ASSERT_EQ(samples[i], 0) << "sample " << i;
        }
    }
    EXPECT_GT(samples[top + 1], 127) << "fish echoes are not limited";
    // Each call moves the pass on by one ping.
    EXPECT_EQ(fish.passCounter, 10);
}

TEST(SonarSimulator, ZeroSamplesStillDrawsTheBottomButNoFishAndNoSmoothing)
{
    RandomIntGenerator::resetShared();
    SonarSimulator simulator;
    SonarPingBuffer ping;
    ping.setNumSamples(0);
    for (int i = 0; i < 50; ++i) {
        simulator.next(&ping);
        // With a sample count of 0 the bottom is still drawn at its depth, unsmoothed, and no fish
        // show above it.
        const auto bottomSample = unsigned(simulator.bottom.depth * samplesPerFoot);
        for (unsigned s = 0; s < bottomSample; ++s)
            ASSERT_EQ(ping.samples[s], 0) << "nothing above the bottom, ping " << i;
        ASSERT_GT(maxSample(ping), 127) << "raw, unsmoothed bottom echo";
    }
}

TEST(SonarSimulator, SameSeedGivesTheSamePings)
{
    SonarPingBuffer first[20], second[20];
    // Two runs from the same reset seed must give byte-identical pings.
    for (SonarPingBuffer *run : { first, second }) {
        RandomIntGenerator::resetShared();
        SonarSimulator simulator;
        for (int i = 0; i < 20; ++i) {
            run[i].setNumSamples(1536);
            simulator.next(&run[i]);
        }
    }
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(std::memcmp(first[i].samples, second[i].samples, 1536), 0) << "ping " << i;
}

TEST(SonarSimulator, OversizedSampleCountsNeverWritePastARecord)
{
    RandomIntGenerator::resetShared();
    // 256 guard bytes past the record catch any write beyond its 1536 samples.
    uint8_t samples[SonarPingBuffer::capacity() + 256] = {};
    auto deepBottom = steadyBottom(58.0f, 0.0f, 0.0f);
    // 58 ft is index 1510, inside the record, while the count of 5000 asks for far more.
    SonarSimulator::AddBottomSignalToBuffer(&deepBottom, samples, 5000);
    SonarSimulator::SIMU_FISH fish;
    fish.lifetime = 100;
    fish.depth = 58.5f;
    fish.strength = 255.0f;
    fish.passLength = 20;
    fish.passCounter = 9;
    // A fish at 58.5 ft starts near index 1523 and is about 1.95 ft thick, so its echo would run
    // past index 1536.
    SonarSimulator::AddFishSignalToBuffer(&fish, samples, 5000, 60.0f);
    // Something is drawn near the end of the record, while every guard byte stays 0.
    EXPECT_GT(*std::max_element(samples + 1450, samples + 1536), 0);
    EXPECT_TRUE(
        std::all_of(samples + 1536, samples + sizeof samples, [](uint8_t s) { return s == 0; }));
}
