/*
 * Converts depths and speeds by multiplying by the source unit's size in metres, or metres per
 * second, and dividing by the target's. Any other unit counts as metres or as knots: six feet
 * gives one fathom.
 */
#include "navsdk/converter.h"

namespace navsdk {

namespace {
double metresPer(EDepthUnit unit)
{
    switch (unit) {
    case eDepthFeet:
        return 0.3048;
    case eDepthFathoms:
        return 1.8288;
    default:
        return 1.0;
    }
}

double metresPerSecondPer(ESpeedUnit unit)
{
    switch (unit) {
    case eSpeedMph:
        return 0.44704;
    case eSpeedKmh:
        return 1.0 / 3.6;
    default:
        return 1852.0 / 3600.0;
    }
}
} // namespace

double Converter::ConvertDepth(double value, EDepthUnit from, EDepthUnit to)
{
    return value * metresPer(from) / metresPer(to);
}

double Converter::ConvertSpeed(double value, ESpeedUnit from, ESpeedUnit to)
{
    return value * metresPerSecondPer(from) / metresPerSecondPer(to);
}

} // namespace navsdk
