#pragma once

// The benchmarks' lake: a season's worth of soundings, 10 000 on a lake of
// about a kilometre, as a boat drives lanes over it.
#include "depthlayer.h"

#include "navsdk/geo.h"

#include <cmath>

namespace navsdk {
namespace benchlake {

constexpr double kLat = 46.25, kLon = -93.6;
constexpr int kSoundings = 10000;

// Lanes over a kilometre square, as many soundings along them as there are
// lanes (10 m apart for 10 000); a smooth bowl 2 to 20 m.
inline DepthPoint lakeSounding(int i, int count = kSoundings)
{
    const int side = int(std::lround(std::sqrt(count)));
    const double spacing = 1000.0 / side;
    const int lane = i / side, step = i % side;
    const double east = (lane % 2 ? side - 1 - step : step) * spacing, north = lane * spacing;
    const double r = std::hypot(east - 500, north - 500) / 700;
    const double metresPerDegree = 111320.0;
    return { LongitudeToMM(kLon + east / (metresPerDegree * std::cos(kLat * M_PI / 180))),
             LatitudeToMM(kLat + north / metresPerDegree), float(2 + 18 * (1 - r * r)) };
}

} // namespace benchlake
} // namespace navsdk
