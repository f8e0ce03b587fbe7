#pragma once

#include <cstdint>

// Multiply-with-carry pseudo-random integers: cheap, and the same sequence on
// every machine, so simulated pings are reproducible reference data.
// Objects carry their own state; the static functions share one process-wide
// state that only the sonar thread uses.
class RandomIntGenerator
{
public:
    static constexpr uint32_t sharedSeedZ = 9274578;
    static constexpr uint32_t sharedSeedW = 23864389;

    RandomIntGenerator(int min, int max, int seed) { init(min, max, seed); }

    void init(int min, int max, int seed);
    // A value in min..max; an empty range (max < min, or the full 32-bit
    // range) gives the raw 32-bit step.
    int NextWithMinMax(int min, int max);
    int next() { return NextWithMinMax(m_min, m_max); }

    int min() const { return m_min; }
    int max() const { return m_max; }

    // One step of the shared state.
    static uint32_t GetUintRand();
    // A value in min..max of the shared state; 0 for an empty range.
    static int GetIntRand(int min, int max);
    // Puts the shared state back to its start-up seed, so a run can be replayed.
    static void resetShared();

    // One multiply-with-carry step of the state pair.
    static uint32_t step(uint32_t &z, uint32_t &w)
    {
        z = 36969u * (z & 65535u) + (z >> 16);
        w = 18000u * (w & 65535u) + (w >> 16);
        return (z << 16) + w;
    }

private:
    uint32_t m_z = 0;
    uint32_t m_w = 0;
    int m_min = 0;
    int m_max = 0;
};
