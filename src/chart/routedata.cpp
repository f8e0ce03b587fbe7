#include "routedata.h"

#include <cmath>

void RouteData::setField(int shift, int bits, float value)
{
    // Tenths, halves rounded up; the fields carry no sign, so a negative or
    // unknown value is 0 and one beyond the field's range its largest value.
    const uint32_t mask = (1u << bits) - 1;
    const double tenths = std::floor(double(value) * 10.0 + 0.5);
    uint32_t stored = 0;
    if (tenths > 0.0)
        stored = tenths >= double(mask) ? mask : uint32_t(tenths);
    packed = (packed & ~(mask << shift)) | (stored << shift);
}
