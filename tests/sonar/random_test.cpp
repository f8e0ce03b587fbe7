/*
 * Pins the random generators to a multiply-with-carry recurrence that the test rebuilds on its
 * own. The shared generator is reset to fixed seeds before each check, so the float and range
 * helpers can be traced step by step against the same reference. Generator objects start from
 * their own seed. The roulette holds each drawn number for a bounded run of calls.
 */
#include "sonar/randomfloatgenerator.h"
#include "sonar/randomintgenerator.h"
#include "sonar/randomintroulette.h"

#include <gtest/gtest.h>

#include <climits>

namespace {
// The multiply-with-carry recurrence, written out on its own.
struct Mwc
{
    uint32_t z;
    uint32_t w;
    uint32_t next()
    {
        // Each half keeps its low 16 bits times a multiplier and adds its high 16 bits as the
        // carry; the output puts z in the upper half and adds w.
        z = 36969u * (z & 0xFFFFu) + (z >> 16);
        w = 18000u * (w & 0xFFFFu) + (w >> 16);
        return (z << 16) + w;
    }
};

Mwc objectState(int seed)
{
    // The state these tests expect from a generator built with this seed: z is the seed, and w
    // mixes the seed with two constants.
    return { uint32_t(seed), 2390643u ^ (uint32_t(seed) + 2673469u) };
}
} // namespace

TEST(RandomGenerators, SharedGeneratorFollowsTheRecurrenceFromItsSeed)
{
    RandomIntGenerator::resetShared();
    Mwc reference { 9274578u, 23864389u };
    // Worked by hand from the seeds: pins the very first value.
    EXPECT_EQ(RandomIntGenerator::GetUintRand(), 2762290428u);
    // Steps past the value pinned above so that the loop compares the same steps.
    reference.next();
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(RandomIntGenerator::GetUintRand(), reference.next()) << "step " << i;

    const uint32_t raw = reference.next();
    // The raw step plus one, scaled, so a raw value of 0 still gives a float above 0.
    EXPECT_EQ(RandomFloatGenerator::GetFloatRand(), (float(raw) + 1.0f) * 2.3283064e-10f);
    // For min -5 and max 5 the range holds 11 values: the raw step modulo 11, shifted down by 5.
    EXPECT_EQ(RandomIntGenerator::GetIntRand(-5, 5), int(reference.next() % 11u) - 5);
}

TEST(RandomGenerators, FloatsLieInTheHalfOpenUnitInterval)
{
    RandomIntGenerator::resetShared();
    for (int i = 0; i < 100000; ++i) {
        const float r = RandomFloatGenerator::GetFloatRand();
        ASSERT_GT(r, 0.0f);
        ASSERT_LE(r, 1.0f);
    }
}

TEST(RandomGenerators, ObjectsFollowTheRecurrenceFromTheirSeed)
{
    struct Case
    {
        int min, max, seed;
    };
    for (const Case c : { Case { 90, 200, 4834 }, Case { -100, 100, 9346 },
                          Case { 10, 50, 8959834 }, Case { -1, 1, 2836492 } }) {
        RandomIntGenerator generator(c.min, c.max, c.seed);
        Mwc reference = objectState(c.seed);
        const uint32_t range = uint32_t(c.max - c.min + 1);
        for (int i = 0; i < 200; ++i) {
            const int value = generator.next();
            ASSERT_EQ(value, int(reference.next() % range) + c.min) << "seed " << c.seed;
            ASSERT_GE(value, c.min);
            ASSERT_LE(value, c.max);
        }
    }
}

TEST(RandomGenerators, EmptyRangesGiveZeroOrTheRawStep)
{
    RandomIntGenerator::resetShared();
    // When max is below min the result is 0, and equal bounds give that bound.
    EXPECT_EQ(RandomIntGenerator::GetIntRand(5, 4), 0);
    EXPECT_EQ(RandomIntGenerator::GetIntRand(3, 3), 3);

    RandomIntGenerator generator(0, 0, 77);
    Mwc reference = objectState(77);
    // An empty range passed to NextWithMinMax gives the raw step cast to int instead of 0.
    EXPECT_EQ(generator.NextWithMinMax(10, 9), int(reference.next()));
    // The full 32-bit range cannot be expressed either: raw values.
    RandomIntGenerator full(INT_MIN, INT_MAX, 2394876);
    Mwc fullReference = objectState(2394876);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(full.next(), int(fullReference.next()));
}

TEST(RandomIntRoulette, HoldsEachNumberForABoundedNumberOfCalls)
{
    RandomIntGenerator generator(0, 1000000, 12345);
    RandomIntRoulette roulette(&generator, -1, 5, 25);
    // The first call must not return the -1 passed to the constructor.
    int previous = roulette.next();
    EXPECT_NE(previous, -1) << "the first call draws a number";
    int held = 1;
    int runs = 0;
    for (int i = 0; i < 5000; ++i) {
        const int value = roulette.next();
        if (value == previous) {
            ++held;
            continue;
        }
        // A run is checked only when the value changes, so the last, still open run goes
        // unchecked.
        ASSERT_GE(held, 5);
        ASSERT_LE(held, 25);
        ++runs;
        held = 1;
        previous = value;
    }
    // No run may exceed 25 calls, so 5000 calls need at least 200 runs.
    EXPECT_GT(runs, 5000 / 25);
}
