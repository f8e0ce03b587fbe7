/*
 * Zeroes all 1536 bytes, regardless of numSamples.
 */
#include "pingbuffer.h"

#include <cstring>

void SonarPingBuffer::clearSamples()
{
    std::memset(samples, 0, sizeof samples);
}
