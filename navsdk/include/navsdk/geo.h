#pragma once

// Positions and rectangles on the chart. The chart is drawn in spherical
// (web) Mercator: metres east of Greenwich and north of the equator on a
// sphere of the WGS 84 equatorial radius. "MM" in the API means those
// Mercator metres.
namespace navsdk {

constexpr double kEarthRadius = 6378137.0;
// Latitude where the Mercator square of the world ends.
constexpr double kMaxMercatorLatitude = 85.0511287798;
constexpr double kMercatorHalfWorld = 20037508.342789244; // kEarthRadius * pi

double LongitudeToMM(double lonDeg);
double LatitudeToMM(double latDeg); // clamped to the Mercator square
double MMToLongitude(double x);
double MMToLatitude(double y);

class GeographicPosition
{
public:
    GeographicPosition() = default;
    GeographicPosition(double latDeg, double lonDeg) { Set(latDeg, lonDeg); }

    void Set(double latDeg, double lonDeg);
    void SetMM(double x, double y);

    double GetLatitude() const { return m_lat; }
    double GetLongitude() const { return m_lon; }
    double GetMMX() const { return m_x; }
    double GetMMY() const { return m_y; }

    bool operator==(const GeographicPosition &o) const
    {
        return m_lat == o.m_lat && m_lon == o.m_lon;
    }
    bool operator!=(const GeographicPosition &o) const { return !(*this == o); }

private:
    double m_lat = 0.0;
    double m_lon = 0.0;
    double m_x = 0.0;
    double m_y = 0.0;
};

// On the sphere of the chart: the distance in metres between two positions
// (great circle) and the initial bearing from one to the other in degrees
// from true north, 0 to 360 (0 for the same position).
double DistanceMetres(const GeographicPosition &from, const GeographicPosition &to);
double BearingDegrees(const GeographicPosition &from, const GeographicPosition &to);

// A latitude/longitude box. West may exceed east when the box crosses the
// antimeridian.
class GeographicRect
{
public:
    GeographicRect() = default;
    GeographicRect(const GeographicPosition &southWest, const GeographicPosition &northEast)
        : m_sw(southWest)
        , m_ne(northEast)
        , m_valid(true)
    {
    }

    const GeographicPosition &GetSouthWest() const { return m_sw; }
    const GeographicPosition &GetNorthEast() const { return m_ne; }
    double GetWest() const { return m_sw.GetLongitude(); }
    double GetEast() const { return m_ne.GetLongitude(); }
    double GetSouth() const { return m_sw.GetLatitude(); }
    double GetNorth() const { return m_ne.GetLatitude(); }
    bool IsEmpty() const { return !m_valid; }
    bool Contains(const GeographicPosition &pos) const;
    bool Intersects(const GeographicRect &other) const;

private:
    GeographicPosition m_sw;
    GeographicPosition m_ne;
    bool m_valid = false;
};

} // namespace navsdk
