/*
 * Draws one simulated echo into a ping's samples. The constructor seeds the roulette and noise
 * generators and hands every other setting to init(). next() converts the depth in feet to a start
 * sample, takes a wandering peak from the roulette, and builds a rising then decaying envelope
 * from the minimum reflectivity with jitter and noise added. Samples are merged by maximum, so
 * several reflectors can share one buffer.
 */
#include "simulatedreflector.h"

#include "pingbuffer.h"
#include "signalprocessor.h"

#include <climits>

// Simulated pings are reference data: identical on every machine, so no
// multiply-add is fused into one rounding where the processor could.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

SimulatedReflector::SimulatedReflector(float depth, float minimumReflectivity,
                                       float maximumReflectivity, float growth, float decay,
                                       int noise, float peakVariation, int spread, int fixedSeed,
                                       unsigned minCalls, unsigned maxCalls)
    : m_rouletteGenerator(INT_MIN, INT_MAX, rouletteSeed)
    , m_peakRoulette(&m_rouletteGenerator, rouletteSeed, minCalls, maxCalls)
    , m_noise(-(noise / 2), noise / 2, noiseSeed)
{
    // init() ignores its noise argument, so the noise bounds are fixed here: noise 10 gives bounds
    // -5 and 5.
    init(depth, minimumReflectivity, maximumReflectivity, growth, decay, noise, peakVariation,
         spread, fixedSeed, minCalls, maxCalls);
}

void SimulatedReflector::init(float depth, float minimumReflectivity, float maximumReflectivity,
                              float growth, float decay, int, float peakVariation, int spread,
                              int fixedSeed, unsigned minCalls, unsigned maxCalls)
{
    m_depth = depth;
    m_minimumReflectivity = minimumReflectivity;
    m_maximumReflectivity = maximumReflectivity;
    m_peakVariation = peakVariation;
    m_spread = spread;
    m_fixedSeed = fixedSeed;
    m_growth = growth;
    m_decay = decay;
    m_peakRoulette.setMinCallsBetweenNewNumber(minCalls);
    m_peakRoulette.setMaxCallsBetweenNewNumber(maxCalls);
}

void SimulatedReflector::next(uint8_t *samples, unsigned numSamples)
{
    // Keeps writes within one ping record; the caller's buffer must hold that many samples.
    if (numSamples > SonarPingBuffer::capacity())
        numSamples = SonarPingBuffer::capacity();
    // Truncated: 10 feet gives 10 * 26.042 = 260.42, so drawing starts at sample 260.
    const unsigned start = SignalProcessor::feetToSonarSampleUnits(m_depth);
    const int r = m_peakRoulette.next();
    // r / 2^31 lies in -1..1, so the peak wanders within +-peakVariation.
    const float peak = m_maximumReflectivity + float(r) * 0x1p-31f * m_peakVariation;
    // With a fixed seed the jitter pattern repeats every ping; otherwise it
    // changes whenever the peak does.
    RandomIntGenerator jitter(-8 * m_spread, 8 * m_spread, m_fixedSeed != 0 ? m_fixedSeed : r);

    // With minimum 16, growth 2 and peak 100, the flank runs 32, 64, 128; the sample that passes
    // the peak is still drawn, and decay starts on the next one.
    float v = m_minimumReflectivity;
    bool rising = true;
    for (unsigned i = start; i < numSamples; ++i) {
        if (rising) {
            v *= m_growth;
            rising = v < peak;
        } else {
            v *= m_decay;
            // The whole tail ends once the envelope falls to 14; with decay of 1 or more it runs
            // to numSamples.
            if (v <= 14.0f)
                break;
        }
        const int j = jitter.next();
        // Only samples with bit 3 of j clear get jitter; with spread 4, j spans -32..32 and j >> 4
        // gives -2..2.
        const int jitterValue = (j & 8) == 0 ? (j >> 4) : 0;
        float value = v + float(jitterValue) + float(m_noise.next());
        // A negative sum leaves the sample as it was rather than writing 0.
        if (value < 0.0f)
            continue;
        if (value > 127.0f)
            value = 127.0f;
        if (value > float(samples[i]))
            samples[i] = uint8_t(value);
    }
}
