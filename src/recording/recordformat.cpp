/*
 * Packs sonar-path settings and supply readings into fixed little-endian byte layouts, and wraps
 * zlib's CRC-32 for chunk checks. Floats travel as their 32-bit IEEE bit pattern through putU32
 * and getU32, so their byte order matches the rest of the format whatever the host.
 */
#include "recordformat.h"

#include <zlib.h>

#include <cstring>

namespace RecordFormat {

namespace {
// memcpy copies the float's bits into an integer without breaking aliasing rules; getFloat does
// the reverse.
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

void storeSettings(const SonarPathSettings &settings, uint8_t *out)
{
    // Layout: bytes 0 to 7 hold one byte per field, bytes 8 to 11 hold the range float,
    // settingsSize (12) in all.
    out[0] = settings.sensitivity;
    out[1] = settings.txLengthAdjust;
    out[2] = settings.coneAngle;
    out[3] = settings.gainMode;
    out[4] = settings.rangeMode;
    out[5] = settings.correlationCount;
    out[6] = settings.interferenceRejection;
    out[7] = settings.pingRate;
    putFloat(out + 8, settings.desiredRangeMeters);
}

bool loadSettings(SonarPathSettings &settings, const uint8_t *in, unsigned size)
{
    // Only a short payload is rejected; a longer one loads and its extra bytes are ignored, so
    // payloads with appended fields still read.
    if (size < settingsSize)
        return false;
    settings.sensitivity = in[0];
    settings.txLengthAdjust = in[1];
    settings.coneAngle = in[2];
    settings.gainMode = in[3];
    settings.rangeMode = in[4];
    settings.correlationCount = in[5];
    settings.interferenceRejection = in[6];
    settings.pingRate = in[7];
    settings.desiredRangeMeters = getFloat(in + 8);
    return true;
}

void SupplyReading::store(uint8_t *out) const
{
    putFloat(out, batteryVolts);
    putFloat(out + 4, waterCelsius);
    // Layout: volts at 0, Celsius at 4, the valid flag at 8, storedSize (9) bytes in all.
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
    // Passing the previous result as crc continues the checksum, which lets the reader and writer
    // cover the header and then the body.
    return uint32_t(::crc32_z(crc, data, size));
}

} // namespace RecordFormat
