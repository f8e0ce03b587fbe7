/*
 * Steps the multiply-with-carry pairs, one pair per object and one shared pair held in this file.
 */
#include "randomintgenerator.h"

namespace {
uint32_t sharedZ = RandomIntGenerator::sharedSeedZ;
uint32_t sharedW = RandomIntGenerator::sharedSeedW;

// max - min + 1 in wrapping 32-bit arithmetic, read as signed: below 1 for
// an inverted range and for the full 32-bit range.
int32_t rangeOf(int min, int max)
{
    // Example: 10..50 gives 41. An inverted 5..4 gives 0.
    return int32_t(uint32_t(max) - uint32_t(min) + 1u);
}

int inRange(uint32_t raw, int min, int32_t range)
{
    // Example: raw 100 with min 10 and range 41 gives 100 % 41 + 10 = 28.
    return int(raw % uint32_t(range) + uint32_t(min));
}
} // namespace

void RandomIntGenerator::init(int min, int max, int seed)
{
    m_min = min;
    m_max = max;
    m_z = uint32_t(seed);
    m_w = 2390643u ^ (uint32_t(seed) + 2673469u);
}

int RandomIntGenerator::NextWithMinMax(int min, int max)
{
    const uint32_t raw = step(m_z, m_w);
    const int32_t range = rangeOf(min, max);
    return range < 1 ? int(raw) : inRange(raw, min, range);
}

uint32_t RandomIntGenerator::GetUintRand()
{
    return step(sharedZ, sharedW);
}

int RandomIntGenerator::GetIntRand(int min, int max)
{
    const int32_t range = rangeOf(min, max);
    return range < 1 ? 0 : inRange(GetUintRand(), min, range);
}

void RandomIntGenerator::resetShared()
{
    // Only the shared pair is reset. Each object's own state is left as it is.
    sharedZ = sharedSeedZ;
    sharedW = sharedSeedW;
}
