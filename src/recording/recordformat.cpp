#include "recordformat.h"

#include <zlib.h>

#include <cstring>

namespace RecordFormat {

namespace {
void putFloat(uint8_t *p, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    putU32(p, bits);
}

float getFloat(const uint8_t *p)
{
    const uint32_t bits = getU32(p);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
} // namespace

void SonarSettings::store(uint8_t *out) const
{
    out[0] = sensitivity;
    out[1] = txLengthAdjust;
    out[2] = coneAngle;
    out[3] = gainMode;
    out[4] = rangeMode;
    out[5] = correlationCount;
    out[6] = interferenceRejection;
    out[7] = pingRate;
    putFloat(out + 8, desiredRangeMeters);
}

bool SonarSettings::load(const uint8_t *in, unsigned size)
{
    if (size < storedSize)
        return false;
    sensitivity = in[0];
    txLengthAdjust = in[1];
    coneAngle = in[2];
    gainMode = in[3];
    rangeMode = in[4];
    correlationCount = in[5];
    interferenceRejection = in[6];
    pingRate = in[7];
    desiredRangeMeters = getFloat(in + 8);
    return true;
}

bool SonarSettings::operator==(const SonarSettings &other) const
{
    uint8_t a[storedSize];
    uint8_t b[storedSize];
    store(a);
    other.store(b);
    return std::memcmp(a, b, storedSize) == 0;
}

void SupplyReading::store(uint8_t *out) const
{
    putFloat(out, batteryVolts);
    putFloat(out + 4, waterCelsius);
    out[8] = waterValid ? 1 : 0;
}

bool SupplyReading::load(const uint8_t *in, unsigned size)
{
    if (size < storedSize)
        return false;
    batteryVolts = getFloat(in);
    waterCelsius = getFloat(in + 4);
    waterValid = in[8] != 0;
    return true;
}

uint32_t crc32(const uint8_t *data, size_t size, uint32_t crc)
{
    return uint32_t(::crc32_z(crc, data, size));
}

} // namespace RecordFormat
