#pragma once

#include <QMetaType>

#include <cstdint>

// A position in 1e-7 degree units, latitude first: the type of GPS signals,
// waypoints and route points.
struct GeoPos2D
{
    int32_t lat = 0;
    int32_t lon = 0;

    bool operator==(const GeoPos2D &other) const { return lat == other.lat && lon == other.lon; }
    bool operator!=(const GeoPos2D &other) const { return !(*this == other); }
};

// A position in degrees, latitude first.
struct GeoLocation
{
    double lat = 0.0;
    double lon = 0.0;
};

// A rectangle by its lower-left and upper-right corners.
class GeoRect
{
public:
    GeoRect() = default;
    GeoRect(const GeoPos2D &lowerLeft, const GeoPos2D &upperRight)
        : m_ll(lowerLeft)
        , m_ur(upperRight)
    {
    }

    const GeoPos2D &getLL() const { return m_ll; }
    void setLL(const GeoPos2D &position) { m_ll = position; }
    const GeoPos2D &getUR() const { return m_ur; }
    void setUR(const GeoPos2D &position) { m_ur = position; }

    // True when the two rectangles overlap; touching edges count.
    bool isWithinRect(const GeoRect &other) const
    {
        return m_ur.lat >= other.m_ll.lat && m_ll.lat <= other.m_ur.lat
            && m_ur.lon >= other.m_ll.lon && m_ll.lon <= other.m_ur.lon;
    }

private:
    GeoPos2D m_ll;
    GeoPos2D m_ur;
};

Q_DECLARE_METATYPE(GeoPos2D)
Q_DECLARE_METATYPE(GeoLocation)
Q_DECLARE_METATYPE(GeoRect)
