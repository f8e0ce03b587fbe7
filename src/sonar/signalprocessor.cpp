#include "signalprocessor.h"

namespace {
unsigned toUnits(float value)
{
    return value > 0.0f ? unsigned(value) : 0u;
}
} // namespace

unsigned SignalProcessor::metersToSonarSampleUnits(float meters)
{
    return toUnits(meters * samplesPerMeter);
}

unsigned SignalProcessor::feetToSonarSampleUnits(float feet)
{
    return toUnits(feet * samplesPerFoot);
}
