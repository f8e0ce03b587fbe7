/*
 * Builds open-water demonstration pings. next() clears the record, moves and draws the bottom,
 * then draws each fish using the new bottom depth. The bottom and fish structs persist between
 * calls, so successive pings form one continuous scene. Every random choice comes from the shared
 * float and integer generators.
 */
#include "simulator.h"

#include "pingbuffer.h"
#include "randomfloatgenerator.h"
#include "signalprocessor.h"

#include <algorithm>
#include <cmath>

// Simulated pings are reference data: identical on every machine, so no
// multiply-add is fused into one rounding where the processor could.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace {
constexpr float samplesPerFoot = SignalProcessor::samplesPerFoot;
constexpr unsigned capacity = SonarPingBuffer::sampleCapacity;

float r()
{
    return RandomFloatGenerator::GetFloatRand();
}
} // namespace

float SonarSimulator::next(SonarPingBuffer *ping)
{
    ping->clearSamples();
    const unsigned numSamples = ping->numSamples();
    // The bottom goes first: its smoothing pass rewrites the first numSamples samples, which would
    // blur fish drawn earlier. The fish also need the depth it returns.
    const float bottomFeet = AddBottomSignalToBuffer(&bottom, ping->samples, numSamples);
    for (SIMU_FISH &f : fish)
        AddFishSignalToBuffer(&f, ping->samples, numSamples, bottomFeet);
    return bottomFeet * 0.3048f;
}

float SonarSimulator::AddBottomSignalToBuffer(SIMU_BOTTOM *b, uint8_t *samples, unsigned numSamples)
{
    // A fast and a slow random rate, each redrawn after a random number of
    // pings, steer the bottom's velocity.
    if (++b->fastCounter >= b->fastPeriod) {
        // A new fast rate and period come from fresh draws; r() of 0.5 gives an 11-ping period and
        // a rate of 0.
        b->fastCounter = 0;
        b->fastPeriod = int(20.0f * r()) + 1;
        b->fastRate = 0.2f * (r() - 0.5f);
        b->velocity = b->slowRate + b->fastRate;
    }
    float target;
    if (++b->slowCounter < b->slowPeriod) {
        target = b->fastRate + b->slowRate;
    } else {
        b->slowCounter = 0;
        b->slowPeriod = int(20.0f * r()) + 1;
        b->slowRate = 0.1f * (r() - 0.5f);
        target = b->fastRate + b->slowRate;
        // When the slow period ends, the velocity jumps straight to the new target instead of
        // easing toward it.
        b->velocity = target;
    }
    // Moves 5% toward the target each ping: velocity 0.5 with target 0.1 becomes 0.48.
    b->velocity = b->velocity - 0.05f * b->velocity + 0.05f * target;
    // The reversal only happens after the depth has left the 20..38 foot band, so the depth can
    // overshoot by a step.
    if ((b->depth < minBandFeet && b->velocity < 0.0f)
        || (b->depth > maxBandFeet && b->velocity > 0.0f))
        b->velocity = -b->velocity;
    const float D = b->depth + b->velocity;

    // The echo reaches 20 feet below the bottom.
    const float endFeet = D * samplesPerFoot + 520.84f;
    // 520.84 is 20 feet of samples. At D = 30 the end is 781.26 + 520.84 = 1302.1, giving sample
    // 1302.
    unsigned end = endFeet > 0.0f ? unsigned(endFeet) : 0u;
    if (end >= 7813u)
        end = 7811u;
    end = std::min(end, capacity);

    // Hardness eases 5% toward a fresh draw each ping, and the echo's softness is what remains of
    // 1.
    b->hardness = b->hardness - 0.05f * b->hardness + 0.05f * r();
    const float softness = 1.0f - b->hardness;
    for (unsigned i = 0; i < end; ++i) {
        const float d = float(i) / samplesPerFoot;
        if (d < D)
            continue;
        int noise = 0;
        if (b->noiseAmplitude != 0)
            noise = int(RandomIntGenerator::GetUintRand() % uint32_t(2 * b->noiseAmplitude))
                - b->noiseAmplitude;
        int value;
        // With hardness 0.5 the echo rises from 128 at the bottom toward 255 over half a foot. It
        // then drops to 119 and falls linearly to 0 at 7.5 feet below.
        if (d < D + softness)
            value = int((b->hardness + d - D) * 256.0f) + noise;
        else if (d < D + 15.0f * softness)
            value = int((D + 15.0f * softness - d) / 15.0f * 256.0f) + noise;
        else
            continue;
        if (value < 0)
            continue;
        value = std::min(value, 255);
        // Levels of 34 or below are dropped, so noise alone leaves no trace.
        if (value <= 34)
            continue;
        samples[i] = uint8_t(std::max(int(samples[i]), value));
    }
    b->depth = D;

    // Soften the echo with a one-pole filter and keep it within the display's
    // range; fish drawn afterwards stay crisp.
    float a = 0.0f;
    const unsigned smoothed = std::min(numSamples, capacity);
    for (unsigned i = 0; i < smoothed; ++i) {
        // The first 200 after zeros becomes 30, and a second 200 becomes 55.5. At the cap, a
        // itself is held at 127, so the filter carries on from there.
        a = a + (float(samples[i]) - a) * 0.15f;
        if (a > float(maxBottomValue)) {
            a = float(maxBottomValue);
            samples[i] = maxBottomValue;
        } else {
            samples[i] = uint8_t(a);
        }
    }
    return D;
}

void SonarSimulator::AddFishSignalToBuffer(SIMU_FISH *f, uint8_t *samples, unsigned numSamples,
                                           float bottomFeet)
{
    // The fish is replaced with new draws. One deeper than the bottom sits 2.4 feet above it. It
    // stays in the beam for passLength pings and is absent for the rest of its lifetime.
    if (++f->counter >= f->lifetime) {
        const float depth = 32.0f * r();
        f->depth = bottomFeet < depth ? bottomFeet - 2.4f : depth;
        f->passCounter = 0;
        f->strength = std::min(400.0f * r(), 255.0f);
        f->counter = 0;
        f->passLength = int(10.0f * r()) + 20;
        f->lifetime = int(20.0f * r()) + f->passLength;
    }
    if (f->passCounter >= f->passLength)
        return;

    // The fish shows deeper and thinner at the edges of the beam: an arch.
    ++f->passCounter;
    const float half = float(f->passLength) / 2.0f;
    const float x = std::fabs(half - float(f->passCounter)) / half;
    // With passLength 20 and depth 21, the first ping gives x 0.9, a top of 23.43 and a thickness
    // of 0.07. Ping 10 gives x 0, a top of 21 and a thickness of 0.7.
    const float top = f->depth + (f->depth / 7.0f) * x * x;
    const float thickness = (f->depth / 30.0f) * (1.0f - x);
    const unsigned count = std::min(numSamples, capacity);
    for (unsigned i = 0; i < count; ++i) {
        const float d = float(i) / samplesPerFoot;
        if (d < top)
            continue;
        // The value falls with depth below the top, so the first negative value ends the arch.
        const float value = (top + thickness - d) * f->strength;
        if (value < 0.0f)
            break;
        const int level = int(std::min(value, 255.0f));
        if (level > int(samples[i]))
            samples[i] = uint8_t(level);
    }
}
