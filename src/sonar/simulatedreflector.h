#pragma once

#include "randomintgenerator.h"
#include "randomintroulette.h"

#include <cstdint>

// One simulated echo source: a rising flank up to a wandering peak, a
// decaying flank after it, per-sample jitter and a little noise.
class SimulatedReflector
{
public:
    SimulatedReflector(float depth, float minimumReflectivity, float maximumReflectivity,
                       float growth, float decay, int noise, float peakVariation, int spread,
                       int fixedSeed, unsigned minCalls, unsigned maxCalls);
    SimulatedReflector(const SimulatedReflector &) = delete;
    SimulatedReflector &operator=(const SimulatedReflector &) = delete;

    // Everything but the noise generator, which keeps running.
    void init(float depth, float minimumReflectivity, float maximumReflectivity, float growth,
              float decay, int noise, float peakVariation, int spread, int fixedSeed,
              unsigned minCalls, unsigned maxCalls);

    float depth() const { return m_depth; }
    void setDepth(float feet) { m_depth = feet; }
    float minimumReflectivity() const { return m_minimumReflectivity; }
    void setMinimumReflectivity(float value) { m_minimumReflectivity = value; }
    float maximumReflectivity() const { return m_maximumReflectivity; }
    void setMaximumReflectivity(float value) { m_maximumReflectivity = value; }
    const RandomIntRoulette &peakRoulette() const { return m_peakRoulette; }

    // Draws the echo into the first numSamples samples (at most a ping
    // record's capacity), keeping the larger of the present and new values.
    void next(uint8_t *samples, unsigned numSamples);

private:
    static constexpr int rouletteSeed = 2394876;
    static constexpr int noiseSeed = 2836492;

    float m_depth = 0;
    float m_minimumReflectivity = 0;
    float m_maximumReflectivity = 0;
    float m_peakVariation = 0;
    int m_spread = 0;
    int m_fixedSeed = 0;
    float m_growth = 0;
    float m_decay = 0;
    RandomIntGenerator m_rouletteGenerator;
    RandomIntRoulette m_peakRoulette;
    RandomIntGenerator m_noise;
};
