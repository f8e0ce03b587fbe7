#pragma once

#include <cstdint>

class SonarPingBuffer;

// The open-water demonstration: a bottom drifting between about 20 and 38
// feet with a soft, noisy echo, and two fish passing through the beam as
// arches. Depths are in feet inside; pings report metres.
class SonarSimulator
{
public:
    struct SIMU_BOTTOM
    {
        float depth = 32.0f;
        int noiseAmplitude = 20;
        int fastCounter = 0;
        int fastPeriod = 1;
        float fastRate = 1.0f;
        int slowCounter = 0;
        int slowPeriod = 1;
        float slowRate = 1.0f;
        float velocity = 0.5f;
        float hardness = 0.5f;
    };
    struct SIMU_FISH
    {
        int counter = 0;
        int lifetime = 1;
        float depth = 24.0f;
        float strength = 1.5f;
        int passCounter = 0;
        int passLength = 0;
    };

    static constexpr float minBandFeet = 20.0f;
    static constexpr float maxBandFeet = 38.0f;
    static constexpr int maxBottomValue = 127;

    // One ping into the record, whose numSamples the caller has set.
    // Returns the bottom depth in metres.
    float next(SonarPingBuffer *ping);

    // Moves the bottom one ping and draws its echo (down to 20 feet below
    // it, whatever numSamples is), then smooths and limits the first
    // numSamples samples. Returns the new bottom depth in feet.
    static float AddBottomSignalToBuffer(SIMU_BOTTOM *bottom, uint8_t *samples,
                                         unsigned numSamples);
    // Ages the fish (replacing it when its life ends) and draws its arch
    // over the first numSamples samples while it is in the beam.
    static void AddFishSignalToBuffer(SIMU_FISH *fish, uint8_t *samples, unsigned numSamples,
                                      float bottomFeet);

    SIMU_BOTTOM bottom;
    SIMU_FISH fish[2];
};
