/*
 * Derives the distance, bearing, arrow angle, approach stage and east/north offset between boat
 * and destination, and keeps one armed flag per instance for the arrival tone.
 */
#include "gosteering.h"

#include <navsdk/geo.h>

#include <cmath>

namespace {
navsdk::GeographicPosition degrees(const GeoPos2D &position)
{
    // Positions are stored as degrees times 1e7: 473000000 becomes 47.3°.
    return { position.lat * 1e-7, position.lon * 1e-7 };
}
} // namespace

GoSteering::Steer GoSteering::steer(const GeoPos2D &boat, const GeoPos2D &destination,
                                    float courseDeg, float speedKmh,
                                    double arrivalRadiusMetres)
{
    Steer s;
    const navsdk::GeographicPosition from = degrees(boat);
    const navsdk::GeographicPosition to = degrees(destination);
    s.distanceMetres = navsdk::DistanceMetres(from, to);
    s.bearingDeg = navsdk::BearingDegrees(from, to);
    s.fromNorth = speedKmh < movingKmh;
    // Example: a bearing of 10° on a course of 350° gives remainder(-340, 360) = 20, so the arrow
    // points 20° right. While the boat stands, the course is ignored.
    const double relative = std::remainder(s.bearingDeg - (s.fromNorth ? 0.0 : courseDeg), 360.0);
    // remainder gives -180 for a destination straight behind; say 180.
    s.arrowDeg = relative == -180.0 ? 180.0 : relative;
    // Arrived is tested first, so it wins when the arrival radius exceeds the fine range.
    s.approach = s.distanceMetres <= arrivalRadiusMetres ? Arrived
        : s.distanceMetres <= fineApproachMetres   ? Fine
                                                   : Far;
    // The offsets are taken on a flat plane from the distance and the bearing.
    const double radians = s.bearingDeg * M_PI / 180.0;
    s.eastMetres = s.distanceMetres * std::sin(radians);
    s.northMetres = s.distanceMetres * std::cos(radians);
    return s;
}

bool GoSteering::arrivalTone(double distanceMetres, double arrivalRadiusMetres)
{
    // With a 6 m radius the boat must pass max(10, 12) = 12 m to rearm; between the two circles
    // the flag stays as it was.
    if (distanceMetres > std::max(rearmMetres, 2.0 * arrivalRadiusMetres))
        m_armed = true;
    if (!m_armed || distanceMetres > arrivalRadiusMetres)
        return false;
    m_armed = false;
    return true;
}
