/*
 * Converts between degrees and spherical Mercator metres (kEarthRadius per radian), measures
 * great-circle distance and initial bearing, and tests longitude ranges that may cross the
 * antimeridian. GeographicPosition holds both the degree and the Mercator form and recomputes one
 * whenever the other is set. GeographicRect's Contains and Intersects measure every longitude
 * eastward from the west edge through eastOf and span, so a rectangle whose west is east of its
 * east still works.
 */
#include "navsdk/geo.h"

#include <algorithm>
#include <cmath>

namespace navsdk {

namespace {
constexpr double kDegToRad = M_PI / 180.0;

// Longitude of lon relative to west, in [0, 360).
double eastOf(double lon, double west)
{
    // std::fmod keeps the sign of lon - west, so negative remainders are lifted by 360: lon -170
    // against west 170 gives -340, then 20.
    double d = std::fmod(lon - west, 360.0);
    return d < 0 ? d + 360.0 : d;
}

// East minus west, wrapped: west 170, east -170 gives -340, then 20 degrees. Equal edges give 0,
// not 360.
double span(const GeographicRect &r)
{
    const double s = r.GetEast() - r.GetWest();
    return s < 0 ? s + 360.0 : s;
}
} // namespace

double LongitudeToMM(double lonDeg)
{
    return kEarthRadius * lonDeg * kDegToRad;
}

double LatitudeToMM(double latDeg)
{
    // Clamping first keeps log(tan(...)) finite; at ±90 degrees the tangent would be 0 or
    // infinite.
    const double lat = std::clamp(latDeg, -kMaxMercatorLatitude, kMaxMercatorLatitude) * kDegToRad;
    return kEarthRadius * std::log(std::tan(M_PI / 4 + lat / 2));
}

double MMToLongitude(double x)
{
    return x / kEarthRadius / kDegToRad;
}

double MMToLatitude(double y)
{
    // Inverse of LatitudeToMM, so any finite y maps back inside ±90 degrees.
    return (2 * std::atan(std::exp(y / kEarthRadius)) - M_PI / 2) / kDegToRad;
}

double DistanceMetres(const GeographicPosition &from, const GeographicPosition &to)
{
    const double lat1 = from.GetLatitude() * kDegToRad, lat2 = to.GetLatitude() * kDegToRad;
    const double dLat = lat2 - lat1, dLon = (to.GetLongitude() - from.GetLongitude()) * kDegToRad;
    // Haversine: exact to the millimetre at the few metres of a fine approach.
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can push sqrt(h) slightly above 1 for near-antipodal points; the min keeps asin
    // inside its domain.
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

double BearingDegrees(const GeographicPosition &from, const GeographicPosition &to)
{
    const double lat1 = from.GetLatitude() * kDegToRad, lat2 = to.GetLatitude() * kDegToRad;
    const double dLon = (to.GetLongitude() - from.GetLongitude()) * kDegToRad;
    const double y = std::sin(dLon) * std::cos(lat2);
    const double x = std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dLon);
    // atan2(0, 0) has no direction; coincident points report north (0).
    if (x == 0 && y == 0)
        return 0.0;
    const double deg = std::atan2(y, x) / kDegToRad;
    // atan2 returns (-180, 180]; west-going bearings are lifted into [0, 360).
    return deg < 0 ? deg + 360.0 : deg;
}

void GeographicPosition::Set(double latDeg, double lonDeg)
{
    m_lat = latDeg;
    m_lon = lonDeg;
    m_x = LongitudeToMM(lonDeg);
    // Latitude is clamped inside LatitudeToMM, so beyond the Mercator limit m_lat and m_y no
    // longer map onto each other.
    m_y = LatitudeToMM(latDeg);
}

void GeographicPosition::SetMM(double x, double y)
{
    m_x = x;
    m_y = y;
    m_lon = MMToLongitude(x);
    m_lat = MMToLatitude(y);
}

bool GeographicRect::Contains(const GeographicPosition &pos) const
{
    if (!m_valid || pos.GetLatitude() < GetSouth() || pos.GetLatitude() > GetNorth())
        return false;
    // The longitude counts as inside when its eastward distance from west is no more than the
    // rectangle's own eastward span.
    return eastOf(pos.GetLongitude(), GetWest()) <= span(*this);
}

bool GeographicRect::Intersects(const GeographicRect &o) const
{
    if (!m_valid || !o.m_valid || o.GetNorth() < GetSouth() || o.GetSouth() > GetNorth())
        return false;
    // Two longitude ranges meet exactly when either one's west edge lies within the other's span.
    return eastOf(o.GetWest(), GetWest()) <= span(*this)
        || eastOf(GetWest(), o.GetWest()) <= span(o);
}

} // namespace navsdk
