#pragma once

// The sonar front-end link. One raw front-end sample is 1/85.438 m of range
// (1/26.042 ft); these conversions are used by every sonar module.
class SignalProcessor
{
public:
    static constexpr float samplesPerMeter = 85.438f;
    static constexpr float samplesPerFoot = 26.042f;

    // Truncated toward zero; a negative length gives 0.
    static unsigned metersToSonarSampleUnits(float meters);
    static unsigned feetToSonarSampleUnits(float feet);
    static float sonarSampleUnitsToMeters(unsigned units) { return float(units) * 0.011704394f; }
    static float sonarSampleUnitsToFeet(unsigned units) { return float(units) * 0.038399506f; }
};
