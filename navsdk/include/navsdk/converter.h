#pragma once

#include "navsdk/enums.h"

namespace navsdk {

// Unit conversions the chart and its callers share.
class Converter
{
public:
    static double ConvertDepth(double value, EDepthUnit from, EDepthUnit to);
    static double ConvertSpeed(double value, ESpeedUnit from, ESpeedUnit to);
};

} // namespace navsdk
